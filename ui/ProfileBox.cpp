/*
 * A "Profile" group box holding a combo box of the stored profiles, a pop-up menu of the profile
 * actions, and handlers wired to those actions in the shared registry. Each handler that can
 * change the store reads the store's generation first and ends in Finish, which reads it again: a
 * changed generation makes the engine take up the new current profile, an unchanged one only emits
 * ProfilesChanged. Refresh rebuilds the list from the store and selects the operations' selected
 * index. The dialogs are modal and shown over the top-level window.
 */
#include "ui/ProfileBox.h"

#include "app/Engine.h"
#include "ui/ActionRegistry.h"
#include "ui/DoubleClickBeforeDropDown.h"
#include "ui/PanelParts.h"
#include "ui/ProfileDialogs.h"
#include "ui/SimpleMessage.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// The profile box's pop-up menu, in this order.
constexpr const char* ProfileActions[] = {"actProfileNew",     "actProfileRename", "actProfileDuplicate",
                                          "actProfileEditTarget", "actProfileImport", "actProfileBackup",
                                          "actProfileExplore", "actProfileDelete"};

}  // namespace

TProfileBox::TProfileBox(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent)
    : QGroupBox(QStringLiteral("Profile"), AParent), FEngine(AEngine), FActions(AActions) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  cbProfiles = new QComboBox(this);
  cbProfiles->setObjectName(QStringLiteral("cbProfiles"));
  layout->addWidget(cbProfiles);
  Wire();

  pumProfile = new QMenu(cbProfiles);
  // Each entry is the same QAction the registry hands out, so its enabled state and handler match
  // wherever else that action is used.
  for (const char* name : ProfileActions) pumProfile->addAction(FActions.Action(QLatin1String(name)));
  cbProfiles->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cbProfiles, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumProfile->popup(cbProfiles->mapToGlobal(APos)); });
  // A double-click on the box triggers the rename action, but only while that action is enabled.
  new TDoubleClickBeforeDropDown(cbProfiles, [this] { FActions.TriggerIfEnabled(QStringLiteral("actProfileRename")); });
  connect(cbProfiles, &QComboBox::activated, this, &TProfileBox::SelectProfile);
}

void TProfileBox::Refresh() {
  TProfileOperations& profiles = FEngine.Profiles();
  // Blocks the combo box's signals so that clearing and refilling it reports no selection changes.
  const QSignalBlocker block(cbProfiles);
  cbProfiles->clear();
  cbProfiles->addItems(profiles.Store().List);
  cbProfiles->setCurrentIndex(profiles.SelectedIndex());
}

int TProfileBox::Count() const { return cbProfiles->count(); }

void TProfileBox::Wire() {
  FActions.Wire(QStringLiteral("actProfileNew"), this, &TProfileBox::NewProfile);
  FActions.Wire(QStringLiteral("actProfileRename"), this, &TProfileBox::RenameProfile);
  FActions.Wire(QStringLiteral("actProfileDuplicate"), this, &TProfileBox::DuplicateProfile);
  FActions.Wire(QStringLiteral("actProfileDelete"), this, &TProfileBox::DeleteProfile);
  FActions.Wire(QStringLiteral("actProfileExplore"), this, &TProfileBox::ExploreProfile);
  FActions.Wire(QStringLiteral("actProfileEditTarget"), this, &TProfileBox::EditTarget);
  FActions.Wire(QStringLiteral("actProfileImport"), this, &TProfileBox::ImportProfiles);
  FActions.Wire(QStringLiteral("actProfileBackup"), this, &TProfileBox::BackupProfiles);
}

// Example: generation 7 read before the operation and 8 now calls ProfileLoaded; 7 and 7 only
// emits ProfilesChanged.
void TProfileBox::Finish(int AGeneration) {
  // A profile that replaced the current one takes over devices, curves and
  // bindings in the engine, which then has it shown.
  if (FEngine.Profiles().Store().Generation() != AGeneration)
    FEngine.ProfileLoaded();
  else
    emit ProfilesChanged();
}

void TProfileBox::SelectProfile(int AIndex) {
  // The generation is read before the early return and before Select, so Finish sees any change
  // Select makes.
  const int generation = FEngine.Profiles().Store().Generation();
  TProfileOperations& profiles = FEngine.Profiles();
  if (AIndex == profiles.SelectedIndex()) return;
  // AboutToSelect goes out while the old profile is still current; a true result from Select then
  // emits TutorialSelected before Finish.
  emit AboutToSelect();
  if (profiles.Select(AIndex)) emit TutorialSelected();
  Finish(generation);
}

void TProfileBox::NewProfile() {
  const int generation = FEngine.Profiles().Store().Generation();
  QAction* action = FActions.Action(QStringLiteral("actProfileNew"));
  QString name;
  // The action stays disabled while the name prompt is open and is enabled again afterwards
  // whatever the answer; a cancelled prompt skips Create but still reaches Finish.
  action->setEnabled(false);
  const bool asked = AskName(window(), QStringLiteral("Create Profile"), QStringLiteral("Enter a name for the new profile"),
                             name, TSKWProfiles::NameCharacters());
  if (asked) ShowOutcome(window(), FEngine.Profiles().Create(name));
  action->setEnabled(true);
  Finish(generation);
}

void TProfileBox::RenameProfile() {
  const int generation = FEngine.Profiles().Store().Generation();
  TProfileOperations& profiles = FEngine.Profiles();
  if (profiles.Current() == nullptr) return;
  // The prompt starts with the current name; cancelling returns before Finish, so no signal is
  // emitted.
  QString name = profiles.Current()->Name;
  if (!AskName(window(), QStringLiteral("Rename Profile"), QStringLiteral("Enter a new profile name"), name,
               TSKWProfiles::NameCharacters()))
    return;
  ShowOutcome(window(), profiles.Rename(name));
  Finish(generation);
}

void TProfileBox::DuplicateProfile() {
  const int generation = FEngine.Profiles().Store().Generation();
  // Runs with no prompt; the box shows whatever the operation reports.
  ShowOutcome(window(), FEngine.Profiles().Duplicate());
  Finish(generation);
}

void TProfileBox::DeleteProfile() {
  const int generation = FEngine.Profiles().Store().Generation();
  TProfileOperations& profiles = FEngine.Profiles();
  if (profiles.Current() == nullptr) return;
  // The question also gets the profile's name; "No" returns before Finish.
  if (!bwkTDialogSimpleMessage::Ask(window(), QStringLiteral("Delete Profile"),
                                    QStringLiteral("Are you sure you want to delete this profile to the Recycle Bin?"),
                                    profiles.Current()->Name))
    return;
  ShowOutcome(window(), profiles.Delete());
  Finish(generation);
}

void TProfileBox::ExploreProfile() {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  if (profile == nullptr) return;
  QString error;
  // When the file manager cannot show the profile, the error box gives its full path instead.
  if (!FEngine.Platform().Desktop->ShowInFileManager(profile->FullPath, error))
    bwkTDialogSimpleMessage::ShowError(window(), QStringLiteral("Explore"),
                                       QStringLiteral("The profile is stored at:\n") + profile->FullPath);
}

void TProfileBox::EditTarget() {
  TProfileOperations& profiles = FEngine.Profiles();
  TSKWProfile* profile = profiles.Current();
  if (profile == nullptr) return;
  TfrmProfileTarget dialog(window(), profile->Name, profile->TargetApp, profile->TargetDelay,
                           FEngine.Platform().Desktop->VisibleWindowTitles());
  // Only an accepted dialog stores the target and delay; TargetChanged is emitted in both cases,
  // and no Finish follows.
  if (dialog.exec() == QDialog::Accepted) profiles.SetTarget(dialog.TargetApp(), dialog.TargetDelay());
  emit TargetChanged();
}

void TProfileBox::ImportProfiles() {
  const int generation = FEngine.Profiles().Store().Generation();
  TProfileOperations& profiles = FEngine.Profiles();
  // The import dialog starts in the cleaned documents path; on acceptance the store reads its list
  // again and the first entry is selected.
  const QString start = QDir::cleanPath(FEngine.Settings().DocumentsPath);
  TfrmImportLegacy dialog(window(), profiles, start);
  if (dialog.exec() == QDialog::Accepted) {
    profiles.Store().PopulateList();
    profiles.Select(0);
  }
  Finish(generation);
}

void TProfileBox::BackupProfiles() {
  bwkTSettings& settings = FEngine.Settings();
  // The callback logs the backup folder, runs BackupAll and maps each of its three results to a
  // box: done and nothing as information, failure as an error that points to the log.
  TfrmProfilesBackup dialog(window(), settings, [this, &settings] {
    FEngine.Log(TLogType::ltSystem, QStringLiteral("Backing up all profiles to ") + settings.BackupDir);
    switch (FEngine.Profiles().BackupAll()) {
      case TBackupResult::brDone:
        ShowOutcome(window(), TOutcome::Told(QStringLiteral("Backup"), {QStringLiteral("Backup completed successfully.")}));
        break;
      case TBackupResult::brNothing:
        ShowOutcome(window(), TOutcome::Told(QStringLiteral("Backup"), {QStringLiteral("No profiles to back up.")}));
        break;
      case TBackupResult::brFailed:
        ShowOutcome(window(), TOutcome::Failed(QStringLiteral("Backup"), {QStringLiteral("ERROR: Backup Failed."),
                                                                          QStringLiteral("See log for more info.")}));
        break;
    }
  });
  dialog.exec();
}
