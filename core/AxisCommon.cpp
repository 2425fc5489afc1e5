/*
 * Names the nine axes and builds TDeviceAxisGroup, whose nine axis entries sit in a fixed array
 * while 128 buttons and eight hats live in keyed lists that only the constructor fills. Copying
 * relies on that fixed layout: the keyed lists are move-only, so copy construction first builds
 * the full set of entries and assignment then overwrites keys and objects index by index.
 * CopyOutputSources walks the same indices to carry only the bindings from one group to another.
 */
#include "core/AxisCommon.h"

namespace {
const char* const AxisNames[] = {"Tx", "Ty", "Tz", "Rx", "Ry", "Rz", "Slider", "Dial", "Wheel"};
const char* const HatTitles[] = {"H000=", "H045=", "H090=", "H135=", "H180=", "H225=", "H270=", "H315="};
}  // namespace

QString AxisName(TAxisID AID, const QString& AOtherwise) {
  const int i = static_cast<int>(AID);
  // Only the nine axis ordinals have a name; aidHat, aidButton and aidNone give AOtherwise.
  return i >= 0 && i < 9 ? QLatin1String(AxisNames[i]) : AOtherwise;
}

std::optional<TAxisID> AxisFromOrdinal(int AOrdinal) {
  // aidNone is ordinal 11, so 0..11 pass and -1 or 12 give nullopt.
  if (AOrdinal < 0 || AOrdinal > static_cast<int>(TAxisID::aidNone)) return std::nullopt;
  return static_cast<TAxisID>(AOrdinal);
}

TDeviceAxisGroup::TDeviceAxisGroup() {
  for (int i = 0; i < AxisCount; ++i) {
    TAxisVals& axis = FAxes[i];
    // Reassigning resets every field to its default before the values below are set.
    axis = TAxisVals(static_cast<TAxisID>(i));
    axis.Enabled = true;
    axis.Visible = true;
    axis.Min = -100;
    axis.Max = 100;
    axis.Title = QLatin1String(AxisNames[i]);
  }
  for (int i = 0; i < ButtonCount; ++i) {
    auto button = std::make_unique<TAxisVals>(TAxisID::aidButton);
    // Width 2 is a minimum: 0 gives "B00", 9 gives "B09", 127 gives "B127"; ButtonNum is one
    // higher, so "B00" carries 1.
    button->Title = QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0'));
    button->Enabled = true;
    button->ButtonNum = i + 1;
    button->IsButton = true;
    const QString title = button->Title;
    FButtonList.Add(title, std::move(button));
  }
  for (int i = 0; i < HatCount; ++i) {
    auto hat = std::make_unique<TAxisVals>(TAxisID::aidHat);
    hat->Title = QLatin1String(HatTitles[i]);
    hat->Enabled = true;
    hat->HatNum = i;
    hat->IsHat = true;
    const QString title = hat->Title;
    FHatList.Add(title, std::move(hat));
  }
}

// Delegating first gives this group its 128 buttons and eight hats, which the assignment then
// overwrites in place.
TDeviceAxisGroup::TDeviceAxisGroup(const TDeviceAxisGroup& AOther) : TDeviceAxisGroup() { *this = AOther; }

TDeviceAxisGroup& TDeviceAxisGroup::operator=(const TDeviceAxisGroup& AOther) {
  if (this == &AOther) return *this;
  FAxes = AOther.FAxes;
  // Copies by index, relying on both groups holding exactly ButtonCount and HatCount entries.
  for (int i = 0; i < ButtonCount; ++i) {
    FButtonList.SetKey(i, AOther.FButtonList.Key(i));
    FButtonList[i] = AOther.FButtonList[i];
  }
  for (int i = 0; i < HatCount; ++i) {
    FHatList.SetKey(i, AOther.FHatList.Key(i));
    FHatList[i] = AOther.FHatList[i];
  }
  Buttons = AOther.Buttons;
  Hat = AOther.Hat;
  return *this;
}

bool TDeviceAxisGroup::operator==(const TDeviceAxisGroup& AOther) const {
  return FAxes == AOther.FAxes && FButtonList == AOther.FButtonList && FHatList == AOther.FHatList &&
         Buttons == AOther.Buttons && Hat == AOther.Hat;
}

TAxisVals* TDeviceAxisGroup::Axis(TAxisID AID) {
  const int i = static_cast<int>(AID);
  return i >= 0 && i < AxisCount ? &FAxes[i] : nullptr;
}

const TAxisVals* TDeviceAxisGroup::Axis(TAxisID AID) const {
  const int i = static_cast<int>(AID);
  return i >= 0 && i < AxisCount ? &FAxes[i] : nullptr;
}

void TDeviceAxisGroup::SetAxisTitleByID(TAxisID ADestAxis, const QString& ASourceKey, const QString& ASourceDevice,
                                        TAxisID ASourceID) {
  TAxisVals* axis = Axis(ADestAxis);
  if (axis == nullptr) return;
  axis->Title = ASourceKey;
  axis->SourceKey = ASourceKey;
  axis->SourceDevice = ASourceDevice;
  axis->SourceID = ASourceID;
}

void CopyOutputSources(const TDeviceAxisGroup& ASource, TDeviceAxisGroup& ADest) {
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    const auto id = static_cast<TAxisID>(i);
    // i stays in 0..8, so Axis returns an entry on every pass.
    TAxisVals& dest = *ADest.Axis(id);
    const TAxisVals& source = *ASource.Axis(id);
    dest.Title = source.Title;
    dest.SourceKey = source.SourceKey;
    dest.SourceID = source.SourceID;
    dest.SourceDevice = source.SourceDevice;
  }
  auto& buttons = ADest.ButtonList();
  // ADest's count also indexes ASource; both hold ButtonCount entries because entries are never
  // added or removed after construction.
  for (int i = 0; i < buttons.Count(); ++i) {
    const TAxisVals& source = ASource.ButtonList()[i];
    buttons[i].ButtonSourceNum = source.ButtonSourceNum;
    buttons[i].SourceKey = source.SourceKey;
    buttons[i].SourceDevice = source.SourceDevice;
  }
  auto& hats = ADest.HatList();
  for (int i = 0; i < hats.Count(); ++i) {
    const TAxisVals& source = ASource.HatList()[i];
    hats[i].HatSourceNum = source.HatSourceNum;
    hats[i].SourceKey = source.SourceKey;
    hats[i].SourceDevice = source.SourceDevice;
  }
}
