/*
 * Carries out the profile commands on a profile store: choosing, creating, renaming, duplicating
 * and deleting profiles, setting their target and notes, backups, exporting a trigger summary,
 * importing old .skw files, and editing curve groups. FStore holds the list of profile names and
 * the current profile. After a profile file is created, renamed or copied, the list is read again
 * and that profile is selected by name, which loads it from its file. Failures are logged and
 * returned as a TOutcome for the caller to show. Curve group commands take a device index, where a
 * negative index means the profile's own 3D mouse groups.
 */
#include "app/ProfileOperations.h"

#include "core/LegacyImport.h"
#include "core/TriggerText.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
// Used both as the name of the default profile and as the name of the default curve group.
const QString DefaultName = QStringLiteral("Default");
// 64 MiB; a larger legacy file is reported as an import error.
constexpr qint64 MaxLegacyFileSize = 64 * 1024 * 1024;
}  // namespace

TProfileOperations::TProfileOperations(bwkTSettings& ASettings, IFileSystem& AFiles, const IClock& AClock,
                                       bwkOnProfileLogEvent ALog)
    : FSettings(ASettings), FFiles(AFiles), FClock(AClock), FLog(std::move(ALog)), FStore(AFiles, AClock) {
  // The store logs through the same callback as these operations.
  FStore.Log = FLog;
}

void TProfileOperations::LoadAtStartup(int AActiveIndex) {
  // The path is taken from the settings on each load, so a changed ProfilesPath applies from the
  // next load.
  FStore.Path = FSettings.ProfilesPath;
  FStore.PopulateList();
  FSelectedIndex = -1;
  if (FStore.List.isEmpty()) return;
  // An index outside the list falls back to the first profile rather than to none.
  Select(AActiveIndex >= 0 && AActiveIndex < FStore.List.size() ? AActiveIndex : 0);
}

void TProfileOperations::EnsureProfile() {
  if (FStore.List.isEmpty()) CreateDefaultProfile();
}

bool TProfileOperations::Select(int AIndex) {
  if (AIndex < 0 || AIndex >= FStore.List.size()) return false;
  FSelectedIndex = AIndex;
  const QString name = FStore.List[AIndex];
  FStore.Load(name);
  // A report of what could not be read goes to FOnNotice; with no FOnNotice set, it is not shown.
  if (const std::optional<TUnreadProfile> unread = FStore.TakeUnread())
    if (FOnNotice) FOnNotice(UnreadNotice(*unread));
  return IsTutorialName(name);
}

// Example: "Tutorial 2" and "Tutorials" count, but "tutorial" does not, since letter case matters.
bool TProfileOperations::IsTutorialName(const QString& AName) { return AName.left(8) == QStringLiteral("Tutorial"); }

bool TProfileOperations::IsTutorialShown() const {
  return FStore.Current() != nullptr && IsTutorialName(FStore.Current()->Name);
}

TOutcome TProfileOperations::UnreadNotice(const TUnreadProfile& AUnread) {
  QStringList lines{QStringLiteral("The profile %1 could not be read whole:").arg(AUnread.Name), AUnread.Error};
  // An empty KeptAs means no copy of the file was kept.
  if (AUnread.KeptAs.isEmpty())
    lines << QStringLiteral("Its file is left unchanged; changes to this profile will not be saved.");
  else
    lines << QStringLiteral("Its file was kept unchanged as %1; the profile holds what could be read from it.").arg(AUnread.KeptAs);
  return TOutcome::Failed(QStringLiteral("Unable to load profile"), lines);
}

void TProfileOperations::SelectByName(const QString& AName) {
  // The list is read again first, so a file that was just written or renamed is found.
  FStore.PopulateList();
  const int index = FStore.IndexOf(AName);
  if (index >= 0) Select(index);
}

void TProfileOperations::AddDefaultCurveGroup() {
  TSKWProfile* profile = Current();
  // Adds to whichever profile is current; Create calls this right after selecting the new profile.
  profile->CurveGroups.List.Add(DefaultName, std::make_unique<TCurveGroup>(DefaultName, TCurveType::ctDxWare));
  // Said only once it is in the file; a failed save has logged why.
  if (FStore.SaveCurrent()) Log(TLogType::ltScript, QStringLiteral("Default Curve Group created: ") + DefaultName);
}

void TProfileOperations::CreateDefaultProfile() {
  FStore.Path = FSettings.ProfilesPath;
  FStore.CreateNew(DefaultName, FSettings.DxWareEnabled);
  Current()->CurveGroups.List.Add(DefaultName, std::make_unique<TCurveGroup>(DefaultName, TCurveType::ctDxWare));
  // Without its file the profile stays current in memory; each later change
  // tries to save it again.
  if (!FStore.SaveCurrent()) return;
  Log(TLogType::ltScript, QStringLiteral("Default Profile created: ") + DefaultName);
  // Selecting by name loads the profile back from the file just saved.
  SelectByName(DefaultName);
}

TOutcome TProfileOperations::NameClash(const QString& AName) {
  Log(TLogType::ltScript, QStringLiteral("**Profile name already exists"));
  return TOutcome::Failed(QStringLiteral("Error"), {QStringLiteral("The profile name already exists: ") + AName});
}

TOutcome TProfileOperations::Create(const QString& AName) {
  const QString name = AName.trimmed();
  // The name is trimmed before both the validity check and the clash test, so " Race " and "Race"
  // are the same name.
  if (!TSKWProfiles::IsValidName(name))
    return TOutcome::Failed(QStringLiteral("Error"), {QStringLiteral("The profile name is not valid: ") + name});
  if (FStore.Exists(name)) return NameClash(name);
  if (!FStore.CreateNew(name, FSettings.DxWareEnabled)) {
    FStore.PopulateList();
    return TOutcome::Failed(QStringLiteral("Error"), {QStringLiteral("The profile could not be created: ") + name});
  }
  Log(TLogType::ltScript, QStringLiteral("Profile created: ") + name);
  SelectByName(name);
  // The group is added after selecting, so it lands in the new profile and is saved to that
  // profile's file.
  AddDefaultCurveGroup();
  return TOutcome::Done();
}

TOutcome TProfileOperations::Rename(const QString& ANewName) {
  if (Current() == nullptr) return TOutcome::Done();
  const QString oldName = Current()->Name;
  const QString newName = ANewName.trimmed();
  // A name that is unchanged after trimming is no error and touches nothing.
  if (newName == oldName) return TOutcome::Done();
  if (!TSKWProfiles::IsValidName(newName))
    return TOutcome::Failed(QStringLiteral("Error"), {QStringLiteral("The profile name is not valid: ") + newName});
  if (FStore.Exists(newName)) return NameClash(newName);
  const TResult<bool> renamed = FStore.Rename(oldName, newName);
  if (!renamed) {
    const QString text = QStringLiteral("Unable to rename profile [%1] to [%2]: %3").arg(oldName, newName, renamed.Error().Message);
    Log(TLogType::ltScript, QStringLiteral("**") + text);
    return TOutcome::Failed(QStringLiteral("Error"), {text});
  }
  Log(TLogType::ltScript, QStringLiteral("Profile [%1] renamed to [%2]").arg(oldName, newName));
  SelectByName(newName);
  return TOutcome::Done();
}

TOutcome TProfileOperations::Duplicate() {
  if (Current() == nullptr) return TOutcome::Done();
  // Example: "Race" tries "Race_1", then "Race_1_1", and so on until no profile has that name.
  QString name = Current()->Name + QStringLiteral("_1");
  while (FStore.Exists(name)) name += QStringLiteral("_1");
  QString problem;
  // The copy is made from the current profile's file on disk, not from memory.
  if (!FFiles.CopyFileReplacing(Current()->FullPath, FStore.FileOf(name), problem)) {
    const QString text = QStringLiteral("Unable to duplicate profile %1 as %2: %3").arg(Current()->Name, name, problem);
    Log(TLogType::ltScript, QStringLiteral("**") + text);
    return TOutcome::Failed(QStringLiteral("Error"), {text});
  }
  Log(TLogType::ltScript, QStringLiteral("Created Profile: ") + name);
  SelectByName(name);
  return TOutcome::Done();
}

TOutcome TProfileOperations::Delete() {
  if (Current() == nullptr) return TOutcome::Done();
  const QString name = Current()->Name;
  const TResult<bool> deleted = FStore.Delete(name);
  if (!deleted) {
    const QString text = QStringLiteral("Unable to delete profile %1: %2").arg(name, deleted.Error().Message);
    Log(TLogType::ltScript, QStringLiteral("**") + text);
    return TOutcome::Failed(QStringLiteral("Error"), {text});
  }
  // An empty list gets a new Default profile; otherwise the first profile becomes current.
  FStore.PopulateList();
  if (FStore.List.isEmpty()) {
    CreateDefaultProfile();
  } else {
    Select(0);
  }
  return TOutcome::Done();
}

void TProfileOperations::SetTarget(const QString& ATargetApp, int ATargetDelay) {
  if (Current() == nullptr) return;
  Current()->TargetApp = ATargetApp;
  Current()->TargetDelay = ATargetDelay;
  // Saves even when the values are unchanged, unlike SetNotes.
  FStore.SaveCurrent();
}

void TProfileOperations::SetNotes(const QStringList& ANotes) {
  if (Current() == nullptr || Current()->Notes == ANotes) return;
  Current()->Notes = ANotes;
  FStore.SaveCurrent();
}

TBackupResult TProfileOperations::BackupAll() {
  FStore.PopulateList();
  if (FStore.List.isEmpty()) {
    Log(TLogType::ltSystem, QStringLiteral("No profiles to back up."));
    return TBackupResult::brNothing;
  }
  // The stamp has two digits each for year, month, day, hour, minute and second, so profile "Race"
  // is copied to "Race_" + stamp + ".skwjson".
  const QString stamp = FClock.NowLocal().toString(QStringLiteral("yyMMddHHmmss"));
  QString folder = FSettings.BackupDir;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  bool allCopied = true;
  for (const QString& name : FStore.List) {
    const QString dest = folder + name + QLatin1Char('_') + stamp + QStringLiteral(".skwjson");
    // The folder is checked for every profile; a failure there skips the copy and is reported like
    // a failed copy.
    QString problem = FFiles.EnsureFolder(folder);
    if (problem.isEmpty()) FFiles.CopyFileReplacing(FStore.FileOf(name), dest, problem);
    // One failed profile does not stop the others, but any failure makes the result brFailed.
    if (!problem.isEmpty()) {
      Log(TLogType::ltSystem, QStringLiteral("**Backup failed."));
      Log(TLogType::ltSystem, QStringLiteral("**Unable to copy %1 to %2: %3").arg(FStore.FileOf(name), dest, problem));
      allCopied = false;
    }
  }
  if (!allCopied) return TBackupResult::brFailed;
  Log(TLogType::ltSystem, QStringLiteral("Backup completed successfully."));
  return TBackupResult::brDone;
}

TOutcome TProfileOperations::ExportTriggerSummary(QString& AWrittenFile) {
  if (Current() == nullptr) return TOutcome::Done();
  Current()->PopulateTriggerSummary();
  // A profile without triggers writes no file and shows nothing.
  if (Current()->TriggerSummary.Count() == 0) return TOutcome::Done();
  // The export path is joined without a separator, so it must already end in one.
  const QString file = FSettings.TriggerSummaryExportPath + QStringLiteral("TriggerSummary.csv");
  QString problem = FFiles.EnsureFolder(FSettings.TriggerSummaryExportPath);
  if (problem.isEmpty()) FFiles.WriteLines(file, TriggerSummaryExportLines(Current()->TriggerSummary), problem);
  if (!problem.isEmpty()) {
    Log(TLogType::ltSystem, QStringLiteral("**Unable to write ") + file + QStringLiteral(": ") + problem);
    return TOutcome::Failed(QStringLiteral("Export Trigger Summary"), {QStringLiteral("Unable to write ") + file, problem});
  }
  // AWrittenFile is set only when the write succeeds.
  AWrittenFile = file;
  return TOutcome::Told(QStringLiteral("Export Trigger Summary"),
                        {QStringLiteral("Successfully exported the trigger summary to"), file});
}

void TProfileOperations::ImportLegacyFolder(const QString& AFolder,
                                            const std::function<void(const QString&)>& ADialogLog) {
  QString folder = AFolder.trimmed();
  if (folder.isEmpty()) return;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // Takes only files directly in the folder that end in .skw, in name order.
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.skw")}, QDir::Files, QDir::Name);
  ADialogLog(QStringLiteral("Found %1 .skw files.").arg(files.size()));
  const auto report = [&](const QString& AText) {
    ADialogLog(AText);
    Log(TLogType::ltSystem, AText);
  };
  for (const QString& name : files) {
    const QString path = folder + name;
    ADialogLog(QStringLiteral("Importing ") + path + QStringLiteral("..."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxLegacyFileSize) {
      report(QStringLiteral("** Error on Import ") + path);
      continue;
    }
    // Old files are UTF-8 or, when they are not, in the single-byte code page they were written in.
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // A single invalid UTF-8 sequence makes the whole file be read again as Latin-1.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    const TResult<std::unique_ptr<TSKWProfile>> imported = ImportLegacyProfile(text, FClock.NowLocal());
    if (!imported) {
      report(QStringLiteral("** Error on Import ") + path);
      Log(TLogType::ltSystem, QStringLiteral("**") + imported.Error().Message);
      continue;
    }
    TSKWProfile& profile = *imported.Value();
    // The imported profile is saved under its own name in the profiles folder, not under the old
    // file's name.
    profile.FullPath = FStore.FileOf(profile.Name);
    // An unusable name, a name already taken or a failed save each skip the file, so no existing
    // profile is overwritten.
    if (!TSKWProfiles::IsUsableFileName(profile.Name) || FStore.Exists(profile.Name) || !profile.Save().Ok()) {
      report(QStringLiteral("** Failed to Import: ") + path);
      continue;
    }
    report(QStringLiteral("Imported ") + path + QStringLiteral(" successfully."));
  }
  ADialogLog(QStringLiteral("Done."));
}

void TProfileOperations::SortCurveGroups() {
  if (Current() != nullptr) Current()->CurveGroups.List.Sort();
}

int TProfileOperations::CurveGroupIndex(const QString& AName) const {
  return Current() == nullptr ? -1 : Current()->CurveGroups.List.IndexOf(AName);
}

namespace {
TOutcome CurveGroupClash(bool ADevice, const QString& AName) {
  return TOutcome::Failed(QStringLiteral("Error"), {(ADevice ? QStringLiteral("Device curve group name already exists: ")
                                                             : QStringLiteral("Curve Group name already exists: ")) +
                                                    AName});
}
}  // namespace

TCurveGroups* TProfileOperations::CurveGroupsOf(int ADevice) const {
  TSKWProfile* profile = Current();
  if (profile == nullptr) return nullptr;
  if (ADevice < 0) return &profile->CurveGroups;
  // A device index past the list gives nullptr, which the callers treat as nothing to do.
  return ADevice < profile->Devices.List.Count() ? &profile->Devices.List[ADevice].CurveGroups : nullptr;
}

TOutcome TProfileOperations::AddCurveGroup(int ADevice, int ACopyFrom, const QString& AName,
                                           const std::vector<TExistingAxisItem>& AAxes) {
  const QString name = AName.trimmed();
  TCurveGroups* groups = CurveGroupsOf(ADevice);
  // ACopyFrom below 0 asks for a new group. A copy index at or past the end, or an empty name,
  // does nothing.
  if (groups == nullptr || name.isEmpty() || ACopyFrom >= groups->List.Count()) return TOutcome::Done();
  if (groups->List.IndexOf(name) >= 0) return CurveGroupClash(ADevice >= 0, name);
  // The type follows the owner: ctDxWare for the profile's own groups and ctDevice for a device's
  // groups.
  groups->Duplicate(name, ACopyFrom, ADevice < 0 ? TCurveType::ctDxWare : TCurveType::ctDevice, AAxes);
  FStore.SaveCurrent();
  // Each add, rename and delete sorts the list, so an index taken before the call may point at
  // another group afterwards.
  groups->List.Sort();
  return TOutcome::Done();
}

TOutcome TProfileOperations::RenameCurveGroupOf(int ADevice, int AIndex, const QString& AName) {
  const QString name = AName.trimmed();
  TCurveGroups* groups = CurveGroupsOf(ADevice);
  if (groups == nullptr || AIndex < 0 || AIndex >= groups->List.Count() || name.isEmpty()) return TOutcome::Done();
  // Renaming a group to its current name is a no-op.
  if (groups->List.Key(AIndex) == name) return TOutcome::Done();
  if (groups->List.IndexOf(name) >= 0) return CurveGroupClash(ADevice >= 0, name);
  groups->Rename(AIndex, name);
  FStore.SaveCurrent();
  groups->List.Sort();
  return TOutcome::Done();
}

void TProfileOperations::DeleteCurveGroupOf(int ADevice, int AIndex) {
  TCurveGroups* groups = CurveGroupsOf(ADevice);
  if (groups == nullptr || AIndex < 0 || AIndex >= groups->List.Count()) return;
  groups->Delete(AIndex);
  FStore.SaveCurrent();
  // The 3D mouse always has a group; a device may be left with none.
  if (ADevice < 0 && groups->List.IsEmpty()) AddDefaultCurveGroup();
  groups->List.Sort();
}

TOutcome TProfileOperations::NewCurveGroup(const QString& AName) { return AddCurveGroup(-1, -1, AName, {}); }

TOutcome TProfileOperations::DuplicateCurveGroup(int AIndex, const QString& AName) {
  // AddCurveGroup would take a negative index as a new group, so it is refused here.
  return AIndex < 0 ? TOutcome::Done() : AddCurveGroup(-1, AIndex, AName, {});
}

TOutcome TProfileOperations::RenameCurveGroup(int AIndex, const QString& AName) { return RenameCurveGroupOf(-1, AIndex, AName); }

void TProfileOperations::DeleteCurveGroup(int AIndex) { DeleteCurveGroupOf(-1, AIndex); }

TOutcome TProfileOperations::NewDeviceCurveGroup(int ADevice, const QString& AName,
                                                 const std::vector<TExistingAxisItem>& AAxes) {
  // A negative device is refused, since it would otherwise reach the 3D mouse groups.
  return ADevice < 0 ? TOutcome::Done() : AddCurveGroup(ADevice, -1, AName, AAxes);
}

TOutcome TProfileOperations::DuplicateDeviceCurveGroup(int ADevice, int AIndex, const QString& AName,
                                                       const std::vector<TExistingAxisItem>& AAxes) {
  return ADevice < 0 || AIndex < 0 ? TOutcome::Done() : AddCurveGroup(ADevice, AIndex, AName, AAxes);
}

TOutcome TProfileOperations::RenameDeviceCurveGroup(int ADevice, int AIndex, const QString& AName) {
  return ADevice < 0 ? TOutcome::Done() : RenameCurveGroupOf(ADevice, AIndex, AName);
}

void TProfileOperations::DeleteDeviceCurveGroup(int ADevice, int AIndex) {
  if (ADevice >= 0) DeleteCurveGroupOf(ADevice, AIndex);
}
