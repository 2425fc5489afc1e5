// The evdev joystick's rules: capabilities and events of a node into the model's nine axes,
// hat and 128 buttons, with no kernel involved.
#include "platform/linux/EvdevJoystickMap.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <climits>
#include <initializer_list>
#include <utility>

namespace {

// Sets every key code in each inclusive [first, last] range, and stores each axis info under its
// code.
TEvdevCapabilities Caps(std::initializer_list<std::pair<int, int>> AKeyRanges,
                        std::initializer_list<std::pair<int, TEvdevAbsInfo>> AAbs = {}) {
  TEvdevCapabilities caps;
  for (const auto& [first, last] : AKeyRanges)
    for (int code = first; code <= last; ++code) caps.Keys.set(std::size_t(code));
  for (const auto& [code, info] : AAbs) caps.Abs[std::size_t(code)] = info;
  return caps;
}

// A hat axis running from -1 to 1.
constexpr TEvdevAbsInfo HatRange{true, -1, 1};

TEST(EvdevJoystickMap, AxisRangesFollowTheSignOfTheMinimum) {
  struct TCase {
    const char* Name;
    TEvdevAbsInfo Info;
    std::int32_t Max;
    std::vector<std::pair<std::int32_t, std::int32_t>> Reads;  // raw -> value
  };
  // With a minimum of 0 or more, the middle is min + (max - min + 1) / 2 and Max is (max - min) /
  // 2. So 0..255 centres on 128 with Max 127, and raw 0 reads -128, clamped to -127. With a
  // negative minimum the raw value is read as is and Max is the smaller of -min and max, so
  // -100..300 reads 300 as 100. The full 32-bit cases need max - min worked out wider than int32.
  const TCase cases[] = {
      {"0..65535: 32768 reads 0", {true, 0, 65535}, 32767, {{32768, 0}, {0, -32767}, {65535, 32767}, {32767, -1}}},
      {"-512..511 reads its own value", {true, -512, 511}, 511, {{-512, -511}, {511, 511}, {0, 0}, {-3, -3}}},
      {"-100..300: the smaller end", {true, -100, 300}, 100, {{300, 100}, {-100, -100}, {42, 42}}},
      {"0..255", {true, 0, 255}, 127, {{128, 0}, {0, -127}, {255, 127}}},
      {"0..32767 (odd count of values)", {true, 0, 32767}, 16383, {{16384, 0}, {0, -16383}, {32767, 16383}}},
      {"1..1024: relative to the minimum", {true, 1, 1024}, 511, {{513, 0}, {1, -511}, {1024, 511}}},
      {"the whole 32 bits", {true, INT_MIN, INT_MAX}, INT_MAX, {{INT_MIN, -INT_MAX}, {INT_MAX, INT_MAX}}},
      {"unsigned 32 bits", {true, 0, INT_MAX}, INT_MAX / 2, {{0, -(INT_MAX / 2)}, {INT_MAX, INT_MAX / 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto scale = MakeAxisScale(c.Info);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->Max, c.Max);
    for (const auto& [raw, value] : c.Reads) EXPECT_EQ(scale->Read(raw), value) << "raw " << raw;
  }
  // A minimum equal to or above the maximum, or info whose first field is false, gives no scale.
  EXPECT_FALSE(MakeAxisScale({true, 5, 5})) << "an empty range is no axis";
  EXPECT_FALSE(MakeAxisScale({true, 10, -10}));
  EXPECT_FALSE(MakeAxisScale({false, 0, 255}));
}

TEST(EvdevJoystickMap, HatDirectionsRunClockwiseFromUp) {
  struct TCase {
    int X, Y, Direction;
  };
  // Directions count 0..7 clockwise from up, with negative Y as up and -1 for the centre; (1, 1)
  // is down-right, 3.
  constexpr TCase cases[] = {{0, 0, -1}, {0, -1, 0}, {1, -1, 1}, {1, 0, 2}, {1, 1, 3},
                             {0, 1, 4},  {-1, 1, 5}, {-1, 0, 6}, {-1, -1, 7}};
  for (const TCase& c : cases) EXPECT_EQ(HatDirection(c.X, HatRange, c.Y, HatRange), c.Direction) << c.X << "," << c.Y;
  // A range that does not centre on 0 reads about its middle.
  constexpr TEvdevAbsInfo from0{true, 0, 2};
  // For 0..2 the middle is 1, so (1, 1) is centred and (2, 0) is right and up, direction 1.
  EXPECT_EQ(HatDirection(1, from0, 1, from0), -1);
  EXPECT_EQ(HatDirection(2, from0, 0, from0), 1);
}

TEST(EvdevJoystickMap, ButtonsNumberFromTheJoystickCodesThenBtnMisc) {
  // A HID stick: usages 1..12 on BTN_TRIGGER.., plus BTN_0 and a keyboard key that is no button.
  const auto codes = EvdevButtonCodes(Caps({{BTN_TRIGGER, BTN_TRIGGER + 11}, {BTN_0, BTN_0}, {KEY_A, KEY_A}}).Keys);
  ASSERT_EQ(codes.size(), 13u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(codes[std::size_t(i)], BTN_TRIGGER + i);
  EXPECT_EQ(codes[12], BTN_0) << "BTN_MISC .. BTN_JOYSTICK - 1 come after KEY_MAX";

  // Gaps close up, and the BTN_TRIGGER_HAPPY range (usages 17 and up) follows on.
  const auto gapped = EvdevButtonCodes(Caps({{BTN_TRIGGER, BTN_TRIGGER + 15}, {BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY16}}).Keys);
  ASSERT_EQ(gapped.size(), 32u);
  EXPECT_EQ(gapped[16], BTN_TRIGGER_HAPPY1) << "B17";
  EXPECT_EQ(gapped[31], BTN_TRIGGER_HAPPY16) << "B32";
}

TEST(EvdevJoystickMap, ADeviceWith140ButtonsKeepsTheFirst128) {
  // 0x120..0x14B (44) and 0x2C0..0x2FF (64) first, then 0x100..0x11F (32): 140 buttons.
  TEvdevCapabilities caps = Caps({{BTN_JOYSTICK, 0x14B}, {BTN_TRIGGER_HAPPY, KEY_MAX}, {BTN_MISC, BTN_JOYSTICK - 1}},
                                 {{ABS_X, {true, -127, 127}}});
  ASSERT_EQ(caps.Keys.count(), 140u);
  // The 44 joystick codes take 0..43 and the 64 codes up to KEY_MAX take 44..107. BTN_MISC onwards
  // fills 108..127, so index 127 is BTN_MISC + 19, 0x113, and 0x114 is the first code past the
  // limit.
  const TEvdevLayout layout = MakeLayout(caps);
  ASSERT_EQ(layout.Buttons.size(), 128u);
  EXPECT_EQ(layout.Buttons[107], KEY_MAX);
  EXPECT_EQ(layout.Buttons[108], BTN_MISC);
  EXPECT_EQ(layout.Buttons[127], 0x113);

  TEvdevJoystickState state(layout);
  // A code past the 128th button is dropped without marking the frame changed.
  state.Apply(EV_KEY, 0x114, 1);  // button 129: ignored
  EXPECT_FALSE(state.EndFrame().ButtonsChanged);
  state.Apply(EV_KEY, 0x113, 1);
  EXPECT_TRUE(state.EndFrame().ButtonsChanged);
  EXPECT_TRUE(state.Buttons().Held[127]);
  EXPECT_EQ(state.Buttons().Held.count(), 1u);
}

TEST(EvdevJoystickMap, NineAxesByCodeAndOthersIgnored) {
  TEvdevCapabilities caps = Caps({{BTN_TRIGGER, BTN_TRIGGER}});
  // Every model axis gets 0..1023, giving Max 511 and middle 512. ABS_GAS and the second hat have
  // ranges but stay outside the layout.
  for (std::uint16_t code : EvdevAxisCodes) caps.Abs[code] = {true, 0, 1023};
  caps.Abs[ABS_GAS] = {true, 0, 255};
  caps.Abs[ABS_HAT1X] = HatRange;
  const TEvdevLayout layout = MakeLayout(caps);
  const TJoystickDescription description = Describe(layout, QStringLiteral("Stick"));
  for (const auto& axis : description.Axes) {
    EXPECT_TRUE(axis.Exists);
    EXPECT_EQ(axis.Max, 511);
  }
  EXPECT_FALSE(layout.HasHat);

  TEvdevJoystickState state(layout);
  EXPECT_EQ(state.Values(), TJoystickValues{}) << "axes start at their middle";
  // Each raw value minus 512: 0 gives -512, clamped to -511; 1023 gives 511; 100 gives -412; and
  // so on up to 700 giving 188.
  const std::array<int, JoystickAxisCount> raws{0, 1023, 100, 200, 300, 400, 500, 600, 700};
  for (int i = 0; i < JoystickAxisCount; ++i) state.Apply(EV_ABS, EvdevAxisCodes[std::size_t(i)], raws[std::size_t(i)]);
  state.Apply(EV_ABS, ABS_GAS, 77);
  EXPECT_TRUE(state.EndFrame().ValuesChanged);
  EXPECT_EQ(state.Values(), (TJoystickValues{-511, 511, -412, -312, -212, -112, -12, 88, 188}))
      << "Tx Ty Tz Rx Ry Rz, then THROTTLE as Slider, RUDDER as Dial, WHEEL as Wheel";
  // Only codes outside the layout change here, so the frame reports nothing.
  state.Apply(EV_ABS, ABS_GAS, 78);
  state.Apply(EV_ABS, ABS_HAT1X, 1);
  const auto frame = state.EndFrame();
  EXPECT_FALSE(frame.ValuesChanged);
  EXPECT_FALSE(frame.ButtonsChanged);
}

TEST(EvdevJoystickMap, FramesSayWhatChanged) {
  TEvdevCapabilities caps = Caps({{BTN_TRIGGER, BTN_TRIGGER + 3}},
                                 {{ABS_X, {true, -32768, 32767}}, {ABS_HAT0X, HatRange}, {ABS_HAT0Y, HatRange}});
  TEvdevJoystickState state(MakeLayout(caps));

  // ABS_X has a negative minimum, so it reads its raw value: 1000 reads 1000.
  state.Apply(EV_ABS, ABS_X, 1000);
  auto frame = state.EndFrame();
  EXPECT_TRUE(frame.ValuesChanged);
  EXPECT_FALSE(frame.ButtonsChanged);
  EXPECT_EQ(state.Values()[0], 1000);

  state.Apply(EV_ABS, ABS_X, -5);
  state.Apply(EV_KEY, BTN_TRIGGER + 2, 1);
  frame = state.EndFrame();
  EXPECT_TRUE(frame.ValuesChanged);
  EXPECT_TRUE(frame.ButtonsChanged);
  EXPECT_TRUE(state.Buttons().Held[2]);

  // A key repeat, an MSC scan code and an empty frame change nothing.
  state.Apply(EV_MSC, MSC_SCAN, 0x90003);
  // Value 2 is a key repeat; the button stays held and nothing changes.
  state.Apply(EV_KEY, BTN_TRIGGER + 2, 2);
  frame = state.EndFrame();
  EXPECT_FALSE(frame.ValuesChanged || frame.ButtonsChanged);
  EXPECT_TRUE(state.Buttons().Held[2]);

  // A diagonal takes both axes of one frame; back to the middle it is centred again.
  state.Apply(EV_ABS, ABS_HAT0X, 1);
  state.Apply(EV_ABS, ABS_HAT0Y, 1);
  frame = state.EndFrame();
  EXPECT_TRUE(frame.ButtonsChanged);
  EXPECT_FALSE(frame.ValuesChanged);
  EXPECT_EQ(state.Buttons().Hat, 3);
  state.Apply(EV_ABS, ABS_HAT0Y, 0);
  state.Apply(EV_ABS, ABS_HAT0X, 0);
  state.Apply(EV_KEY, BTN_TRIGGER + 2, 0);
  EXPECT_TRUE(state.EndFrame().ButtonsChanged);
  // Releasing the hat and the last button gives back default-constructed buttons.
  EXPECT_EQ(state.Buttons(), TJoystickButtons{});
}

TEST(EvdevJoystickMap, JoystickLikeByCapabilities) {
  const TEvdevAbsInfo stick{true, 0, 1023};
  struct TCase {
    const char* Name;
    TEvdevCapabilities Caps;
    bool Joystick;
  };
  // Pointer and touch keys such as BTN_LEFT, BTN_TOUCH and BTN_TOOL_PEN make a device not
  // joystick-like even with X and Y axes. A lone axis, or only BTN_TRIGGER_HAPPY keys, is enough
  // for one.
  TCase cases[] = {
      {"joystick", Caps({{BTN_TRIGGER, BTN_BASE6}}, {{ABS_X, stick}, {ABS_Y, stick}}), true},
      {"gamepad", Caps({{BTN_SOUTH, BTN_THUMBR}}, {{ABS_X, stick}, {ABS_HAT0X, HatRange}}), true},
      {"pedals without buttons", Caps({}, {{ABS_RZ, stick}}), true},
      {"button box", Caps({{BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY20}}), true},
      {"keyboard", Caps({{KEY_ESC, KEY_Z}}), false},
      {"mouse", Caps({{BTN_LEFT, BTN_MIDDLE}}), false},
      {"absolute pointer", Caps({{BTN_LEFT, BTN_MIDDLE}}, {{ABS_X, stick}, {ABS_Y, stick}}), false},
      {"touchpad", Caps({{BTN_TOUCH, BTN_TOUCH}, {BTN_TOOL_FINGER, BTN_TOOL_FINGER}}, {{ABS_X, stick}}), false},
      {"pen", Caps({{BTN_TOOL_PEN, BTN_TOOL_PEN}}, {{ABS_X, stick}, {ABS_Y, stick}}), false},
  };
  TEvdevCapabilities accelerometer = Caps({}, {{ABS_X, stick}, {ABS_Y, stick}, {ABS_Z, stick}});
  // The accelerometer flag alone excludes a device whose three axes would otherwise pass.
  accelerometer.Accelerometer = true;
  EXPECT_FALSE(IsJoystickLike(accelerometer)) << "motion sensors";
  for (const TCase& c : cases) EXPECT_EQ(IsJoystickLike(c.Caps), c.Joystick) << c.Name;
}

TEST(EvdevJoystickMap, ProductAndVendorStrings) {
  TEvdevIdentity usb{QStringLiteral("T.16000M"), QStringLiteral("Thrustmaster"),
                     QStringLiteral("Thrustmaster T.16000M"), 0x044f};
  // The product uses the USB product string when there is one, and the input name otherwise.
  EXPECT_EQ(ProductString(usb), QStringLiteral("T.16000M"));
  EXPECT_EQ(VendorString(usb), QStringLiteral("Thrustmaster"));
  TEvdevIdentity bluetooth{{}, {}, QStringLiteral("Wireless Controller"), 0x54c};
  EXPECT_EQ(ProductString(bluetooth), QStringLiteral("Wireless Controller"));
  // With no manufacturer, the vendor is the vendor number as four lowercase hex digits, 0x54c
  // giving "054c".
  EXPECT_EQ(VendorString(bluetooth), QStringLiteral("054c"));
  EXPECT_FALSE(IsOwnDevice(usb));
  // The program's own virtual device is recognised by its input name alone, or by its manufacturer
  // string alone.
  EXPECT_TRUE(IsOwnDevice({{}, {}, QStringLiteral("Brindlewerk Virtual Joystick"), 0x1234}));
  EXPECT_TRUE(IsOwnDevice({QStringLiteral("Stick"), QStringLiteral("Brindlewerk"), QStringLiteral("x"), 0}));
}

}  // namespace
