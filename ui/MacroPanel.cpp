// The macro list, the trigger and script lists of the selected macro, and the
// script editors of the main window.
#include "app/Engine.h"
#include "app/ScriptOperations.h"
#include "core/CommandDescription.h"
#include "core/TriggerText.h"
#include "ui/ActionRegistry.h"
#include "ui/InputStringDialog.h"
#include "ui/KeysRunActions.h"
#include "ui/LastRowOnEmpty.h"
#include "ui/MainWindow.h"
#include "ui/PanelParts.h"
#include "ui/ProfileDialogs.h"
#include "ui/ScriptDialogs.h"
#include "ui/SimpleMessage.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString MacroNameNote =
    QStringLiteral("Note: Put a [!] at end of macro name so that only one instance of this macro can run concurrently.");

}  // namespace

int TfrmMain::SelectedMacro() const {
  const QTreeWidgetItem* item = lvMacros->currentItem();
  return item != nullptr ? lvMacros->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

int TfrmMain::SelectedScriptLine() const {
  const QTreeWidgetItem* item = lvScript->currentItem();
  return item != nullptr ? lvScript->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void TfrmMain::RefreshMacroList(const QString& ASelectName) {
  const int row = FScripts->SortMacros(ASelectName);
  {
    const QSignalBlocker block(lvMacros);
    lvMacros->clear();
    if (const TSKWProfile* profile = FEngine.Profiles().Current()) {
      for (int i = 0; i < profile->Macros.List.Count(); ++i) {
        auto* item = new QTreeWidgetItem({profile->Macros.List[i].Name});
        item->setCheckState(0, profile->Macros.List[i].Enabled ? Qt::Checked : Qt::Unchecked);
        lvMacros->addTopLevelItem(item);
      }
    }
    if (row >= 0 && row < lvMacros->topLevelItemCount()) lvMacros->setCurrentItem(lvMacros->topLevelItem(row));
  }
  RefreshTriggerList();
  RefreshScriptList(-1);
}

void TfrmMain::RefreshTriggerList() {
  const QSignalBlocker block(lvTriggers);
  lvTriggers->clear();
  const TSKWProfile* profile = FEngine.Profiles().Current();
  const int macro = SelectedMacro();
  if (profile == nullptr || macro < 0) return;
  const auto& triggers = profile->Macros.List[macro].Triggers.List;
  for (int i = 0; i < triggers.Count(); ++i) {
    auto* item = new QTreeWidgetItem({GetTriggerDescription(triggers[i].Source, triggers[i].Data)});
    item->setCheckState(0, triggers[i].Enabled ? Qt::Checked : Qt::Unchecked);
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    lvTriggers->addTopLevelItem(item);
  }
  if (lvTriggers->topLevelItemCount() > 0) lvTriggers->setCurrentItem(lvTriggers->topLevelItem(0));
}

void TfrmMain::RefreshScriptList(int AIndex) {
  {
    const QSignalBlocker block(lvScript);
    lvScript->clear();
    const TSKWProfile* profile = FEngine.Profiles().Current();
    const int macro = SelectedMacro();
    if (profile != nullptr && macro >= 0) {
      const auto& lines = profile->Macros.List[macro].Script.List;
      for (int i = 0; i < lines.Count(); ++i) {
        auto* item = new QTreeWidgetItem({DescribeCommand(lines[i].Command, i + 1)});
        item->setCheckState(0, lines[i].Enabled ? Qt::Checked : Qt::Unchecked);
        lvScript->addTopLevelItem(item);
      }
      const int row = AIndex < 0 ? 0 : AIndex;
      if (row < lvScript->topLevelItemCount()) lvScript->setCurrentItem(lvScript->topLevelItem(row));
    }
  }
  UpdateActionStates();
}

void TfrmMain::AddScriptLines(const QStringList& ALines, const char* AFailure) {
  const int macro = SelectedMacro();
  if (macro < 0 || ALines.isEmpty()) return;
  try {
    const int first = FScripts->AddScriptLines(macro, SelectedScriptLine(), ALines);
    RefreshScriptList(first + static_cast<int>(ALines.size()) - 1);
  } catch (const std::exception& AError) {
    FEngine.Log(TLogType::ltScript, QLatin1String(AFailure) + QString::fromUtf8(AError.what()));
  }
}

void TfrmMain::ReplaceScriptLine(const QString& ALine, const char* AFailure) {
  const int macro = SelectedMacro();
  const int line = SelectedScriptLine();
  if (macro < 0 || line < 0) return;
  try {
    FScripts->ReplaceScriptLine(macro, line, ALine);
    RefreshScriptList(line);
  } catch (const std::exception& AError) {
    FEngine.Log(TLogType::ltScript, QLatin1String(AFailure) + QString::fromUtf8(AError.what()));
  }
}

QList<TCommandRecord> TfrmMain::RunEditor(TcmtCommandType AKind, const TCommandRecord* AExisting, bool ADownUp) {
  using enum TcmtCommandType;
  bwkTSettings& settings = FEngine.Settings();
  TCommandRecord r;  // what the editor hands back
  r.Typex = AKind;
  switch (AKind) {
    case cmtPause: {
      QString value = AExisting != nullptr ? QString::number(AExisting->PauseMS) : QStringLiteral("500");
      if (!bwkTDialogInputString::Show(this, {QStringLiteral("Pause"), QStringLiteral("Enter pause duration (0 - 999999 ms)")},
                                       value, true, false, QStringLiteral("0123456789"), 6))
        return {};
      if (!TScriptOperations::IsValidPause(value)) {
        bwkTDialogSimpleMessage::ShowError(this, QStringLiteral("Error"), QStringLiteral("Enter a valid pause duration"));
        return {};
      }
      r.PauseMS = value.toInt();
      return {r};
    }
    case cmtRepeatStart: {
      QString value = AExisting != nullptr ? QString::number(AExisting->Repeats) : QStringLiteral("3");
      if (!bwkTDialogInputString::Show(this, {QStringLiteral("Repeat Start"), QStringLiteral("Enter number of repeats (2 - 999999)")},
                                       value, true, false, QStringLiteral("0123456789"), 6))
        return {};
      if (!TScriptOperations::IsValidRepeat(value)) {
        bwkTDialogSimpleMessage::ShowError(this, QStringLiteral("Error"), QStringLiteral("Enter a valid repeat number"));
        return {};
      }
      r.Repeats = value.toInt();
      return {r};
    }
    case cmtComment: {
      const QString start = AExisting != nullptr ? AExisting->Comment : QString();
      QString value = start;
      if (!bwkTDialogInputString::Show(this,
                                       {QStringLiteral("Add Comment"),
                                        QStringLiteral("Enter Comment that describes the script commands that follow:")},
                                       value, false, false, QString(), 256) ||
          value == start)
        return {};
      r.Comment = value;
      return {r};
    }
    case cmtRunFile:
    case cmtPlaySound: {
      const bool sound = AKind == cmtPlaySound;
      QString& recent = sound ? settings.RecentSoundPath : settings.RecentBatchFilePath;
      const QString start = AExisting != nullptr ? AExisting->FileName : recent;
      const QString file = QFileDialog::getOpenFileName(
          this, sound ? QStringLiteral("Play Sound") : QStringLiteral("Run File"), start,
          sound ? QStringLiteral("Sound Files [*.wav] (*.wav)") : QStringLiteral("Files (*)"));
      if (file.isEmpty()) return {};
      recent = QFileInfo(file).absolutePath();
      r.FileName = sound ? file.trimmed() : file;
      return {r};
    }
    case cmtProfile: {
      TProfileOperations& profiles = FEngine.Profiles();
      const QString current = profiles.Current() != nullptr ? profiles.Current()->Name : QString();
      TfrmSelectProfile dialog(this, profiles.Store().List, AExisting != nullptr ? AExisting->Profile : current);
      if (dialog.exec() != QDialog::Accepted || dialog.Selected().isEmpty()) return {};
      r.Profile = dialog.Selected();
      return {r};
    }
    case cmtJoyButtonDown:
    case cmtJoyButtonUp: {
      TfrmSelectOutputButton dialog(this, AExisting != nullptr ? AExisting->ButtonNum : 1, 200);
      if (dialog.exec() != QDialog::Accepted) return {};
      r = TScriptOperations::ButtonRecord(ADownUp || AKind == cmtJoyButtonDown, dialog.ButtonNumber());
      if (ADownUp) return TScriptOperations::DownUpRecords(r, dialog.DownDelay());
      return {r};
    }
    case cmtJoyHatDown:
    case cmtJoyHatUp: {
      TfrmSelectOutputHat dialog(this, 0, 200);
      if (dialog.exec() != QDialog::Accepted || dialog.HatNum() < 0) return {};
      r = TScriptOperations::HatRecord(ADownUp || AKind == cmtJoyHatDown, dialog.HatNum());
      if (ADownUp) return TScriptOperations::DownUpRecords(r, dialog.DownDelay());
      return {r};
    }
    case cmtKeyboardDrvText: {
      TfrmKeyboardDriverText dialog(this, AExisting != nullptr ? AExisting->KeyStr : QString(),
                                    AExisting != nullptr ? AExisting->KeyDownDelay : 100,
                                    AExisting != nullptr ? AExisting->InterkeyDelay : 100,
                                    [this](const QString& AText, int ADown, int AInterkey) {
                                      const TSKWProfile* profile = FEngine.Profiles().Current();
                                      FEngine.DriverLinks().KeyboardSendText(
                                          AText, FEngine.Settings().ProfileTargetsEnabled,
                                          profile != nullptr ? profile->TargetApp : QString(), ADown, AInterkey,
                                          profile != nullptr ? profile->TargetDelay : 0);
                                    });
      if (dialog.exec() != QDialog::Accepted) return {};
      r.KeyStr = dialog.Text();
      r.KeyDownDelay = dialog.DownDelay();
      r.InterkeyDelay = dialog.InterkeyDelay();
      return {r};
    }
    case cmtMouseMoveAbs:
    case cmtMouseMoveRel: {
      const bool absolute = AKind == cmtMouseMoveAbs;
      const int x = AExisting != nullptr ? AExisting->X : (absolute ? 16384 : 10);
      const int y = AExisting != nullptr ? AExisting->Y : (absolute ? 16384 : 10);
      const int before = AExisting != nullptr ? AExisting->MouseAction2 : 0;
      const int after = AExisting != nullptr ? AExisting->MouseAction1 : 0;
      const int duration = AExisting != nullptr ? AExisting->MousePressDuration : 50;
      const auto moved = [&r](const auto& ADialog) {
        r.X = ADialog.X();
        r.Y = ADialog.Y();
        r.MouseAction2 = ADialog.Action2();
        r.MousePressDuration = ADialog.PressDuration();
        r.MouseAction1 = ADialog.Action1();
        return QList<TCommandRecord>{r};
      };
      if (absolute) {
        TfrmMouseMove dialog(this, x, y, before, after, duration);
        if (dialog.exec() != QDialog::Accepted) return {};
        return moved(dialog);
      }
      TfrmMouseMoveRel dialog(this, x, y, before, after, duration);
      if (dialog.exec() != QDialog::Accepted) return {};
      return moved(dialog);
    }
    case cmtSendUDP: {
      TfrmSendUDP dialog(this, AExisting != nullptr ? AExisting->SendUDPDestAddress : QStringLiteral("127.0.0.1"),
                         AExisting != nullptr ? AExisting->SendUDPDestPort : 50000,
                         AExisting != nullptr ? QString::fromLatin1(AExisting->SendUDPData) : QStringLiteral("01FF7E"));
      if (dialog.exec() != QDialog::Accepted) return {};
      r.SendUDPDestAddress = dialog.AddressForLine();
      r.SendUDPDestPort = dialog.Port();
      r.SendUDPData = dialog.Data().toLatin1();
      return {r};
    }
    case cmtKeyboardText: {
      TfrmKeyboardText dialog(this, AExisting != nullptr ? AExisting->KeyStr : QString(),
                              AExisting != nullptr ? AExisting->KeyDownDelay : 100,
                              AExisting != nullptr ? AExisting->InterkeyDelay : 100);
      if (dialog.exec() != QDialog::Accepted || dialog.Text().isEmpty()) return {};
      r.KeyStr = dialog.Text();
      r.KeyDownDelay = dialog.KeyDownDelay();
      r.InterkeyDelay = dialog.InterkeyDelay();
      return {r};
    }
    case cmtKeyboardDown:
    case cmtKeyboardUp: {
      TfrmEnterVKey dialog(this);
      if (dialog.exec() != QDialog::Accepted || dialog.SelectedKey().isEmpty()) return {};
      r.KeyStr = dialog.SelectedKey();
      return {r};
    }
    case cmtAxisCurveGroup: {
      const TSKWProfile* profile = FEngine.Profiles().Current();
      if (profile == nullptr) return {};
      TfrmSelectCurveGroup dialog(this, profile->AllCurveGroups(), AExisting != nullptr ? AExisting->CurveGroupName : QString());
      if (dialog.exec() != QDialog::Accepted || dialog.CurveGroupName().isEmpty()) return {};
      r.CurveGroupName = dialog.CurveGroupName();
      return {r};
    }
    case cmtMacroSync:
    case cmtMacroAsync: {
      const TSKWProfile* profile = FEngine.Profiles().Current();
      if (profile == nullptr) return {};
      const QString self = lvMacros->currentItem() != nullptr ? lvMacros->currentItem()->text(0) : QString();
      QStringList names;
      for (int i = 0; i < profile->Macros.List.Count(); ++i) names << profile->Macros.List[i].Name;
      TfrmSelectMacro dialog(this, names);
      if (dialog.exec() != QDialog::Accepted || dialog.MacroID() < 0) return {};
      if (const QString refused = MacroReferenceError(self, dialog.MacroName()); !refused.isEmpty()) {
        bwkTDialogSimpleMessage::ShowError(this, QStringLiteral("Error"), refused);
        return {};
      }
      (AKind == cmtMacroSync ? r.SyncMacroName : r.ASyncMacroName) = dialog.MacroName();
      (AKind == cmtMacroSync ? r.SyncMacroID : r.ASyncMacroID) = dialog.MacroID();
      return {r};
    }
    default:
      return {};
  }
}

void TfrmMain::AddWithEditor(TcmtCommandType AKind, const char* AFailure, bool ADownUp) {
  QStringList lines;
  for (const TCommandRecord& record : RunEditor(AKind, nullptr, ADownUp)) lines << ComposeCommandLine(record);
  AddScriptLines(lines, AFailure);
  // Output buttons and hats show the macros that press them.
  if (ADownUp && !lines.isEmpty()) FEngine.Observers().ApplyOutputAxisGroup();
}

void TfrmMain::EditSelectedLine() {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  const int macro = SelectedMacro();
  const int line = SelectedScriptLine();
  if (profile == nullptr || macro < 0 || line < 0 || !Action(QStringLiteral("actScriptEdit"))->isEnabled()) return;
  TCommandRecord record;
  if (!TcmtCommandParser::ParseCommandToRec(profile->Macros.List[macro].Script.List[line].Command, record) ||
      !TScriptOperations::CanEditCommand(record))
    return;
  const QList<TCommandRecord> edited = RunEditor(record.Typex, &record);
  if (!edited.isEmpty()) ReplaceScriptLine(ComposeCommandLine(edited.first()), "**Unable to edit script line: ");
}

void TfrmMain::WireMacroPanel() {
  FScripts = std::make_unique<TScriptOperations>(FEngine.Profiles());
  new TLastRowOnEmpty(lvMacros, TLastRowOnEmpty::TSelectOn::soReleaseOrLeave);
  new TLastRowOnEmpty(lvScript, TLastRowOnEmpty::TSelectOn::soReleaseOrLeave);
  // Space toggles where Rename or Edit is enabled. A closed gate still keeps
  // the key from the list: its own Space would flip the check box.
  const auto keys = [this](QTreeWidget* AList, const char* ADelete, const char* AOpen, const char* AToggle) {
    auto bindings = TKeysRunActions::ListKeys(Action(QLatin1String(ADelete)), Action(QLatin1String(AOpen)));
    bindings.push_back({Qt::Key_Space, Action(QLatin1String(AToggle)), Action(QLatin1String(AOpen))});
    new TKeysRunActions(AList, std::move(bindings), TKeysRunActions::TKeep::kaAlways);
  };
  keys(lvMacros, "actMacroDelete", "actMacroRename", "actMacrosToggleEnableDisable");
  keys(lvScript, "actScriptDelete", "actScriptEdit", "actScriptToggleEnabledDisabled");

  const auto on = [this](const char* AName, auto AHandler) { FActions->Wire(QLatin1String(AName), this, AHandler); };
  const auto selectedName = [this] {
    const QTreeWidgetItem* item = lvMacros->currentItem();
    return item != nullptr ? item->text(0) : QString();
  };
  const auto macrosChanged = [this](const QString& ASelect) {
    RefreshMacroList(ASelect);
    UpdateActionStates();
    IProfileObservers& observers = FEngine.Observers();
    observers.ReapplyVoice();
    observers.TriggersChanged();
    observers.ApplyOutputAxisGroup();
    lvMacros->setFocus();
  };

  on("actMacroNew", [this, macrosChanged, selectedName] {
    QString name;
    if (!bwkTDialogInputString::Show(this, {QStringLiteral("Create Macro"), QStringLiteral("Enter a name for the new macro."), MacroNameNote},
                                     name, false, false, QString(), 64))
      return;
    const TOutcome outcome = FScripts->NewMacro(name);
    ShowOutcome(this, outcome);
    macrosChanged(outcome.Ok ? name.trimmed() : selectedName());
  });
  on("actMacroRename", [this, selectedName, macrosChanged] {
    const QString old = selectedName();
    QString name = old;
    if (SelectedMacro() < 0 ||
        !bwkTDialogInputString::Show(this, {QStringLiteral("Rename Macro"), QStringLiteral("Enter macro name"), MacroNameNote},
                                     name, false, false, QString(), 64) ||
        name == old)
      return;
    FScripts->RenameMacro(SelectedMacro(), name);
    macrosChanged(name);
  });
  on("actMacroDuplicate", [this, selectedName, macrosChanged] {
    QString name = selectedName() + QStringLiteral("_1");
    if (SelectedMacro() < 0 ||
        !bwkTDialogInputString::Show(this, {QStringLiteral("Duplicate Macro"), QStringLiteral("Enter a name for the new macro."), MacroNameNote},
                                     name, false, false, QString(), 64))
      return;
    const TOutcome outcome = FScripts->DuplicateMacro(SelectedMacro(), name);
    ShowOutcome(this, outcome);
    macrosChanged(outcome.Ok ? name : selectedName());
  });
  on("actMacroDelete", [this, selectedName] {
    const int row = SelectedMacro();
    if (row < 0 || !bwkTDialogSimpleMessage::Ask(this, QStringLiteral("Delete Macro"),
                                                 QStringLiteral("Are you sure you want to delete this macro?"), selectedName()))
      return;
    FScripts->DeleteMacro(row);
    RefreshMacroList(QString());
    FEngine.Observers().ApplyOutputAxisGroup();
    if (lvMacros->topLevelItemCount() > 0) lvMacros->setCurrentItem(lvMacros->topLevelItem(qMax(0, row - 1)));
    FEngine.Observers().ReapplyVoice();
    FEngine.Observers().TriggersChanged();
  });
  on("actMacrosToggleEnableDisable", [this] {
    const int row = SelectedMacro();
    if (row < 0) return;
    FScripts->ToggleMacro(row);
    const QSignalBlocker block(lvMacros);
    lvMacros->currentItem()->setCheckState(
        0, FEngine.Profiles().Current()->Macros.List[row].Enabled ? Qt::Checked : Qt::Unchecked);
  });
  on("actMacroRun", [this, selectedName] {
    if (SelectedMacro() >= 0) FEngine.Macros().StartMacro(SelectedMacro(), selectedName());
    lvMacros->setFocus();
  });
  connect(lvMacros, &QTreeWidget::currentItemChanged, this, [this] {
    RefreshTriggerList();
    RefreshScriptList(-1);
  });
  connect(lvMacros, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* AItem) {
    const int row = lvMacros->indexOfTopLevelItem(AItem);
    TSKWProfile* profile = FEngine.Profiles().Current();
    if (profile == nullptr || row < 0) return;
    if (profile->Macros.List[row].Enabled != (AItem->checkState(0) == Qt::Checked)) FScripts->ToggleMacro(row);
  });
  connect(lvMacros, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (Action(QStringLiteral("actMacroRename"))->isEnabled()) Action(QStringLiteral("actMacroRename"))->trigger();
  });

  // Script lines.
  on("actScriptUp", [this] {
    if (SelectedMacro() < 0 || SelectedScriptLine() <= 0) return;
    RefreshScriptList(FScripts->MoveScriptLine(SelectedMacro(), SelectedScriptLine(), -1));
  });
  on("actScriptDown", [this] {
    if (SelectedMacro() < 0 || SelectedScriptLine() < 0) return;
    RefreshScriptList(FScripts->MoveScriptLine(SelectedMacro(), SelectedScriptLine(), +1));
  });
  on("actScriptDelete", [this] {
    const int macro = SelectedMacro();
    const int line = SelectedScriptLine();
    if (macro < 0 || line < 0) return;
    if (!bwkTDialogSimpleMessage::Ask(this, QStringLiteral("Delete script item"),
                                      QStringLiteral("Are you sure you want to delete this script item?"),
                                      lvScript->currentItem()->text(0)))
      return;
    FScripts->DeleteScriptLine(macro, line);
    RefreshScriptList(qMax(0, line - 1));
    FEngine.Observers().ApplyOutputAxisGroup();
    lvScript->setFocus();
  });
  on("actScriptToggleEnabledDisabled", [this] {
    const int macro = SelectedMacro();
    const int line = SelectedScriptLine();
    if (macro < 0 || line < 0) return;
    FScripts->ToggleScriptLine(macro, line);
    RefreshScriptList(line);
  });
  on("actScriptEdit", [this] { EditSelectedLine(); });
  connect(lvScript, &QTreeWidget::currentItemChanged, this, [this] { UpdateActionStates(); });
  connect(lvScript, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* AItem) {
    const int row = lvScript->indexOfTopLevelItem(AItem);
    const int macro = SelectedMacro();
    TSKWProfile* profile = FEngine.Profiles().Current();
    if (profile == nullptr || macro < 0 || row < 0) return;
    if (profile->Macros.List[macro].Script.List[row].Enabled != (AItem->checkState(0) == Qt::Checked))
      FScripts->ToggleScriptLine(macro, row);
  });
  connect(lvScript, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (Action(QStringLiteral("actScriptEdit"))->isEnabled()) EditSelectedLine();
  });

  using enum TcmtCommandType;
  on("actScriptAddPause", [this] { AddWithEditor(cmtPause, "**Unable to add/edit pause to script: "); });
  on("actScriptAddComment", [this] { AddWithEditor(cmtComment, "**Unable to add comment to script: "); });
  on("actScriptAddRepeatStart", [this] { AddWithEditor(cmtRepeatStart, "**Unable to add repeat start to script: "); });
  on("actScriptAddRunFile", [this] { AddWithEditor(cmtRunFile, "**Unable to add run file to script: "); });
  on("actScriptAddPlaySound", [this] { AddWithEditor(cmtPlaySound, "**Unable to add/edit play sound to script: "); });
  on("actScriptAddProfile", [this] { AddWithEditor(cmtProfile, "**Unable to add change profile to script: "); });
  on("actScriptAddButtonDownUp", [this] {
    AddWithEditor(cmtJoyButtonDown, "**Unable to add output joystick button down/up to script: ", true);
  });
  on("actScriptAddButtonDown",
     [this] { AddWithEditor(cmtJoyButtonDown, "**Unable to add output joystick button down to script: "); });
  on("actScriptAddButtonUp", [this] { AddWithEditor(cmtJoyButtonUp, "**Unable to add output joystick button up to script: "); });
  on("actScriptAddHatDownUp",
     [this] { AddWithEditor(cmtJoyHatDown, "**Unable to add output joystick hat down/up to script: ", true); });
  on("actScriptAddHatDown", [this] { AddWithEditor(cmtJoyHatDown, "**Unable to add output joystick hat down to script: "); });
  on("actScriptAddHatUp", [this] { AddWithEditor(cmtJoyHatUp, "**Unable to add output joystick hat up to script: "); });
  on("actScriptAddKeyboardDrvText",
     [this] { AddWithEditor(cmtKeyboardDrvText, "**Unable to add/edit keyboard driver text to script: "); });
  on("actScriptAddMouseMoveAbs", [this] { AddWithEditor(cmtMouseMoveAbs, "**Unable to add/edit mouse abs move to script: "); });
  on("actScriptAddMouseMoveRel", [this] { AddWithEditor(cmtMouseMoveRel, "**Unable to add/edit mouse rel move to script: "); });
  on("actScriptAddSendUDP", [this] { AddWithEditor(cmtSendUDP, "**Unable to add/edit send UDP to script: "); });
  on("actScriptAddText", [this] { AddWithEditor(cmtKeyboardText, "**Unable to add/edit keyboard text to script: "); });
  on("actScriptAddKeyDown", [this] { AddWithEditor(cmtKeyboardDown, "**Unable to add/edit keyboard key down to script: "); });
  on("actScriptAddKeyUp", [this] { AddWithEditor(cmtKeyboardUp, "**Unable to add keyboard key up to script: "); });
  on("actScriptAddCurveGroup", [this] { AddWithEditor(cmtAxisCurveGroup, "**Unable to add curve group to script: "); });
  on("actScriptAddMacroSync", [this] { AddWithEditor(cmtMacroSync, "**Unable to add macro sync to script: "); });
  on("actScriptAddMacroAsync", [this] { AddWithEditor(cmtMacroAsync, "**Unable to add macro async to script: "); });
  on("actScriptAddRepeatEnd", [this] { AddScriptLines({QStringLiteral("REPEAT_END")}, "**Unable to add repeat end to script: "); });
  on("actScriptAddResetDrivers",
     [this] { AddScriptLines({QStringLiteral("RESET_DRIVERS")}, "**Unable to add reset drivers to script: "); });
  on("actScrptAddStopAllMacros",
     [this] { AddScriptLines({QStringLiteral("STOP_ALL_MACROS")}, "**Unable to add stop all macros to script: "); });

  // The page condition of the rules is looked at again 50 ms after a page change.
  tmrMacroTabs = new QTimer(this);
  tmrMacroTabs->setObjectName(QStringLiteral("tmrMacroTabs"));
  tmrMacroTabs->setSingleShot(true);
  tmrMacroTabs->setInterval(50);
  connect(tmrMacroTabs, &QTimer::timeout, this, [this] { UpdateActionStates(); });
  connect(pcMacros, &QTabWidget::currentChanged, this, [this] { tmrMacroTabs->start(); });
}
