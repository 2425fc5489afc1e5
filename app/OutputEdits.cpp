/*
 * Edits the sources of the output group's axes, buttons and hats, and builds the binding macros as
 * text. The free functions work on any TDeviceAxisGroup they are given. Each TOutputEdits method
 * copies the engine's output group, runs one of those functions on the copy through Edit, and
 * hands the result to the engine in one step. A binding macro is a run of lines: each line is a
 * command word with fields separated by F1 and is closed by F2. Bind does not run the macro
 * itself; it goes through the voice commands with the configured phrase.
 */
#include "app/OutputEdits.h"

#include "app/Engine.h"
#include "core/ScriptCommand.h"
#include "core/SKWProfile.h"

#include <algorithm>

namespace {

// Separates a command from its fields, and the fields from each other, inside one macro line, as
// in "PAUSE", F1, "1000".
const QChar F1(1);
// Closes each macro line, so a script is a run of such lines.
const QChar F2 = ScriptLineSeparator;
// Each step moves the swept axis by SweepStride, giving the value 16384 + 512 * k for k from 0 to
// 32. Upwards, k = 32 gives 32768, which AxisAllLine clamps to 32767; downwards, k = 32 gives
// exactly 0.
constexpr int SweepSteps = 32;  // 33 step values from the centre to one end
constexpr int SweepStride = 512;

// Three digits with leading zeros: 1 gives "B001" and 128 gives "B128".
QString ButtonName(int ANumber) { return QStringLiteral("B%1").arg(ANumber, 3, 10, QLatin1Char('0')); }

bool IsAxis(TAxisID AID) { return static_cast<int>(AID) <= static_cast<int>(TAxisID::aidWheel); }

// AWords is taken by value, so only this line's copy has the swept axis replaced. Every AXIS_ALL
// line carries all nine words, the others as given.
QString AxisAllLine(std::array<std::uint16_t, 9> AWords, int AAxis, int AValue) {
  AWords[AAxis] = static_cast<std::uint16_t>(std::clamp(AValue, 0, 32767));
  QString line = QStringLiteral("AXIS_ALL");
  for (std::uint16_t word : AWords) line += F1 + QString::number(word);
  return line + F2;
}

// One sweep of axis AAxis: out from the centre to the end of ADirection
// (-1 low, +1 high), or back from there to the centre.
QString Sweep(const std::array<std::uint16_t, 9>& AMerged, int AAxis, int ADirection, bool ABack) {
  QString lines;
  for (int i = 0; i <= SweepSteps; ++i) {
    // Going back, k counts down, so the return sweep retraces the outbound values in reverse and
    // ends on the centre value.
    const int k = ABack ? SweepSteps - i : i;
    lines += AxisAllLine(AMerged, AAxis, 16384 + ADirection * SweepStride * k);
  }
  return lines;
}

QString PauseLine() { return QStringLiteral("PAUSE") + F1 + QStringLiteral("1000") + F2; }

}  // namespace

// A button or hat number out of range gives nullptr and never indexes the lists.
TAxisVals* OutputEntryOf(TDeviceAxisGroup& AGroup, const TAxisVals& AItem) {
  if (IsAxis(AItem.ID)) return AGroup.Axis(AItem.ID);
  if (AItem.ID == TAxisID::aidButton && AItem.ButtonNum >= 0 && AItem.ButtonNum < TDeviceAxisGroup::ButtonCount)
    return &AGroup.ButtonList()[AItem.ButtonNum];
  if (AItem.ID == TAxisID::aidHat && AItem.HatNum >= 0 && AItem.HatNum < TDeviceAxisGroup::HatCount)
    return &AGroup.HatList()[AItem.HatNum];
  return nullptr;
}

// The 3D mouse entries come first, ids 0 up to aidRz in enum order, and each has SourceID equal to
// its own id.
std::vector<TExistingAxisItem> ExistingAxisList(const std::vector<TExistingAxisItem>& AJoystickAxes) {
  std::vector<TExistingAxisItem> list;
  for (int i = 0; i <= static_cast<int>(TAxisID::aidRz); ++i) {
    const auto id = static_cast<TAxisID>(i);
    TExistingAxisItem item(id);
    item.Title = QStringLiteral("[DxWare].") + AxisName(id);
    item.SourceDevice = QStringLiteral("[DxWare]");
    item.SourceID = id;
    list.push_back(item);
  }
  list.insert(list.end(), AJoystickAxes.begin(), AJoystickAxes.end());
  return list;
}

// Binding also writes AAxis into the source item's DestID, so the caller's list entry records
// which output took it.
void SetAxisSource(TDeviceAxisGroup& AGroup, TAxisID AAxis, TExistingAxisItem* ASource) {
  TAxisVals* axis = AGroup.Axis(AAxis);
  if (axis == nullptr) return;
  if (ASource == nullptr) {
    // The display shows the title: it goes with the source.
    axis->Title.clear();
    axis->SourceKey.clear();
    axis->SourceDevice.clear();
    return;
  }
  ASource->DestID = AAxis;
  AGroup.SetAxisTitleByID(AAxis, ASource->Title, ASource->SourceDevice, ASource->SourceID);
}

void SetButtonSource(TAxisVals& AEntry, const std::optional<QString>& AText) {
  // Buttons and hats keep their source number in different fields; the reference lets one path
  // serve both.
  int& number = AEntry.IsHat ? AEntry.HatSourceNum : AEntry.ButtonSourceNum;
  if (!AText || AText->isEmpty()) {
    // -1 marks an unbound entry; OutputItemTitle tests for it.
    number = -1;
    AEntry.SourceKey.clear();
    AEntry.SourceDevice.clear();
    return;
  }
  const QString& text = *AText;
  AEntry.SourceKey = text;
  if (text.startsWith(QStringLiteral("[DxWare]"))) {
    number = 0;
    AEntry.SourceDevice = QStringLiteral("[DxWare]");
    return;
  }
  bool ok = false;
  // Example: "[Pad].B05" gives number 5 and device "[Pad]", with ".B05" dropped. A text shorter
  // than four characters gives an empty device through the max with 0.
  const int parsed = text.right(2).toInt(&ok);
  number = ok ? parsed : 0;  // a name that does not end in a number still binds
  AEntry.SourceDevice = text.left(std::max(0, int(text.size()) - 4));
}

void ClearSource(TDeviceAxisGroup& AGroup, const TAxisVals& AItem) {
  TAxisVals* entry = OutputEntryOf(AGroup, AItem);
  if (entry == nullptr) return;
  // Axes go through SetAxisSource so that their title is cleared too; buttons and hats only lose
  // their source.
  if (IsAxis(AItem.ID))
    SetAxisSource(AGroup, AItem.ID, nullptr);
  else
    SetButtonSource(*entry, std::nullopt);
}

void ClearAllSources(TDeviceAxisGroup& AGroup) {
  // Every id from 0 to AxisCount - 1 is cleared as an axis; SetAxisSource skips any id whose Axis
  // lookup gives nullptr.
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) SetAxisSource(AGroup, static_cast<TAxisID>(i), nullptr);
  for (int i = 0; i < TDeviceAxisGroup::ButtonCount; ++i) SetButtonSource(AGroup.ButtonList()[i], std::nullopt);
  for (int i = 0; i < TDeviceAxisGroup::HatCount; ++i) SetButtonSource(AGroup.HatList()[i], std::nullopt);
}

QString OutputItemTitle(const TAxisVals& AEntry, const TOutputUsers* AUsers) {
  const bool hat = AEntry.IsHat;
  const QString name = hat ? HatPositionName(AEntry.HatNum) : ButtonName(AEntry.ButtonNum);
  // A bound entry shows its source key. An unbound one shows its users when AUsers is given, and
  // otherwise only the name and "=".
  if ((hat ? AEntry.HatSourceNum : AEntry.ButtonSourceNum) != -1) return name + QLatin1Char('=') + AEntry.SourceKey;
  if (AUsers == nullptr) return name + QLatin1Char('=');
  return name + QLatin1Char('=') + (hat ? AUsers->Hats.value(AEntry.HatNum) : AUsers->Buttons.value(AEntry.ButtonNum));
}

std::optional<TBindScript> ButtonOrHatBindScript(const TAxisVals& AItem) {
  QString down, up, what, name;
  if (AItem.ID == TAxisID::aidButton && AItem.ButtonNum >= 0 && AItem.ButtonNum < TDeviceAxisGroup::ButtonCount) {
    // Display item k names output button k + 1, so item 0 becomes "B001".
    name = ButtonName(AItem.ButtonNum + 1);
    down = QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + name;
    up = QStringLiteral("OUTPUT_JOY_BUTTON_UP") + F1 + name;
    what = QStringLiteral("Binding selected output button: ");
  } else if (AItem.ID == TAxisID::aidHat && AItem.HatNum >= 0 && AItem.HatNum < TDeviceAxisGroup::HatCount) {
    name = HatPositionName(AItem.HatNum);
    down = QStringLiteral("OUTPUT_JOY_HAT_DOWN") + F1 + QString::number(AItem.HatNum);
    up = QStringLiteral("OUTPUT_JOY_HAT_UP") + F1 + QString::number(AItem.HatNum);
    what = QStringLiteral("Binding selected output hat: ");
  } else {
    return std::nullopt;
  }
  // Example for item 0: OUTPUT_JOY_BUTTON_DOWN B001, then PAUSE 300, then OUTPUT_JOY_BUTTON_UP
  // B001, with no separator after the last line.
  return TBindScript{down + F2 + QStringLiteral("PAUSE") + F1 + QStringLiteral("300") + F2 + up, what + name};
}

std::optional<TBindScript> AxisBindScript(const TAxisVals& AItem, TBindSide ASide,
                                          const std::array<std::uint16_t, 9>& AMerged) {
  if (!IsAxis(AItem.ID)) return std::nullopt;
  const int axis = static_cast<int>(AItem.ID);
  QString script = QStringLiteral("LOCK") + F2;
  QString side;
  // bsBoth passes both tests, so it sweeps the low side first and then the high side: 2 x (33 + 1
  // + 33) = 134 lines between LOCK and UNLOCK.
  if (ASide != TBindSide::bsRight) script += Sweep(AMerged, axis, -1, false) + PauseLine() + Sweep(AMerged, axis, -1, true);
  if (ASide != TBindSide::bsLeft) script += Sweep(AMerged, axis, +1, false) + PauseLine() + Sweep(AMerged, axis, +1, true);
  switch (ASide) {
    case TBindSide::bsLeft: side = QStringLiteral("left"); break;
    case TBindSide::bsRight: side = QStringLiteral("right"); break;
    case TBindSide::bsBoth: side = QStringLiteral("both"); break;
  }
  script += QStringLiteral("UNLOCK");
  return TBindScript{script, QStringLiteral("Binding selected output axis ") + side + QStringLiteral(": ") + AItem.Title};
}

// ---------------------------------------------------------------- on the engine

template <typename FnT>
void TOutputEdits::Edit(FnT AEdit) {
  // The edit works on a copy of the engine's group; nothing changes until ApplyOutputSources
  // receives the edited copy.
  TDeviceAxisGroup group = FEngine.OutputAxisGroup();
  AEdit(group);
  FEngine.ApplyOutputSources(group);
}

void TOutputEdits::SetAxisSource(TAxisID AAxis, TExistingAxisItem* ASource) {
  Edit([&](TDeviceAxisGroup& AGroup) { ::SetAxisSource(AGroup, AAxis, ASource); });
}

void TOutputEdits::SetButtonSource(const TAxisVals& AItem, const std::optional<QString>& AText) {
  // Axis items are ignored here; axes go through SetAxisSource with an axis id.
  if (IsAxis(AItem.ID)) return;
  Edit([&](TDeviceAxisGroup& AGroup) {
    if (TAxisVals* entry = OutputEntryOf(AGroup, AItem)) ::SetButtonSource(*entry, AText);
  });
}

void TOutputEdits::ClearSource(const TAxisVals& AItem) {
  Edit([&](TDeviceAxisGroup& AGroup) { ::ClearSource(AGroup, AItem); });
}

void TOutputEdits::ClearAllSources() {
  Edit([](TDeviceAxisGroup& AGroup) { ::ClearAllSources(AGroup); });
}

TOutcome TOutputEdits::BindingRefused() {
  return TOutcome::Told(QStringLiteral("Binding"), {QStringLiteral("You must set and enable the profile target app first.")});
}

TOutcome TOutputEdits::Bind(const TAxisVals& AItem, std::optional<TBindSide> ASide) {
  const std::optional<TBindScript> script =
      ASide ? AxisBindScript(AItem, *ASide, FEngine.OutputMapping().Merge()) : ButtonOrHatBindScript(AItem);
  if (!script) return TOutcome::Done();
  // The binding keystrokes must reach the game, never whatever window has the focus.
  const TSKWProfile* profile = FEngine.Profiles().Current();
  // A target app made only of blanks counts as none.
  if (!FEngine.Settings().ProfileTargetsEnabled || profile == nullptr || profile->TargetApp.trimmed().isEmpty())
    return BindingRefused();
  // Through the voice commands with the phrase of the action, as if spoken
  // without the prefix: muting voice stops the binding actions too.
  const bwkTSettings& s = FEngine.Settings();
  const QString& phrase = !ASide                        ? s.BindSelectedOutputButton
                          : *ASide == TBindSide::bsLeft  ? s.BindSelectedOutputAxisLeft
                          : *ASide == TBindSide::bsRight ? s.BindSelectedOutputAxisRight
                                                         : s.BindSelectedOutputAxisBoth;
  // AItem is handed to the voice commands along with the phrase chosen by ASide.
  FEngine.VoiceCommands().Recognition(phrase, false, AItem);
  return TOutcome::Done();
}
