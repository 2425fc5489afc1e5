/*
 * Turns a script command kind into the dialog that edits it and the records that come back. Run
 * puts the kind on a fresh record and hands it to one Ask method per kind. Each Ask method presets
 * its dialog from the existing line when there is one, or else from defaults, the engine's
 * settings or the current profile. It returns an empty list on cancel or bad input, one record on
 * success, or the DownUpRecords list for a press with its release. The engine reference is the
 * only state these methods share, and AskFile writes the chosen folder back into the settings.
 */
#include "ui/ScriptEditors.h"

#include "app/Engine.h"
#include "app/ScriptOperations.h"
#include "core/ScriptRules.h"
#include "ui/InputStringDialog.h"
#include "ui/ProfileDialogs.h"
#include "ui/ScriptDialogs.h"
#include "ui/SimpleMessage.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// The two number prompts: a pause and the count of a repeat.
struct TNumberPrompt {
  // Caption and prompt, handed to the input dialog as its string list.
  QStringList Texts;
  QString Start;  // when not editing
  // Checks the entered text before anything is stored; a refusal shows Error and stores nothing.
  bool (*Valid)(const QString&);
  QString Error;
  // Pointer to member, so AskNumber reads the preset from PauseMS or Repeats and writes the result
  // back through the same code.
  std::int32_t TCommandRecord::*Field;
};

// Only cmtPause gets the pause prompt and every other kind gets the repeat prompt, so this relies
// on Run sending only cmtPause and cmtRepeatStart here.
TNumberPrompt NumberPrompt(TcmtCommandType AKind) {
  if (AKind == TcmtCommandType::cmtPause)
    return {{QStringLiteral("Pause"), QStringLiteral("Enter pause duration (0 - 999999 ms)")}, QStringLiteral("500"),
            &TScriptOperations::IsValidPause, QStringLiteral("Enter a valid pause duration"), &TCommandRecord::PauseMS};
  return {{QStringLiteral("Repeat Start"), QStringLiteral("Enter number of repeats (2 - 999999)")}, QStringLiteral("3"),
          &TScriptOperations::IsValidRepeat, QStringLiteral("Enter a valid repeat number"), &TCommandRecord::Repeats};
}

}  // namespace

// Any kind not in the switch returns an empty list, the same as a cancelled editor. For a button
// or hat, the down flag is true when ADownUp is set or the kind is the down kind. So
// cmtJoyButtonUp with ADownUp still starts from a press.
QList<TCommandRecord> TScriptEditors::Run(QWidget* AOwner, TcmtCommandType AKind, const TCommandRecord* AExisting,
                                          bool ADownUp, const QString& ASelfMacro) {
  using enum TcmtCommandType;
  TCommandRecord r;  // what the editor hands back
  // Set before dispatch because AskNumber, AskFile, AskMouseMove and AskMacro branch on Typex.
  r.Typex = AKind;
  switch (AKind) {
    case cmtPause:
    case cmtRepeatStart: return AskNumber(AOwner, r, AExisting);
    case cmtComment: return AskComment(AOwner, r, AExisting);
    case cmtRunFile:
    case cmtPlaySound: return AskFile(AOwner, r, AExisting);
    case cmtProfile: return AskProfile(AOwner, r, AExisting);
    case cmtJoyButtonDown:
    // Buttons and hats build their own records through TScriptOperations, so r is not passed on.
    case cmtJoyButtonUp: return AskButton(AOwner, AExisting, ADownUp || AKind == cmtJoyButtonDown, ADownUp);
    case cmtJoyHatDown:
    // No AExisting is passed, so editing a hat line starts the dialog from hat 0 again.
    case cmtJoyHatUp: return AskHat(AOwner, ADownUp || AKind == cmtJoyHatDown, ADownUp);
    case cmtKeyboardDrvText: return AskDriverText(AOwner, r, AExisting);
    case cmtMouseMoveAbs:
    case cmtMouseMoveRel: return AskMouseMove(AOwner, r, AExisting);
    case cmtSendUDP: return AskSendUDP(AOwner, r, AExisting);
    case cmtKeyboardText: return AskKeyboardText(AOwner, r, AExisting);
    case cmtKeyboardDown:
    case cmtKeyboardUp: return AskKey(AOwner, r);
    case cmtAxisCurveGroup: return AskCurveGroup(AOwner, r, AExisting);
    case cmtMacroSync:
    case cmtMacroAsync: return AskMacro(AOwner, r, ASelfMacro);
    default: return {};
  }
}

// Example: editing a 250 ms pause presets "250". Entering "1200" passes IsValidPause, and 1200
// goes into PauseMS. toInt runs only after Valid accepted the text.
QList<TCommandRecord> TScriptEditors::AskNumber(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  const TNumberPrompt prompt = NumberPrompt(ARecord.Typex);
  QString value = AExisting != nullptr ? QString::number(AExisting->*prompt.Field) : prompt.Start;
  // A false return means the user cancelled. The 6 matches the digit count of both prompts' upper
  // bound, 999999.
  if (!bwkTDialogInputString::Show(AOwner, prompt.Texts, value, true, false, QStringLiteral("0123456789"), 6)) return {};
  if (!prompt.Valid(value)) {
    bwkTDialogSimpleMessage::ShowError(AOwner, QStringLiteral("Error"), prompt.Error);
    return {};
  }
  ARecord.*prompt.Field = value.toInt();
  return {ARecord};
}

// For a new comment the start text is empty.
QList<TCommandRecord> TScriptEditors::AskComment(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  const QString start = AExisting != nullptr ? AExisting->Comment : QString();
  QString value = start;
  // An unchanged text returns nothing, just as a cancel does. So re-confirming an edit adds no
  // record, and neither does leaving a new comment blank.
  if (!bwkTDialogInputString::Show(AOwner,
                                   {QStringLiteral("Add Comment"),
                                    QStringLiteral("Enter Comment that describes the script commands that follow:")},
                                   value, false, false, QString(), 256) ||
      value == start)
    return {};
  ARecord.Comment = value;
  return {ARecord};
}

// Sound and run-file lines share this editor. The sound flag picks the caption, the filter, and
// which recent folder in the settings is read and updated.
QList<TCommandRecord> TScriptEditors::AskFile(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  bwkTSettings& settings = FEngine.Settings();
  const bool sound = ARecord.Typex == TcmtCommandType::cmtPlaySound;
  // A reference, so the assignment after a successful pick updates the settings themselves.
  QString& recent = sound ? settings.RecentSoundPath : settings.RecentBatchFilePath;
  const QString start = AExisting != nullptr ? AExisting->FileName : recent;
  const QString file = QFileDialog::getOpenFileName(AOwner, sound ? QStringLiteral("Play Sound") : QStringLiteral("Run File"), start,
                                                    sound ? QStringLiteral("Sound Files [*.wav] (*.wav)") : QStringLiteral("Files (*)"));
  // An empty name means the file dialog was cancelled; the recent folder stays as it was.
  if (file.isEmpty()) return {};
  recent = QFileInfo(file).absolutePath();
  // Only sound file names are trimmed; run-file names are kept exactly as returned.
  ARecord.FileName = sound ? file.trimmed() : file;
  return {ARecord};
}

QList<TCommandRecord> TScriptEditors::AskProfile(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  TProfileOperations& profiles = FEngine.Profiles();
  // With no current profile the preset is empty, unless an existing line names a profile.
  const QString current = profiles.Current() != nullptr ? profiles.Current()->Name : QString();
  TfrmSelectProfile dialog(AOwner, profiles.Store().List, AExisting != nullptr ? AExisting->Profile : current);
  // An accepted dialog with no selection counts as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.Selected().isEmpty()) return {};
  ARecord.Profile = dialog.Selected();
  return {ARecord};
}

QList<TCommandRecord> TScriptEditors::AskButton(QWidget* AOwner, const TCommandRecord* AExisting, bool ADown, bool ADownUp) {
  // The preset is the existing line's button number, or 1 for a new line.
  TfrmSelectOutputButton dialog(AOwner, AExisting != nullptr ? AExisting->ButtonNum : 1, 200);
  if (dialog.exec() != QDialog::Accepted) return {};
  const TCommandRecord press = TScriptOperations::ButtonRecord(ADown, dialog.ButtonNumber());
  // The press and the dialog's delay go to DownUpRecords, which builds the press-and-release list.
  if (ADownUp) return TScriptOperations::DownUpRecords(press, dialog.DownDelay());
  return {press};
}

QList<TCommandRecord> TScriptEditors::AskHat(QWidget* AOwner, bool ADown, bool ADownUp) {
  TfrmSelectOutputHat dialog(AOwner, 0, 200);
  // A negative HatNum counts as no hat chosen and returns nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.HatNum() < 0) return {};
  const TCommandRecord press = TScriptOperations::HatRecord(ADown, dialog.HatNum());
  if (ADownUp) return TScriptOperations::DownUpRecords(press, dialog.DownDelay());
  return {press};
}

// A new line starts with a 100 ms key-down delay and a 100 ms inter-key delay.
QList<TCommandRecord> TScriptEditors::AskDriverText(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  // "Test" in the dialog types the text through the keyboard driver at once.
  const auto sendText = [this](const QString& AText, int ADown, int AInterkey) {
    // Captures this, so the engine is reached only while the dialog runs inside exec below.
    FEngine.SendKeyboardText(AText, ADown, AInterkey);
  };
  TfrmKeyboardDriverText dialog(AOwner, AExisting != nullptr ? AExisting->KeyStr : QString(),
                                AExisting != nullptr ? AExisting->KeyDownDelay : 100,
                                AExisting != nullptr ? AExisting->InterkeyDelay : 100, sendText);
  if (dialog.exec() != QDialog::Accepted) return {};
  ARecord.KeyStr = dialog.Text();
  ARecord.KeyDownDelay = dialog.DownDelay();
  ARecord.InterkeyDelay = dialog.InterkeyDelay();
  return {ARecord};
}

QList<TCommandRecord> TScriptEditors::AskMouseMove(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  const bool absolute = ARecord.Typex == TcmtCommandType::cmtMouseMoveAbs;
  // Absolute and relative moves start from different defaults when no line exists.
  const int x = AExisting != nullptr ? AExisting->X : (absolute ? 16384 : 10);
  const int y = AExisting != nullptr ? AExisting->Y : (absolute ? 16384 : 10);
  // The "before" preset comes from MouseAction2 and the "after" preset from MouseAction1. The
  // lambda below writes them back through Action2 and Action1, so this pairing must be kept on
  // both sides.
  const int before = AExisting != nullptr ? AExisting->MouseAction2 : 0;
  const int after = AExisting != nullptr ? AExisting->MouseAction1 : 0;
  const int duration = AExisting != nullptr ? AExisting->MousePressDuration : 50;
  // A generic lambda, because the absolute and relative dialogs are different types that offer the
  // same getters.
  const auto moved = [&ARecord](const auto& ADialog) {
    ARecord.X = ADialog.X();
    ARecord.Y = ADialog.Y();
    ARecord.MouseAction2 = ADialog.Action2();
    ARecord.MousePressDuration = ADialog.PressDuration();
    ARecord.MouseAction1 = ADialog.Action1();
    return QList<TCommandRecord>{ARecord};
  };
  if (absolute) {
    TfrmMouseMove dialog(AOwner, x, y, before, after, duration);
    if (dialog.exec() != QDialog::Accepted) return {};
    return moved(dialog);
  }
  TfrmMouseMoveRel dialog(AOwner, x, y, before, after, duration);
  if (dialog.exec() != QDialog::Accepted) return {};
  return moved(dialog);
}

QList<TCommandRecord> TScriptEditors::AskSendUDP(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  TfrmSendUDP dialog(AOwner, AExisting != nullptr ? AExisting->SendUDPDestAddress : QStringLiteral("127.0.0.1"),
                     AExisting != nullptr ? AExisting->SendUDPDestPort : 50000,
                     AExisting != nullptr ? QString::fromLatin1(AExisting->SendUDPData) : QStringLiteral("01FF7E"));
  if (dialog.exec() != QDialog::Accepted) return {};
  ARecord.SendUDPDestAddress = dialog.AddressForLine();
  ARecord.SendUDPDestPort = dialog.Port();
  // Data is stored as Latin-1 bytes and read back the same way, so text outside Latin-1 does not
  // survive the round trip.
  ARecord.SendUDPData = dialog.Data().toLatin1();
  return {ARecord};
}

QList<TCommandRecord> TScriptEditors::AskKeyboardText(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  TfrmKeyboardText dialog(AOwner, AExisting != nullptr ? AExisting->KeyStr : QString(),
                          AExisting != nullptr ? AExisting->KeyDownDelay : 100,
                          AExisting != nullptr ? AExisting->InterkeyDelay : 100);
  // An accepted dialog with empty text counts as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.Text().isEmpty()) return {};
  ARecord.KeyStr = dialog.Text();
  ARecord.KeyDownDelay = dialog.KeyDownDelay();
  ARecord.InterkeyDelay = dialog.InterkeyDelay();
  return {ARecord};
}

// AExisting is not taken, so editing a key line always starts from an empty key dialog.
QList<TCommandRecord> TScriptEditors::AskKey(QWidget* AOwner, TCommandRecord& ARecord) {
  TfrmEnterVKey dialog(AOwner);
  if (dialog.exec() != QDialog::Accepted || dialog.SelectedKey().isEmpty()) return {};
  ARecord.KeyStr = dialog.SelectedKey();
  return {ARecord};
}

QList<TCommandRecord> TScriptEditors::AskCurveGroup(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting) {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  // With no current profile, no dialog opens and nothing is returned.
  if (profile == nullptr) return {};
  TfrmSelectCurveGroup dialog(AOwner, profile->AllCurveGroups(), AExisting != nullptr ? AExisting->CurveGroupName : QString());
  if (dialog.exec() != QDialog::Accepted || dialog.CurveGroupName().isEmpty()) return {};
  ARecord.CurveGroupName = dialog.CurveGroupName();
  return {ARecord};
}

QList<TCommandRecord> TScriptEditors::AskMacro(QWidget* AOwner, TCommandRecord& ARecord, const QString& ASelfMacro) {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  if (profile == nullptr) return {};
  QStringList names;
  // Names are listed in the profile's macro order.
  for (int i = 0; i < profile->Macros.List.Count(); ++i) names << profile->Macros.List[i].Name;
  TfrmSelectMacro dialog(AOwner, names);
  // A negative MacroID means no macro was chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.MacroID() < 0) return {};
  // A non-empty text from MacroReferenceError refuses the choice, for example a macro naming
  // ASelfMacro. The text is shown and nothing is returned.
  if (const QString refused = MacroReferenceError(ASelfMacro, dialog.MacroName()); !refused.isEmpty()) {
    bwkTDialogSimpleMessage::ShowError(AOwner, QStringLiteral("Error"), refused);
    return {};
  }
  // The kind decides whether the name and ID go into the sync fields or the async fields; the
  // other pair is left untouched.
  const bool sync = ARecord.Typex == TcmtCommandType::cmtMacroSync;
  (sync ? ARecord.SyncMacroName : ARecord.ASyncMacroName) = dialog.MacroName();
  (sync ? ARecord.SyncMacroID : ARecord.ASyncMacroID) = dialog.MacroID();
  return {ARecord};
}
