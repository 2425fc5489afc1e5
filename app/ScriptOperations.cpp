/*
 * Applies edits to the current profile's macros, triggers and script lines: each does nothing
 * without a current profile, saves through the profile store at once, and then informs the
 * observers through one of three helpers chosen by what changed. Macro and trigger toggles save
 * without notifying anyone, while a script line toggle notifies the output mapping. The static
 * helpers serve the line editors: which command kinds have an editor, range checks for pause and
 * repeat fields, and builders that turn button and hat presses into command records and composed
 * lines.
 */
#include "app/ScriptOperations.h"

#include "core/ScriptCommand.h"

// Saving comes first; then voice, the trigger index and the output axis group are each re-applied,
// as a macro change can touch all three.
void TScriptOperations::MacrosChanged() {
  FProfiles.Store().SaveCurrent();
  FObservers.ReapplyVoice();
  FObservers.TriggersChanged();
  FObservers.ApplyOutputAxisGroup();
}

// Output buttons and hats show the macros that press them.
void TScriptOperations::LinesChanged() {
  FProfiles.Store().SaveCurrent();
  FObservers.ApplyOutputAxisGroup();
}

void TScriptOperations::TriggersChanged(bool AVoice) {
  FProfiles.Store().SaveCurrent();
  if (AVoice) FObservers.ReapplyVoice();
  FObservers.TriggersChanged();
}

// False without a profile or when either index lies outside its list; the trigger edits below then
// return without saving.
bool TScriptOperations::HasTrigger(int AMacroIndex, int AIndex) const {
  const TSKWProfile* profile = Profile();
  return profile != nullptr && AMacroIndex >= 0 && AMacroIndex < profile->Macros.List.Count() && AIndex >= 0 &&
         AIndex < profile->Macros.List[AMacroIndex].Triggers.List.Count();
}

void TScriptOperations::AddTrigger(int AMacroIndex, const QString& ASource, const QString& AData) {
  TSKWProfile* profile = Profile();
  if (profile == nullptr || AMacroIndex < 0 || AMacroIndex >= profile->Macros.List.Count()) return;
  profile->AddTrigger(AMacroIndex, ASource, AData, true);
  // Only a VOICE trigger re-applies voice on adding; other sources just rebuild the trigger
  // lookups.
  TriggersChanged(ASource == QLatin1String("VOICE"));
}

void TScriptOperations::EditTrigger(int AMacroIndex, int AIndex, const QString& ASource, const QString& AData) {
  if (!HasTrigger(AMacroIndex, AIndex)) return;
  Profile()->EditTrigger(AMacroIndex, AIndex, ASource, AData, true);
  TriggersChanged(ASource == QLatin1String("VOICE"));
}

void TScriptOperations::DeleteTrigger(int AMacroIndex, int AIndex) {
  if (!HasTrigger(AMacroIndex, AIndex)) return;
  Profile()->DeleteTrigger(AMacroIndex, AIndex);
  // The removed trigger's source is not examined, so voice is re-applied on every deletion.
  TriggersChanged(true);
}

void TScriptOperations::ToggleTrigger(int AMacroIndex, int AIndex) {
  if (!HasTrigger(AMacroIndex, AIndex)) return;
  TTrigger& trigger = Profile()->Macros.List[AMacroIndex].Triggers.List[AIndex];
  trigger.Enabled = !trigger.Enabled;
  FProfiles.Store().SaveCurrent();
}

int TScriptOperations::SortMacros(const QString& AName) {
  TSKWProfile* profile = Profile();
  if (profile == nullptr || profile->Macros.List.IsEmpty()) return -1;
  profile->Macros.List.Sort();
  // IndexOf gives -1 when AName is gone, for example after a deletion, and qMax turns that into
  // row 0.
  return qMax(0, profile->Macros.List.IndexOf(AName));
}

TOutcome TScriptOperations::NewMacro(const QString& AName) {
  TSKWProfile* profile = Profile();
  const QString name = AName.trimmed();
  // A blank or all-space name yields Done with no caption, so the window shows nothing.
  if (profile == nullptr || name.isEmpty()) return TOutcome::Done();
  // Compared on the trimmed name; the clash goes to the profile's log as well as into the error
  // box.
  if (profile->Macros.List.IndexOf(name) >= 0) {
    if (profile->Log) profile->Log(TLogType::ltScript, QStringLiteral("**Macro name already exists"));
    return TOutcome::Failed(QStringLiteral("Error"), {QStringLiteral("The macro name already exists: ") + name});
  }
  profile->AddMacro(name, true);
  MacrosChanged();
  return TOutcome::Done();
}

void TScriptOperations::RenameMacro(int AIndex, const QString& ANewName) {
  TSKWProfile* profile = Profile();
  if (profile == nullptr || AIndex < 0 || ANewName.trimmed().isEmpty()) return;
  // Renaming to the same trimmed name returns before anything is saved or re-applied.
  if (profile->Macros.List[AIndex].Name == ANewName.trimmed()) return;
  profile->Macros.Rename(AIndex, ANewName.trimmed());
  MacrosChanged();
}

TOutcome TScriptOperations::DuplicateMacro(int AIndex, const QString& ANewName) {
  TSKWProfile* profile = Profile();
  const QString name = ANewName.trimmed();
  if (profile == nullptr || AIndex < 0 || name.isEmpty()) return TOutcome::Done();
  // Unlike NewMacro, a clash here writes no log line, only the error box.
  if (profile->Macros.List.IndexOf(name) >= 0)
    return TOutcome::Failed(QStringLiteral("Error"), {QStringLiteral("Macro already exists: ") + name});
  profile->Macros.Duplicate(name, AIndex);
  MacrosChanged();
  return TOutcome::Done();
}

void TScriptOperations::DeleteMacro(int AIndex) {
  if (Profile() == nullptr || AIndex < 0) return;
  Profile()->Macros.Delete(AIndex);
  MacrosChanged();
}

void TScriptOperations::ToggleMacro(int AIndex) {
  if (Profile() == nullptr || AIndex < 0) return;
  TMacro& macro = Profile()->Macros.List[AIndex];
  macro.Enabled = !macro.Enabled;
  FProfiles.Store().SaveCurrent();  // the flags are read when a trigger fires
}

int TScriptOperations::AddScriptLines(int AMacroIndex, int AAfter, const QStringList& ALines) {
  TSKWProfile* profile = Profile();
  if (profile == nullptr || AMacroIndex < 0 || ALines.isEmpty()) return AAfter;
  const int count = profile->Macros.List[AMacroIndex].Script.List.Count();
  // With 5 lines, AAfter -1 or 7 gives at 4 and first 5; AAfter 2 gives at 2 and first 3; an empty
  // script gives at -1 and first 0.
  int at = AAfter < 0 || AAfter >= count ? count - 1 : AAfter;
  const int first = at + 1;
  // Each line goes after position at, which then advances onto it, so ALines keep their order.
  for (const QString& line : ALines) profile->AddScriptItem(AMacroIndex, at++, line, true);
  LinesChanged();
  return first;
}

void TScriptOperations::ReplaceScriptLine(int AMacroIndex, int AIndex, const QString& ALine) {
  if (Profile() == nullptr || AMacroIndex < 0 || AIndex < 0) return;
  Profile()->EditScriptItem(AMacroIndex, AIndex, ALine, true);
  LinesChanged();
}

int TScriptOperations::MoveScriptLine(int AMacroIndex, int AIndex, int ADelta) {
  if (Profile() == nullptr || AMacroIndex < 0 || AIndex < 0) return AIndex;
  auto& lines = Profile()->Macros.List[AMacroIndex].Script.List;
  // For example AIndex 0 with ADelta -1 gives -1, which returns 0 unchanged with nothing saved.
  const int to = AIndex + ADelta;
  if (to < 0 || to >= lines.Count()) return AIndex;
  lines.Exchange(AIndex, to);
  LinesChanged();
  return to;
}

void TScriptOperations::DeleteScriptLine(int AMacroIndex, int AIndex) {
  if (Profile() == nullptr) return;
  Profile()->DeleteScriptItem(AMacroIndex, AIndex);
  LinesChanged();
}

void TScriptOperations::ToggleScriptLine(int AMacroIndex, int AIndex) {
  if (Profile() == nullptr || AMacroIndex < 0 || AIndex < 0) return;
  TScriptItem& item = Profile()->Macros.List[AMacroIndex].Script.List[AIndex];
  item.Enabled = !item.Enabled;
  LinesChanged();
}

bool TScriptOperations::CanEditCommand(const TCommandRecord& ARecord) {
  using enum TcmtCommandType;
  // Kinds with an editor; every other kind, including hat press and release lines, returns false.
  switch (ARecord.Typex) {
    case cmtPause: case cmtJoyButtonDown: case cmtJoyButtonUp: case cmtAxisCurveGroup: case cmtPlaySound:
    case cmtKeyboardText: case cmtKeyboardDown: case cmtKeyboardUp: case cmtRunFile: case cmtRepeatStart:
    case cmtMacroSync: case cmtMacroAsync: case cmtSendUDP: case cmtMouseMoveAbs: case cmtMouseMoveRel:
    case cmtComment: case cmtProfile: case cmtKeyboardDrvText:
      return true;
    default:
      return false;
  }
}

bool TScriptOperations::CanEditLine(const QString& ALine) {
  TCommandRecord record;
  // A line that does not parse is not editable.
  return TcmtCommandParser::ParseCommandToRec(ALine, record) && CanEditCommand(record);
}

namespace {
bool InRange(const QString& AText, int AMin, int AMax) {
  bool ok = false;
  // Surrounding spaces are trimmed, so " 250 " passes as a pause; "1" fails as a repeat because
  // the minimum is 2.
  const int value = AText.trimmed().toInt(&ok);
  return ok && value >= AMin && value <= AMax;
}
}  // namespace

bool TScriptOperations::IsValidPause(const QString& AText) { return InRange(AText, 0, 999999); }
bool TScriptOperations::IsValidRepeat(const QString& AText) { return InRange(AText, 2, 999999); }

TCommandRecord TScriptOperations::ButtonRecord(bool ADown, int AButton) {
  TCommandRecord record;
  record.Typex = ADown ? TcmtCommandType::cmtJoyButtonDown : TcmtCommandType::cmtJoyButtonUp;
  record.ButtonNum = AButton;
  return record;
}

TCommandRecord TScriptOperations::HatRecord(bool ADown, int AHat) {
  TCommandRecord record;
  record.Typex = ADown ? TcmtCommandType::cmtJoyHatDown : TcmtCommandType::cmtJoyHatUp;
  record.HatNum = AHat;
  return record;
}

QList<TCommandRecord> TScriptOperations::DownUpRecords(const TCommandRecord& APress, int ADownDelay) {
  TCommandRecord pause;
  pause.Typex = TcmtCommandType::cmtPause;
  pause.PauseMS = ADownDelay;
  TCommandRecord release = APress;
  // The release keeps the press's button or hat number and only switches the type; any press other
  // than a hat press becomes a button release.
  release.Typex = APress.Typex == TcmtCommandType::cmtJoyHatDown ? TcmtCommandType::cmtJoyHatUp : TcmtCommandType::cmtJoyButtonUp;
  return {APress, pause, release};
}

QString TScriptOperations::ButtonLine(bool ADown, int AButton) { return ComposeCommandLine(ButtonRecord(ADown, AButton)); }

QStringList TScriptOperations::ButtonDownUpLines(int AButton, int ADownDelay) {
  QStringList lines;
  // For example ButtonDownUpLines(3, 50) gives three composed lines: button 3 down, a 50 ms pause,
  // button 3 up.
  for (const TCommandRecord& record : DownUpRecords(ButtonRecord(true, AButton), ADownDelay)) lines << ComposeCommandLine(record);
  return lines;
}

QString TScriptOperations::HatLine(bool ADown, int AHat) { return ComposeCommandLine(HatRecord(ADown, AHat)); }

QStringList TScriptOperations::HatDownUpLines(int AHat, int ADownDelay) {
  QStringList lines;
  for (const TCommandRecord& record : DownUpRecords(HatRecord(true, AHat), ADownDelay)) lines << ComposeCommandLine(record);
  return lines;
}
