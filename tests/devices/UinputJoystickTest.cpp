// A uinput joystick with the button codes and axes that the kernel's joydev, udev and SDL all
// read as one joystick, read back through each of them. These prove the kernel facts that the
// virtual joystick is built on, and the VM the device tests run in.
#include "tests/devices/DeviceTestSupport.h"

#include <libevdev/libevdev.h>
#include <linux/joystick.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace swtest {
namespace {

// Buttons in the order joydev and SDL number them: from BTN_JOYSTICK upwards, then BTN_MISC.
// Codes 0x110-0x11F would make udev tag a mouse, 0x140-0x14F a tablet, 0x160-0x21F and
// 0x230-0x2BF a key device; SDL never counts 0x2FF (KEY_MAX).
std::vector<unsigned> JoystickButtonCodes() {
  std::vector<unsigned> codes;
  const std::array<std::pair<unsigned, unsigned>, 5> ranges{
      {{BTN_TRIGGER, 0x13F}, {0x150, 0x15F}, {0x220, 0x22F}, {BTN_TRIGGER_HAPPY1, 0x2FE}, {BTN_0, BTN_0}}};
  for (const auto& [first, last] : ranges) {
    for (unsigned code = first; code <= last; ++code) codes.push_back(code);
  }
  return codes;
}

// In code order, which is also joydev's axis order; the hat's two axes become SDL's one hat.
constexpr std::array<unsigned, 11> JoystickAxes{ABS_X,        ABS_Y,      ABS_Z,     ABS_RX,     ABS_RY,    ABS_RZ,
                                               ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL, ABS_HAT0X, ABS_HAT0Y};

class TJoystickDeviceTest : public TDeviceTest {
protected:
  void SetUp() override {
    TDeviceTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    static int created = 0;
    FJoystick = std::make_unique<TUinputDevice>("Stickweave Test Joystick " + std::to_string(getpid()) + "-" +
                                                std::to_string(++created));
    for (const unsigned code : JoystickButtonCodes()) FJoystick->EnableKey(code);
    for (const unsigned axis : JoystickAxes) {
      if (axis == ABS_HAT0X || axis == ABS_HAT0Y) FJoystick->EnableAbs(axis, -1, 1);
      else FJoystick->EnableAbs(axis, 0, 32767);
    }
    if (auto error = FJoystick->Create()) FAIL() << *error;
    auto nodes = FindInputDevice(FJoystick->Name());
    ASSERT_TRUE(nodes);
    FNodes = *nodes;
  }

  std::unique_ptr<TUinputDevice> FJoystick;
  TInputNodes FNodes;
};

TEST_F(TJoystickDeviceTest, EvdevReadsBackEveryAxisAndButtonWritten) {
  TEvdevReader reader(FNodes.Event);
  ASSERT_TRUE(reader.IsOpen());
  for (const unsigned code : JoystickButtonCodes()) EXPECT_TRUE(libevdev_has_event_code(reader.Device(), EV_KEY, code)) << code;
  for (const unsigned axis : JoystickAxes) EXPECT_TRUE(libevdev_has_event_code(reader.Device(), EV_ABS, axis)) << axis;

  struct TWrite {
    unsigned Type, Code;
    int Value;
  };
  // Every value differs from the one before: the kernel drops an ABS event that changes nothing.
  constexpr TWrite writes[] = {
      {EV_ABS, ABS_X, 1000},        {EV_ABS, ABS_RZ, 32767},    {EV_ABS, ABS_THROTTLE, 12345},
      {EV_ABS, ABS_RUDDER, 1},      {EV_ABS, ABS_WHEEL, 20000}, {EV_ABS, ABS_HAT0X, -1},
      {EV_ABS, ABS_HAT0Y, 1},       {EV_KEY, BTN_TRIGGER, 1},   {EV_KEY, BTN_0, 1},
      {EV_KEY, 0x2FE, 1},           {EV_KEY, BTN_TRIGGER, 0},   {EV_ABS, ABS_X, 0},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(libevdev_event_code_get_name(write.Type, write.Code));
    FJoystick->Emit(write.Type, write.Code, write.Value);
    const auto event = reader.Next();
    ASSERT_TRUE(event) << "no event within a second";
    EXPECT_EQ(event->type, write.Type);
    EXPECT_EQ(event->code, write.Code);
    EXPECT_EQ(event->value, write.Value);
  }
  EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_ABS, ABS_THROTTLE), 12345);
  EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_KEY, BTN_0), 1);
  EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_KEY, BTN_TRIGGER), 0);
}

TEST_F(TJoystickDeviceTest, UdevTagsItAJoystickAndNothingElse) {
  if (auto refusal = UdevRefusal()) GTEST_SKIP() << *refusal;
  const auto properties = UdevProperties(FNodes.Event);
  const auto has = [&](const char* AProperty) {
    return std::find(properties.begin(), properties.end(), AProperty) != properties.end();
  };
  EXPECT_TRUE(has("ID_INPUT=1"));
  EXPECT_TRUE(has("ID_INPUT_JOYSTICK=1"));
  for (const char* wrong : {"ID_INPUT_MOUSE=1", "ID_INPUT_TABLET=1", "ID_INPUT_KEY=1", "ID_INPUT_KEYBOARD=1"}) {
    EXPECT_FALSE(has(wrong)) << wrong;
  }
}

TEST_F(TJoystickDeviceTest, JoydevCountsElevenAxesAndButtonsInOrder) {
  ASSERT_FALSE(FNodes.Joystick.empty()) << "joydev did not take the device";
  const auto layout = ReadJoydevLayout(FNodes.Joystick);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->Axes, std::vector<unsigned>(JoystickAxes.begin(), JoystickAxes.end()));
  EXPECT_EQ(layout->Buttons, JoystickButtonCodes());
  const int axes = static_cast<int>(layout->Axes.size()), buttons = static_cast<int>(layout->Buttons.size());
  const int fd = open(FNodes.Joystick.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << FNodes.Joystick;

  // joydev queues nothing for a reader until it has read one starting-state event per axis and
  // button. BTN_0 comes last: a press of it is joydev's button 127.
  const auto next = [fd](js_event& AEvent) {
    pollfd descriptor{fd, POLLIN, 0};
    return poll(&descriptor, 1, 2000) == 1 && read(fd, &AEvent, sizeof AEvent) == static_cast<ssize_t>(sizeof AEvent);
  };
  js_event event{};
  for (int index = 0; index < axes + buttons; ++index) {
    ASSERT_TRUE(next(event)) << "starting-state event " << index;
    ASSERT_NE(event.type & JS_EVENT_INIT, 0);
  }
  FJoystick->Emit(EV_KEY, BTN_0, 1);
  ASSERT_TRUE(next(event)) << "no joydev event within 2 s";
  EXPECT_EQ(event.type, JS_EVENT_BUTTON);
  EXPECT_EQ(event.number, 127);
  EXPECT_EQ(event.value, 1);
  close(fd);
}

TEST_F(TJoystickDeviceTest, SdlSeesNineAxesOneHatAndButtonsInOrder) {
#ifndef STICKWEAVE_SDL_PROBE
  GTEST_SKIP() << "built without SDL2 (install libsdl2-dev and configure again)";
#else
  if (auto refusal = UdevRefusal()) GTEST_SKIP() << *refusal;
  // Held before SDL opens the device, so the probe reads them as its starting state.
  FJoystick->Emit(EV_KEY, BTN_0, 1);
  FJoystick->Emit(EV_KEY, BTN_THUMBR, 1);
  FJoystick->Emit(EV_ABS, ABS_HAT0X, 1);
  // SDL lists only devices that udev has tagged as joysticks.
  UdevProperties(FNodes.Event);
  const TCommandResult probe = RunCommand({STICKWEAVE_SDL_PROBE, FJoystick->Name()});
  ASSERT_EQ(probe.Status, 0) << probe.Output;
  // BTN_THUMBR (0x13E) is the 31st code from BTN_JOYSTICK; SDL_HAT_RIGHT is 2.
  EXPECT_EQ(probe.Output, "axes=9 hats=1 buttons=128 down=30,127 hat0=2\n");
#endif
}

} // namespace
} // namespace swtest
