#pragma once

#include "platform/InputDevices.h"

#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

// How an evdev event node becomes a game controller of the program: its
// nine axes, one hat and up to 128 buttons, its product and vendor strings,
// and whether it is one. Pure: the back-end (EvdevJoysticks.h) reads the
// kernel and hands the facts in, so every rule here runs in a host test.

// The code counts of <linux/input-event-codes.h> (ABS_CNT, KEY_CNT).
inline constexpr int EvdevAbsCount = 0x40;
inline constexpr int EvdevKeyCount = 0x300;

// One absolute axis as the kernel describes it (struct input_absinfo).
struct TEvdevAbsInfo {
  bool Present = false;
  std::int32_t Minimum = 0;
  std::int32_t Maximum = 0;
};

// What one event node offers, read once when it is opened.
struct TEvdevCapabilities {
  std::array<TEvdevAbsInfo, EvdevAbsCount> Abs;
  std::bitset<EvdevKeyCount> Keys;
  bool Accelerometer = false;  // INPUT_PROP_ACCELEROMETER: motion sensors, never a stick
};

// How one axis's readings become values of its symmetric range -Max..Max.
// A device whose minimum is negative reads its own value, clamped to
// -Max..Max, Max being the smaller of |Minimum| and |Maximum|. Any other
// range is read relative to its minimum: a span 0..2m+1 maps onto -m..m,
// raw m+1 (from the minimum) reading 0, so 0..65535 gets -32767..32767 with
// 32768 at 0, and 0..255 gets -127..127 with 128 at 0.
struct TEvdevAxisScale {
  std::int32_t Max = 0;
  bool Signed = false;
  std::int32_t Minimum = 0;  // the raw minimum of an unsigned range
  std::int32_t Read(std::int32_t ARaw) const;
};
// The scale of an axis with the kernel's range; nothing for an empty or
// inverted range (Maximum <= Minimum), which is no axis.
std::optional<TEvdevAxisScale> MakeAxisScale(const TEvdevAbsInfo& AInfo);

// The hat direction of a hat's two axes: 0 up, clockwise to 7 up-left; -1
// centred. Each axis reads as its sign about the middle of its range (the
// usual range is -1..1: X -1 left, Y -1 up).
int HatDirection(std::int32_t AX, const TEvdevAbsInfo& AXInfo, std::int32_t AY, const TEvdevAbsInfo& AYInfo);

// The ABS codes of the nine axes Tx .. Wheel: X, Y, Z, RX, RY, RZ, then
// THROTTLE (Slider), RUDDER (Dial) and WHEEL (Wheel).
extern const std::array<std::uint16_t, JoystickAxisCount> EvdevAxisCodes;

// The key codes that are buttons, in button order (index 0 is B01), at most
// TJoystickButtons::ButtonCount. The kernel's joystick interface (joydev)
// numbers the keys from BTN_MISC upwards, but BTN_JOYSTICK (0x120) ..
// KEY_MAX first and BTN_MISC (0x100) .. BTN_JOYSTICK - 1 after them, each
// present code taking the next number; the same order here keeps a HID
// joystick's button usages (hid-input gives usage 1 BTN_TRIGGER, 0x120) and
// agrees with what every other program calls the buttons. Keys below
// BTN_MISC are keyboard keys, no buttons; buttons past 128 are ignored.
std::vector<std::uint16_t> EvdevButtonCodes(const std::bitset<EvdevKeyCount>& AKeys);

// Whether a node looks like a game controller: one of the nine axes, the
// hat or a joystick button (BTN_JOYSTICK .. BTN_JOYSTICK + 0x1F, or the
// BTN_TRIGGER_HAPPY range), and nothing of a pointer (mouse buttons,
// tools and touch of a tablet or touchpad) nor motion sensors.
bool IsJoystickLike(const TEvdevCapabilities& ACaps);

// A node's layout: what each of its events means for the model.
struct TEvdevLayout {
  std::array<std::optional<TEvdevAxisScale>, JoystickAxisCount> Axes;
  std::vector<std::uint16_t> Buttons;  // EvdevButtonCodes
  bool HasHat = false;
  TEvdevAbsInfo HatX, HatY;
};
TEvdevLayout MakeLayout(const TEvdevCapabilities& ACaps);
// The description the engine connects with.
TJoystickDescription Describe(const TEvdevLayout& ALayout, const QString& AProduct);

// The state of one node as its events left it, read once per frame (one
// SYN_REPORT). Feed it the node's starting state, then every event.
class TEvdevJoystickState {
public:
  explicit TEvdevJoystickState(TEvdevLayout ALayout);

  // One event other than EV_SYN. A key repeat (value 2), MSC events and
  // codes the layout does not know change nothing.
  void Apply(std::uint16_t AType, std::uint16_t ACode, std::int32_t AValue);
  struct TFrame {
    bool ValuesChanged = false;
    bool ButtonsChanged = false;  // a button or the hat
  };
  // Ends the frame: what changed since the last one ended.
  TFrame EndFrame();

  const TJoystickValues& Values() const { return FValues; }
  const TJoystickButtons& Buttons() const { return FButtons; }
  const TEvdevLayout& Layout() const { return FLayout; }

private:
  TEvdevLayout FLayout;
  std::array<std::int32_t, JoystickAxisCount> FRaw{};
  std::int32_t FHatX = 0, FHatY = 0;
  std::bitset<TJoystickButtons::ButtonCount> FHeld;
  TJoystickValues FValues{};
  TJoystickButtons FButtons;
};

// Where a node's product and vendor strings come from: the USB device's
// strings when it has them (what stored profiles name), else the kernel's
// name and the vendor id.
struct TEvdevIdentity {
  QString UsbProduct;       // empty: none
  QString UsbManufacturer;  // empty: none
  QString Name;             // the evdev name
  std::uint16_t VendorId = 0;
};
QString ProductString(const TEvdevIdentity& AIdentity);
QString VendorString(const TEvdevIdentity& AIdentity);  // the manufacturer, else the vendor id as 4 hex digits
// The program's own virtual devices (maker "Brindlewerk") are never listed.
bool IsOwnDevice(const TEvdevIdentity& AIdentity);
