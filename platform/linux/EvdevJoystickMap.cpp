/*
 * Turns the facts the back-end reads from an evdev node into a game controller: it scales the axes
 * onto symmetric ranges, reduces the two hat axes to one direction, orders the button codes and
 * decides whether a node counts as a controller. MakeLayout builds a TEvdevLayout from the
 * capabilities. TEvdevJoystickState takes that layout, receives raw events through Apply and turns
 * them into values and buttons at each EndFrame, reporting what changed since the previous frame.
 * The identity helpers choose the product and vendor strings and filter out the program's own
 * devices.
 */
#include "platform/linux/EvdevJoystickMap.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdlib>

// The header declares these counts without including the kernel header, so this check ties them to
// the real values.
static_assert(EvdevAbsCount == ABS_CNT && EvdevKeyCount == KEY_CNT);

const std::array<std::uint16_t, JoystickAxisCount> EvdevAxisCodes{ABS_X,  ABS_Y,        ABS_Z,      ABS_RX,   ABS_RY,
                                                                 ABS_RZ, ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL};

std::int32_t TEvdevAxisScale::Read(std::int32_t ARaw) const {
  // 64-bit: a range of the full 32 bits must not overflow on the way.
  const std::int64_t value = Signed ? std::int64_t(ARaw) : -std::int64_t(Max) + (std::int64_t(ARaw) - Minimum) - 1;
  return std::int32_t(std::clamp<std::int64_t>(value, -Max, Max));
}

std::optional<TEvdevAxisScale> MakeAxisScale(const TEvdevAbsInfo& AInfo) {
  if (!AInfo.Present || AInfo.Maximum <= AInfo.Minimum) return std::nullopt;
  TEvdevAxisScale scale;
  if (AInfo.Minimum < 0) {
    scale.Signed = true;
    // Max is the smaller of the two ends' magnitudes. For -32768..32767 that is min(32768, 32767)
    // = 32767, so -32768 is clamped to -32767.
    scale.Max = std::int32_t(std::min(-std::int64_t(AInfo.Minimum), std::int64_t(std::max(AInfo.Maximum, 0))));
    // -1..0 would leave no range at all; read it as -1..1 rather than lose the axis.
    if (scale.Max == 0) scale.Max = 1;
  } else {
    // The HID rule takes half the logical maximum of a range from 0; the
    // kernel's ranges need not start at 0, so the span from the minimum
    // stands in for the maximum.
    scale.Minimum = AInfo.Minimum;
    // Half the span, rounded down: 0..65535 gives 32767, and 10..265 gives 127.
    scale.Max = std::int32_t((std::int64_t(AInfo.Maximum) - AInfo.Minimum) / 2);
  }
  return scale;
}

namespace {

int SignAboutMiddle(std::int32_t AValue, const TEvdevAbsInfo& AInfo) {
  // Twice the value against the sum of the ends: no rounding of the middle.
  const std::int64_t twice = 2 * std::int64_t(AValue), ends = std::int64_t(AInfo.Minimum) + AInfo.Maximum;
  // For a -1..1 hat the ends sum to 0, so a value of -1 (twice is -2) gives -1, and 0 gives 0.
  return twice < ends ? -1 : twice > ends ? 1 : 0;
}

bool HasKeyIn(const std::bitset<EvdevKeyCount>& AKeys, int AFirst, int ALast) {
  for (int code = AFirst; code <= ALast; ++code)
    if (AKeys[std::size_t(code)]) return true;
  return false;
}

}  // namespace

int HatDirection(std::int32_t AX, const TEvdevAbsInfo& AXInfo, std::int32_t AY, const TEvdevAbsInfo& AYInfo) {
  const int x = SignAboutMiddle(AX, AXInfo), y = SignAboutMiddle(AY, AYInfo);
  // [y + 1][x + 1]: Y -1 is up.
  static constexpr int Directions[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
  // For example, x 1 and y -1 pick row 0, column 2, which is 1 (up-right); both 0 pick the centre,
  // -1.
  return Directions[y + 1][x + 1];
}

std::vector<std::uint16_t> EvdevButtonCodes(const std::bitset<EvdevKeyCount>& AKeys) {
  std::vector<std::uint16_t> codes;
  auto take = [&](int AFirst, int ALast) {
    // The cap counts codes from both calls together, so the BTN_MISC range only fills whatever
    // room the first range left.
    for (int code = AFirst; code <= ALast && int(codes.size()) < TJoystickButtons::ButtonCount; ++code)
      if (AKeys[std::size_t(code)]) codes.push_back(std::uint16_t(code));
  };
  take(BTN_JOYSTICK, KEY_MAX);
  take(BTN_MISC, BTN_JOYSTICK - 1);
  return codes;
}

bool IsJoystickLike(const TEvdevCapabilities& ACaps) {
  if (ACaps.Accelerometer) return false;
  // BTN_MOUSE .. BTN_TASK: a mouse; BTN_TOOL_PEN .. BTN_TOOL_QUADTAP (incl. BTN_TOUCH): a tablet or touchpad.
  if (HasKeyIn(ACaps.Keys, BTN_MOUSE, BTN_TASK) || HasKeyIn(ACaps.Keys, BTN_TOOL_PEN, BTN_TOOL_QUADTAP)) return false;
  const bool axis = std::any_of(EvdevAxisCodes.begin(), EvdevAxisCodes.end(),
                                [&](std::uint16_t ACode) { return ACaps.Abs[ACode].Present; }) ||
                    ACaps.Abs[ABS_HAT0X].Present || ACaps.Abs[ABS_HAT0Y].Present;
  // BTN_JOYSTICK through BTN_JOYSTICK + 0x1F covers codes 0x120 to 0x13F.
  const bool button = HasKeyIn(ACaps.Keys, BTN_JOYSTICK, BTN_JOYSTICK + 0x1F) ||
                      HasKeyIn(ACaps.Keys, BTN_TRIGGER_HAPPY, BTN_TRIGGER_HAPPY40);
  return axis || button;
}

TEvdevLayout MakeLayout(const TEvdevCapabilities& ACaps) {
  TEvdevLayout layout;
  // An absent or empty axis stays nullopt, and EndFrame leaves its value at 0.
  for (int i = 0; i < JoystickAxisCount; ++i) layout.Axes[std::size_t(i)] = MakeAxisScale(ACaps.Abs[EvdevAxisCodes[std::size_t(i)]]);
  layout.Buttons = EvdevButtonCodes(ACaps.Keys);
  layout.HatX = ACaps.Abs[ABS_HAT0X];
  layout.HatY = ACaps.Abs[ABS_HAT0Y];
  layout.HasHat = layout.HatX.Present || layout.HatY.Present;
  return layout;
}

TJoystickDescription Describe(const TEvdevLayout& ALayout, const QString& AProduct) {
  TJoystickDescription description;
  description.Product = AProduct;
  for (int i = 0; i < JoystickAxisCount; ++i)
    if (const auto& scale = ALayout.Axes[std::size_t(i)]) description.Axes[std::size_t(i)] = {true, scale->Max};
  return description;
}

// The raw value Minimum + Max + 1 reads as 0. For 0..255 that is 0 + 127 + 1 = 128. Signed axes
// rest at raw 0, which already reads 0.
TEvdevJoystickState::TEvdevJoystickState(TEvdevLayout ALayout) : FLayout(std::move(ALayout)) {
  // Until the starting state says otherwise every axis rests at its middle.
  for (int i = 0; i < JoystickAxisCount; ++i)
    if (const auto& scale = FLayout.Axes[std::size_t(i)]; scale && !scale->Signed)
      FRaw[std::size_t(i)] = scale->Minimum + scale->Max + 1;
  // When the hat is absent, both ends are 0 and the middle is 0.
  FHatX = (FLayout.HatX.Minimum + FLayout.HatX.Maximum) / 2;
  FHatY = (FLayout.HatY.Minimum + FLayout.HatY.Maximum) / 2;
  EndFrame();
}

void TEvdevJoystickState::Apply(std::uint16_t AType, std::uint16_t ACode, std::int32_t AValue) {
  if (AType == EV_ABS) {
    if (ACode == ABS_HAT0X) FHatX = AValue;
    if (ACode == ABS_HAT0Y) FHatY = AValue;
    for (int i = 0; i < JoystickAxisCount; ++i)
      if (EvdevAxisCodes[std::size_t(i)] == ACode) FRaw[std::size_t(i)] = AValue;
  } else if (AType == EV_KEY && AValue != 2) {
    // Few buttons: a linear search is cheaper than a table of 768 entries per device.
    const auto at = std::find(FLayout.Buttons.begin(), FLayout.Buttons.end(), ACode);
    // A press (1) marks a button held and a release (0) clears it; index i matches Buttons[i].
    if (at != FLayout.Buttons.end()) FHeld[std::size_t(at - FLayout.Buttons.begin())] = AValue != 0;
  }
}

TEvdevJoystickState::TFrame TEvdevJoystickState::EndFrame() {
  TJoystickValues values{};
  for (int i = 0; i < JoystickAxisCount; ++i)
    if (const auto& scale = FLayout.Axes[std::size_t(i)]) values[std::size_t(i)] = scale->Read(FRaw[std::size_t(i)]);
  TJoystickButtons buttons;
  buttons.Held = FHeld;
  buttons.Hat = FLayout.HasHat ? HatDirection(FHatX, FLayout.HatX, FHatY, FLayout.HatY) : -1;
  // The comparison is against the previous frame. The constructor's call compares against the
  // default values, so the starting frame counts as changed only where it differs from them.
  TFrame frame{values != FValues, !(buttons == FButtons)};
  FValues = values;
  FButtons = buttons;
  return frame;
}

QString ProductString(const TEvdevIdentity& AIdentity) {
  return AIdentity.UsbProduct.isEmpty() ? AIdentity.Name : AIdentity.UsbProduct;
}

QString VendorString(const TEvdevIdentity& AIdentity) {
  if (!AIdentity.UsbManufacturer.isEmpty()) return AIdentity.UsbManufacturer;
  // With no manufacturer string the vendor id is written as four hex digits, so 0x46D becomes
  // "046d".
  return QStringLiteral("%1").arg(AIdentity.VendorId, 4, 16, QLatin1Char('0'));
}

bool IsOwnDevice(const TEvdevIdentity& AIdentity) {
  const QString maker = QStringLiteral("Brindlewerk");
  // The maker string is checked as a prefix of the vendor, the evdev name and the product, so a
  // match in any one of the three excludes the device.
  return VendorString(AIdentity).startsWith(maker) || AIdentity.Name.startsWith(maker) ||
         ProductString(AIdentity).startsWith(maker);
}
