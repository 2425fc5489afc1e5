/*
 * Implements the profile model declared alongside: curve groups filled from fixed axis name
 * tables, keyed lists of macros holding triggers and script lines, and editing calls that ignore
 * negative indices. Macros and curve groups are keyed by their own Name, so a rename must change
 * key and Name together. TriggerSummary is derived from Macros and is only correct after
 * PopulateTriggerSummary has run since the last macro change. The remaining queries scan Macros,
 * Devices and CurveGroups without changing them.
 */
#include "core/SKWProfile.h"

namespace {

const char* const DxWareCurveAxes[] = {"TX", "TY", "TZ", "RX", "RY", "RZ"};
// CurveAxes is indexed by the numeric TAxisID value, so its order must follow the enum from 0 up
// to aidWheel.
const char* const CurveAxes[] = {"TX", "TY", "TZ", "RX", "RY", "RZ", "Slider", "Dial", "Wheel"};

void AddCurve(TCurveGroup& AGroup, const QString& AAxis, TCurveAlignment AAlignment) {
  // Each curve starts enabled, analog and not inverted, with zero dead zone and trim and no
  // digital characters, and is keyed by its axis name.
  AGroup.Curves.Add(AAxis, std::make_unique<TCurve>(AAxis, QString(), QString(), false, true, false, 0, 0, AAlignment));
}

// The integer value of the last three characters of AField; nullopt when they are not a number.
std::optional<int> LastThreeAsNumber(const QString& AField) {
  bool ok = false;
  // Only the last three characters are parsed: "Button012" gives 12, while "Btn7" yields "tn7",
  // which fails and gives nullopt.
  const int value = AField.right(3).toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

TCurve::TCurve(QString AAxis, QString ADigital_Char_Pos, QString ADigital_Char_Neg, bool AInvert, bool AEnabled,
               bool ADigital, int ADeadZone, int ATrim, TCurveAlignment AAlignment)
    : Axis(std::move(AAxis)),
      Invert(AInvert),
      Enabled(AEnabled),
      DeadZone(ADeadZone),
      Trim(ATrim),
      Digital(ADigital),
      Digital_Char_Pos(std::move(ADigital_Char_Pos)),
      Digital_Char_Neg(std::move(ADigital_Char_Neg)),
      Alignment(AAlignment) {
  // Matches the default constructor, so every new curve starts with all 21 points at 1.0.
  ControlPoints.fill(1.0f);
}

TCurveGroup::TCurveGroup(QString AName, TCurveType AType) : Name(std::move(AName)) {
  // The six 3D mouse axes always come first, so their positions are the same in both group types.
  for (const char* axis : DxWareCurveAxes) AddCurve(*this, QLatin1String(axis), TCurveAlignment::caCenter);
  if (AType == TCurveType::ctDevice)
    for (const char* axis : {"Slider", "Dial", "Wheel"}) AddCurve(*this, QLatin1String(axis), TCurveAlignment::caRight);
}

TCurveGroup::TCurveGroup(QString AName, const std::vector<TExistingAxisItem>& AList) : Name(std::move(AName)) {
  for (const TExistingAxisItem& item : AList) {
    const int id = static_cast<int>(item.SourceID);
    // Sources outside 0..aidWheel are skipped, which also keeps CurveAxes[id] in range.
    if (id >= 0 && id <= static_cast<int>(TAxisID::aidWheel))
      AddCurve(*this, QLatin1String(CurveAxes[id]), TCurveAlignment::caCenter);
  }
}

namespace {

// Delete and Rename of a list whose entries carry their key as Name; negative
// indices are ignored.
template <typename ValueT>
void DeleteNamed(TKeyedList<ValueT>& AList, int AIndex) {
  if (AIndex >= 0) AList.Delete(AIndex);
}

template <typename ValueT>
void RenameNamed(TKeyedList<ValueT>& AList, int AIndex, const QString& ANewName) {
  if (AIndex < 0) return;
  AList.SetKey(AIndex, ANewName);
  // The key and Name are kept in step, so a lookup by key finds an entry whose Name matches.
  AList[AIndex].Name = ANewName;
}

}  // namespace

void TCurveGroups::Delete(int AIndex) { DeleteNamed(List, AIndex); }
void TCurveGroups::Rename(int AIndex, const QString& ANewName) { RenameNamed(List, AIndex, ANewName); }

void TCurveGroups::Duplicate(const QString& ANewName, int ACopyFromIndex, TCurveType AType,
                             const std::vector<TExistingAxisItem>& AList) {
  // A ctDxWare group ignores AList, and a ctDevice group is built only from AList.
  auto group = AType == TCurveType::ctDxWare ? std::make_unique<TCurveGroup>(ANewName, TCurveType::ctDxWare)
                                             : std::make_unique<TCurveGroup>(ANewName, AList);
  if (ACopyFromIndex >= 0) {
    const TCurveGroup& source = List[ACopyFromIndex];
    // Paired by position; curves the source lacks keep their defaults.
    const int count = std::min(group->Curves.Count(), source.Curves.Count());
    // CopyTo also overwrites Axis, so when the two groups order their axes differently, the copied
    // curve takes the source's axis name while its key in Curves stays the new group's.
    for (int i = 0; i < count; ++i) source.Curves[i].CopyTo(group->Curves[i]);
  }
  List.Add(ANewName, std::move(group));
}

void TScript::GetCommandList(bool AEnabledOnly, QStringList& ACommandList) const {
  // Cleared first, so ACommandList holds only this script's commands.
  ACommandList.clear();
  for (int i = 0; i < List.Count(); ++i)
    if (!AEnabledOnly || List[i].Enabled) ACommandList << List[i].Command;
}

void TMacros::Delete(int AIndex) { DeleteNamed(List, AIndex); }
void TMacros::Rename(int AIndex, const QString& ANewName) { RenameNamed(List, AIndex, ANewName); }

void TMacros::Duplicate(const QString& ANewName, int ACopyFromIndex) {
  // Unlike Delete and Rename, there is no guard here, so ACopyFromIndex must be a valid index.
  const TMacro& source = List[ACopyFromIndex];
  auto copy = std::make_unique<TMacro>();
  copy->Name = ANewName;
  copy->Enabled = source.Enabled;
  for (int i = 0; i < source.Triggers.List.Count(); ++i)
    copy->Triggers.List.Add(QString(), std::make_unique<TTrigger>(source.Triggers.List[i]));
  for (int i = 0; i < source.Script.List.Count(); ++i)
    copy->Script.List.Add(QString(), std::make_unique<TScriptItem>(source.Script.List[i]));
  List.Add(ANewName, std::move(copy));
}

TSKWProfile::TSKWProfile(QString AName, bool ADxWareAsDefault) : Name(std::move(AName)), DxWareAsDefault(ADxWareAsDefault) {
  // Output axes are bound at construction only when the profile uses the 3D mouse by default.
  if (ADxWareAsDefault) BindOutputAxesToDxWare();
}

void TSKWProfile::BindOutputAxesToDxWare() {
  for (int i = 0; i <= static_cast<int>(TAxisID::aidRz); ++i) {
    const auto id = static_cast<TAxisID>(i);
    OutputAxisGroup.SetAxisTitleByID(id, QStringLiteral("[DxWare].") + AxisName(id), QStringLiteral("[DxWare]"), id);
  }
}

int TSKWProfile::AddMacro(const QString& AName, bool AEnabled) {
  auto macro = std::make_unique<TMacro>();
  macro->Name = AName;
  macro->Enabled = AEnabled;
  // Returns the index Add reports, which callers pass to AddTrigger and AddScriptItem.
  return Macros.List.Add(AName, std::move(macro));
}

void TSKWProfile::AddTrigger(int AMacroIndex, const QString& ASource, const QString& AData, bool AEnabled) {
  // A negative index means nothing is selected, and the call then does nothing.
  if (AMacroIndex < 0) return;
  Macros.List[AMacroIndex].Triggers.List.Add(QString(), std::make_unique<TTrigger>(TTrigger{AEnabled, ASource, AData}));
}

void TSKWProfile::EditTrigger(int AMacroIndex, int ATriggerIndex, const QString& ASource, const QString& AData,
                              bool AEnabled) {
  if (AMacroIndex < 0 || ATriggerIndex < 0) return;
  Macros.List[AMacroIndex].Triggers.List[ATriggerIndex] = TTrigger{AEnabled, ASource, AData};
}

void TSKWProfile::DeleteTrigger(int AMacroIndex, int ATriggerIndex) {
  if (AMacroIndex < 0 || ATriggerIndex < 0) return;
  Macros.List[AMacroIndex].Triggers.List.Delete(ATriggerIndex);
}

void TSKWProfile::AddScriptItem(int AMacroIndex, int AScriptIndex, const QString& ACommand, bool AEnabled) {
  if (AMacroIndex < 0) return;
  auto& lines = Macros.List[AMacroIndex].Script.List;
  auto item = std::make_unique<TScriptItem>(TScriptItem{AEnabled, ACommand});
  // AScriptIndex is the line to insert after. With 3 lines, 0 inserts at position 1, while 2 or -1
  // appends at position 3.
  if (AScriptIndex == -1 || AScriptIndex == lines.Count() - 1) {
    lines.Add(QString(), std::move(item));
  } else {
    lines.Insert(AScriptIndex + 1, QString(), std::move(item));
  }
}

void TSKWProfile::EditScriptItem(int AMacroIndex, int AScriptIndex, const QString& ACommand, bool AEnabled) {
  if (AMacroIndex < 0 || AScriptIndex < 0) return;
  Macros.List[AMacroIndex].Script.List[AScriptIndex] = TScriptItem{AEnabled, ACommand};
}

void TSKWProfile::DeleteScriptItem(int AMacroIndex, int AScriptIndex) {
  if (AMacroIndex < 0 || AScriptIndex < 0) return;
  Macros.List[AMacroIndex].Script.List.Delete(AScriptIndex);
}

bool TSKWProfile::FindMacroByTrigger(const QString& ASource, const QString& AData, int& AMacroIndex,
                                     QString& AMacroName) const {
  bool found = false;
  for (int m = 0; m < Macros.List.Count(); ++m) {
    const TMacro& macro = Macros.List[m];
    if (!macro.Enabled) continue;
    for (int t = 0; t < macro.Triggers.List.Count(); ++t) {
      const TTrigger& trigger = macro.Triggers.List[t];
      // Only the stored strings are lower-cased, so callers must pass lower-case arguments. The
      // break leaves only the trigger loop, so later macros can still overwrite the result.
      if (trigger.Enabled && trigger.Source.toLower() == ASource && trigger.Data.toLower() == AData) {
        AMacroIndex = m;
        AMacroName = macro.Name;
        found = true;
        break;
      }
    }
  }
  return found;
}

TOutputUsers TSKWProfile::MacrosUsingOutputs() const {
  TOutputUsers users;
  const QString buttonDown = QStringLiteral("OUTPUT_JOY_BUTTON_DOWN"), hatDown = QStringLiteral("OUTPUT_JOY_HAT_DOWN");
  for (int m = 0; m < Macros.List.Count(); ++m) {
    const TMacro& macro = Macros.List[m];
    for (int i = 0; i < macro.Script.List.Count(); ++i) {
      const QString& command = macro.Script.List[i].Command;
      if (!command.startsWith(QLatin1String("OUTPUT_JOY_"))) continue;
      // Fields are separated by character 1. Field 0 is the command name, and field 1 ends in the
      // output number.
      const QStringList fields = command.split(QChar(1));
      if (fields.size() < 2) continue;
      // Only button-down and hat-down lines count. Disabled macros and lines are included.
      QHash<int, QString>* byDest = fields[0] == buttonDown ? &users.Buttons : fields[0] == hatDown ? &users.Hats : nullptr;
      // A line whose field does not end in a number names no button or hat.
      const std::optional<int> dest = LastThreeAsNumber(fields[1]);
      if (byDest == nullptr || !dest) continue;
      QString& text = (*byDest)[*dest];
      if (text.isEmpty()) text = QStringLiteral("Macros: ");
      // For example, "OUTPUT_JOY_BUTTON_DOWN", char 1, "Button005" in macro Fire gives Buttons[5]
      // = "Macros: [Fire]". A second such line in Fire makes it "Macros: [Fire][Fire]".
      text += QLatin1Char('[') + macro.Name + QLatin1Char(']');
    }
  }
  return users;
}

void TSKWProfile::GetVoiceTriggers(QStringList& AList, const QString& APrefix) const {
  for (int m = 0; m < Macros.List.Count(); ++m) {
    const auto& triggers = Macros.List[m].Triggers.List;
    for (int t = 0; t < triggers.Count(); ++t)
      if (triggers[t].Source.toLower() == QStringLiteral("voice")) AList << APrefix + triggers[t].Data.toLower();
  }
}

void TSKWProfile::PopulateTriggerSummary() {
  // Rebuilt from scratch with one entry per trigger, keyed by macro name, so a macro with several
  // triggers gives several entries under the same key. MacroIndex is the position in Macros.List
  // at the time of the call.
  TriggerSummary.Clear();
  for (int m = 0; m < Macros.List.Count(); ++m) {
    const TMacro& macro = Macros.List[m];
    for (int t = 0; t < macro.Triggers.List.Count(); ++t) {
      const TTrigger& trigger = macro.Triggers.List[t];
      TriggerSummary.Add(macro.Name, std::make_unique<TTriggerSummaryItem>(
                                         TTriggerSummaryItem{trigger.Source, macro.Name, trigger.Data, m}));
    }
  }
}

int TSKWProfile::AddDevice(const QString& AName) {
  auto device = std::make_unique<TInputDevice>();
  device->Name = AName;
  return Devices.List.Add(AName, std::move(device));
}

void TSKWProfile::RemoveDevice(const QString& AName) {
  // An unknown name does nothing.
  const int index = Devices.List.IndexOf(AName);
  if (index >= 0) Devices.List.Delete(index);
}

void TSKWProfile::ApplyOutputAxisGroup(const TDeviceAxisGroup& AAxisGroup) {
  CopyOutputSources(AAxisGroup, OutputAxisGroup);
}

QStringList TSKWProfile::AllCurveGroups() const {
  // Only the keys of this list are read; the int values carry nothing.
  TSortedKeyedList<int> names;
  for (int g = 0; g < CurveGroups.List.Count(); ++g)
    names.Add(QStringLiteral("[DxWare].") + CurveGroups.List[g].Name, std::make_unique<int>(0));
  for (int d = 0; d < Devices.List.Count(); ++d) {
    const TInputDevice& device = Devices.List[d];
    for (int g = 0; g < device.CurveGroups.List.Count(); ++g)
      names.Add(QLatin1Char('[') + device.Name + QStringLiteral("].") + device.CurveGroups.List[g].Name,
                std::make_unique<int>(0));
  }
  QStringList result;
  for (int i = 0; i < names.Count(); ++i) result << names.Key(i);
  return result;
}

bool TSKWProfile::SameContent(const TSKWProfile& AOther) const {
  // DxWareAsDefault and CurveGroups.CurrentIndex are not compared, because the group lists compare
  // only their List members.
  return Name == AOther.Name && TargetApp == AOther.TargetApp && TargetDelay == AOther.TargetDelay &&
         Version == AOther.Version && Macros == AOther.Macros && CurveGroups == AOther.CurveGroups &&
         Notes == AOther.Notes && Devices == AOther.Devices && OutputAxisGroup == AOther.OutputAxisGroup;
}
