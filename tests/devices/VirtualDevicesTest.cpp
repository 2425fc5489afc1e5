// The program's four virtual devices (TUinputHidDevices), driven with the feature reports the
// links send and read back from their own event nodes as any other program reads them.
#include "tests/devices/DeviceTestSupport.h"

#include "drivers/JoyReport.h"
#include "drivers/KeyboardReport.h"
#include "drivers/MouseReport.h"
#include "platform/linux/UinputHid.h"

#include <QCoreApplication>

#include <libevdev/libevdev.h>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <array>
#include <thread>

namespace swtest {
namespace {

// The key code every consumer must see for joystick button ANumber (1..128).
unsigned ExpectedButtonCode(int ANumber) {
  if (ANumber <= 32) return 0x120 + (ANumber - 1);
  if (ANumber <= 48) return 0x150 + (ANumber - 33);
  if (ANumber <= 64) return 0x220 + (ANumber - 49);
  if (ANumber <= 127) return 0x2C0 + (ANumber - 65);
  return BTN_0;
}

constexpr std::array<unsigned, 9> JoyAxes{ABS_X,  ABS_Y,        ABS_Z,      ABS_RX,   ABS_RY,
                                         ABS_RZ, ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL};

struct TEventKey {
  unsigned Type, Code;
  int Value;
  auto operator<=>(const TEventKey&) const = default;
};

std::string Describe(const std::vector<TEventKey>& AEvents) {
  std::string text;
  for (const auto& event : AEvents) {
    const char* name = libevdev_event_code_get_name(event.Type, event.Code);
    text += std::string(name ? name : "?") + "=" + std::to_string(event.Value) + " ";
  }
  return text;
}

// The next ACount events, leaving out the kernel's key repeats (value 2): a held key may repeat
// while a slow VM reads. Fewer when the device goes quiet for ATimeout.
std::vector<TEventKey> ReadEvents(TEvdevReader& AReader, std::size_t ACount,
                                  std::chrono::milliseconds ATimeout = 3000ms) {
  std::vector<TEventKey> events;
  while (events.size() < ACount) {
    const auto event = AReader.Next(ATimeout);
    if (!event) break;
    if (event->type == EV_KEY && event->value == 2) continue;
    events.push_back({event->type, event->code, event->value});
  }
  return events;
}

// Every event until the device is destroyed (ENODEV), leaving out key repeats; Gone stays false
// when the node is still there after ATimeout.
struct TUntilGone {
  std::vector<TEventKey> Events;
  bool Gone = false;
};
TUntilGone ReadUntilGone(TEvdevReader& AReader, std::chrono::milliseconds ATimeout = 3000ms) {
  TUntilGone result;
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  for (;;) {
    input_event event{};
    const int status = libevdev_next_event(AReader.Device(), LIBEVDEV_READ_FLAG_NORMAL, &event);
    if (status == LIBEVDEV_READ_STATUS_SUCCESS) {
      if (event.type != EV_SYN && !(event.type == EV_KEY && event.value == 2))
        result.Events.push_back({event.type, event.code, event.value});
      continue;
    }
    if (status == -ENODEV) {
      result.Gone = true;
      return result;
    }
    if (status != -EAGAIN) {
      ADD_FAILURE() << "libevdev_next_event: " << std::strerror(-status);
      return result;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return result;
    pollfd descriptor{libevdev_get_fd(AReader.Device()), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(left.count()));
  }
}

std::vector<TEventKey> Sorted(std::vector<TEventKey> AEvents) {
  std::sort(AEvents.begin(), AEvents.end());
  return AEvents;
}

class TVirtualDevicesTest : public TDeviceTest {
protected:
  void SetUp() override {
    TDeviceTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    FDevices = std::make_unique<TUinputHidDevices>(QStringLiteral("/dev/uinput"));
    FEnumeration = FDevices->Enumerate();
    for (const auto& error : FEnumeration.CreateErrors) ADD_FAILURE() << error.Description.toStdString() << ": " << error.Path.toStdString();
    ASSERT_EQ(FEnumeration.Devices.size(), 4);
  }

  // The device named AProduct, checked out, with its event node.
  std::unique_ptr<IHidDevice> CheckOut(const QString& AProduct, TInputNodes& ANodes, THidInputFn AOnInput = {},
                                       THidReadErrorFn AOnReadError = {}) {
    const auto info = std::find_if(FEnumeration.Devices.begin(), FEnumeration.Devices.end(),
                                   [&](const THidDeviceInfo& AInfo) { return AInfo.Product == AProduct; });
    if (info == FEnumeration.Devices.end()) {
      ADD_FAILURE() << "not listed: " << AProduct.toStdString();
      return nullptr;
    }
    auto device = FDevices->CheckOut(info->Path, std::move(AOnInput), std::move(AOnReadError));
    if (!device) {
      ADD_FAILURE() << device.Error().Message.toStdString();
      return nullptr;
    }
    const auto nodes = FindInputDevice(AProduct.toStdString());
    if (!nodes) return nullptr;
    ANodes = *nodes;
    return std::move(device.Value());
  }

  // Checks out AProduct as FDevice and opens its event node as FReader.
  void Open(const QString& AProduct, THidInputFn AOnInput = {}) {
    FDevice = CheckOut(AProduct, FNodes, std::move(AOnInput));
    ASSERT_TRUE(FDevice);
    FReader = std::make_unique<TEvdevReader>(FNodes.Event);
    ASSERT_TRUE(FReader->IsOpen());
  }

  void Send(const QByteArray& AReport) {
    const TResult<void> taken = FDevice->SetFeature(AReport);
    ASSERT_TRUE(taken) << taken.Error().Message.toStdString();
  }

  std::unique_ptr<TUinputHidDevices> FDevices;
  THidEnumeration FEnumeration;
  // Declared after FDevices: checked in before it goes.
  TInputNodes FNodes;
  std::unique_ptr<IHidDevice> FDevice;
  std::unique_ptr<TEvdevReader> FReader;
};

TEST_F(TVirtualDevicesTest, JoystickAxesReachTheirCodesExactly) {
  ASSERT_NO_FATAL_FAILURE(Open(HidProductJoystick));
  TEvdevReader& reader = *FReader;

  TDriverDataJoy state;
  std::array<std::array<std::uint16_t, 9>, 3> rounds{};
  rounds[0].fill(0);
  for (std::size_t i = 0; i < 9; ++i) rounds[1][i] = static_cast<std::uint16_t>(1234 + 3000 * i);  // a swap shows
  rounds[2].fill(32767);
  for (const auto& axes : rounds) {
    SCOPED_TRACE(axes[1]);
    state.Axes = axes;
    Send(BuildJoyReport(TJoyCommand::jcSetState, state));
    std::vector<TEventKey> expected;
    for (std::size_t i = 0; i < 9; ++i) expected.push_back({EV_ABS, JoyAxes[i], axes[i]});
    EXPECT_EQ(Sorted(ReadEvents(reader, 9)), Sorted(expected));
    for (std::size_t i = 0; i < 9; ++i)
      EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_ABS, JoyAxes[i]), axes[i]) << i;
  }
}

TEST_F(TVirtualDevicesTest, JoystickHatCodesBecomeHatAxisPairs) {
  ASSERT_NO_FATAL_FAILURE(Open(HidProductJoystick));
  TEvdevReader& reader = *FReader;

  struct TCase {
    std::uint8_t Hat;
    int X, Y;
  };
  // Clockwise from up; Y -1 is up. 255 is centred. Each differs from the one before.
  constexpr TCase cases[] = {{0, 0, -1},  {1, 1, -1}, {2, 1, 0},   {3, 1, 1},  {4, 0, 1},
                             {5, -1, 1}, {6, -1, 0}, {7, -1, -1}, {255, 0, 0}};
  TDriverDataJoy state;
  state.Axes.fill(TDriverDataJoy::AxisCentre);
  int x = 0, y = 0;
  for (const auto& hat : cases) {
    SCOPED_TRACE(static_cast<int>(hat.Hat));
    state.Hat = hat.Hat;
    Send(BuildJoyReport(TJoyCommand::jcSetState, state));
    std::vector<TEventKey> expected;
    if (hat.X != x) expected.push_back({EV_ABS, ABS_HAT0X, hat.X});
    if (hat.Y != y) expected.push_back({EV_ABS, ABS_HAT0Y, hat.Y});
    EXPECT_EQ(Sorted(ReadEvents(reader, expected.size())), Sorted(expected));
    EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_ABS, ABS_HAT0X), hat.X);
    EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_ABS, ABS_HAT0Y), hat.Y);
    x = hat.X;
    y = hat.Y;
  }
}

TEST_F(TVirtualDevicesTest, JoystickButtonsEachReachTheirOwnCode) {
  ASSERT_NO_FATAL_FAILURE(Open(HidProductJoystick));
  TEvdevReader& reader = *FReader;

  TDriverDataJoy state;
  state.Axes.fill(TDriverDataJoy::AxisCentre);
  for (int number = 1; number <= TDriverDataJoy::ButtonCount; ++number) {
    SCOPED_TRACE(number);
    state.Buttons.fill(0);
    state.SetButton(number, true);
    Send(BuildJoyReport(TJoyCommand::jcSetState, state));
    std::vector<TEventKey> expected{{EV_KEY, ExpectedButtonCode(number), 1}};
    if (number > 1) expected.push_back({EV_KEY, ExpectedButtonCode(number - 1), 0});
    const auto events = ReadEvents(reader, expected.size());
    ASSERT_EQ(Sorted(events), Sorted(expected)) << Describe(events);
  }
  // Only the last one is held.
  for (int number = 1; number <= TDriverDataJoy::ButtonCount; ++number)
    EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_KEY, ExpectedButtonCode(number)), number == 128) << number;
}

TEST_F(TVirtualDevicesTest, AbsoluteMouseEndsAtEverySentPositionAndClicksThere) {
  ASSERT_NO_FATAL_FAILURE(Open(HidProductMouseAbs));
  TEvdevReader& reader = *FReader;
  EXPECT_EQ(libevdev_get_abs_maximum(reader.Device(), ABS_X), MouseAbsScale);
  EXPECT_EQ(libevdev_get_abs_maximum(reader.Device(), ABS_Y), MouseAbsScale);

  struct TCase {
    int X, Y;
  };
  // A repeated position still moves the pointer there: the real mouse may have moved it since.
  constexpr TCase positions[] = {{100, 200}, {16384, 8192}, {32768, 32768}, {32768, 32768}, {0, 0}, {0, 0}, {12, 0}};
  for (const auto& position : positions) {
    SCOPED_TRACE(std::to_string(position.X) + "," + std::to_string(position.Y));
    Send(BuildMouseAbsReport(TMouseCommand::mcMove, 0, position.X, position.Y));
    // Whatever the frame holds, its last X and Y are the position.
    bool xSeen = false;
    std::optional<input_event> event;
    while (!xSeen && (event = reader.Next(3000ms))) xSeen = event->type == EV_ABS && event->code == ABS_X;
    ASSERT_TRUE(xSeen) << "no ABS_X within 3 s";
    // The rest of the frame follows the first X in the same read.
    while ((event = reader.Next(200ms))) {
    }
    EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_ABS, ABS_X), position.X);
    EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_ABS, ABS_Y), position.Y);
  }

  Send(BuildMouseAbsReport(TMouseCommand::mcMove, 0x05, 500, 600));
  const auto events = ReadEvents(reader, 4);
  EXPECT_EQ(events, (std::vector<TEventKey>{{EV_ABS, ABS_X, 500}, {EV_ABS, ABS_Y, 600}, {EV_KEY, BTN_LEFT, 1},
                                            {EV_KEY, BTN_MIDDLE, 1}}))
      << Describe(events);
}

TEST_F(TVirtualDevicesTest, RelativeMouseMovesBySignedSteps) {
  ASSERT_NO_FATAL_FAILURE(Open(HidProductMouseRel));
  TEvdevReader& reader = *FReader;

  Send(BuildMouseRelReport(TMouseCommand::mcMove, 0, 200, 5));  // 200 is the step -56
  EXPECT_EQ(ReadEvents(reader, 2), (std::vector<TEventKey>{{EV_REL, REL_X, -56}, {EV_REL, REL_Y, 5}}));
  Send(BuildMouseRelReport(TMouseCommand::mcMove, 0x02, 0, -127));
  EXPECT_EQ(ReadEvents(reader, 2), (std::vector<TEventKey>{{EV_REL, REL_Y, -127}, {EV_KEY, BTN_RIGHT, 1}}));
  Send(MouseRelResetReport());
  EXPECT_EQ(ReadEvents(reader, 1), (std::vector<TEventKey>{{EV_KEY, BTN_RIGHT, 0}}));
}

TEST_F(TVirtualDevicesTest, KeyboardSixKeysAndModifierBecomeKeyEvents) {
  ASSERT_NO_FATAL_FAILURE(Open(HidProductKeyboard));
  TEvdevReader& reader = *FReader;

  // Left Shift and Right Alt with a b c d e f.
  Send(BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0x42, {0x04, 0x05, 0x06, 0x07, 0x08, 0x09}));
  auto events = ReadEvents(reader, 8);
  ASSERT_EQ(events.size(), 8u) << Describe(events);
  // Modifiers go down before the keys.
  EXPECT_EQ(Sorted({events.begin(), events.begin() + 2}),
            Sorted({{EV_KEY, KEY_LEFTSHIFT, 1}, {EV_KEY, KEY_RIGHTALT, 1}}));
  EXPECT_EQ(Sorted({events.begin() + 2, events.end()}),
            Sorted({{EV_KEY, KEY_A, 1}, {EV_KEY, KEY_B, 1}, {EV_KEY, KEY_C, 1}, {EV_KEY, KEY_D, 1},
                    {EV_KEY, KEY_E, 1}, {EV_KEY, KEY_F, 1}}));

  // Shift stays, c goes: only c is released.
  Send(BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0x02, {0x04, 0x05, 0, 0x07, 0x08, 0x09}));
  events = ReadEvents(reader, 2);
  EXPECT_EQ(Sorted(events), Sorted({{EV_KEY, KEY_C, 0}, {EV_KEY, KEY_RIGHTALT, 0}})) << Describe(events);

  // Keys come up before the modifier.
  Send(BuildKeyboardReport(TKeyboardCommand::kcKeyState));
  events = ReadEvents(reader, 6);
  ASSERT_EQ(events.size(), 6u) << Describe(events);
  EXPECT_EQ(events.back(), (TEventKey{EV_KEY, KEY_LEFTSHIFT, 0})) << Describe(events);
  for (const unsigned code : {KEY_A, KEY_B, KEY_D, KEY_E, KEY_F, KEY_LEFTSHIFT})
    EXPECT_EQ(libevdev_get_event_value(reader.Device(), EV_KEY, code), 0) << code;
}

TEST_F(TVirtualDevicesTest, JoystickReportsBackTheStateItWasSent) {
  // Shared with the callback, which the device keeps until it is checked in.
  const auto received = std::make_shared<std::vector<TDriverDataJoy>>();
  ASSERT_NO_FATAL_FAILURE(Open(HidProductJoystick, [received](std::uint8_t AReportId, const QByteArray& AData) {
    EXPECT_EQ(AReportId, 1);
    TDriverDataJoy state;
    EXPECT_TRUE(TDriverDataJoy::Unpack(AData, state)) << AData.size() << " bytes";
    received->push_back(state);
  }));
  const auto last = [&](const TDriverDataJoy& AState) { return !received->empty() && received->back() == AState; };

  TDriverDataJoy centred;
  centred.Axes.fill(TDriverDataJoy::AxisCentre);
  EXPECT_TRUE(ProcessEventsUntil([&] { return last(centred); })) << "the starting state never came";

  TDriverDataJoy state;
  for (std::size_t i = 0; i < state.Axes.size(); ++i) state.Axes[i] = static_cast<std::uint16_t>(100 + 3500 * i);
  state.Hat = 3;
  for (const int number : {1, 32, 33, 64, 65, 127, 128}) state.SetButton(number, true);
  Send(BuildJoyReport(TJoyCommand::jcSetState, state));
  EXPECT_TRUE(ProcessEventsUntil([&] { return last(state); }))
      << "last state read back: hat " << (received->empty() ? -1 : received->back().Hat);

  Send(JoyResetReport());
  EXPECT_TRUE(ProcessEventsUntil([&] { return last(centred); })) << "the reset never came back";
  FDevice.reset();
}

TEST_F(TVirtualDevicesTest, CheckingInDestroysTheDeviceAndEnumerateBringsItBackReleased) {
  struct THeld {
    const QString& Product;
    QByteArray Press;
    TEventKey Release;
  };
  TDriverDataJoy joy;
  joy.Axes.fill(TDriverDataJoy::AxisCentre);
  joy.SetButton(5, true);
  const THeld held[] = {
      {HidProductJoystick, BuildJoyReport(TJoyCommand::jcSetState, joy), {EV_KEY, ExpectedButtonCode(5), 0}},
      {HidProductKeyboard, BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0, {0x04}), {EV_KEY, KEY_A, 0}},
      {HidProductMouseRel, BuildMouseRelReport(TMouseCommand::mcMove, 0x01, 0, 0), {EV_KEY, BTN_LEFT, 0}},
      {HidProductMouseAbs, BuildMouseAbsReport(TMouseCommand::mcMove, 0x02, 10, 10), {EV_KEY, BTN_RIGHT, 0}},
  };
  for (const auto& device : held) {
    SCOPED_TRACE(device.Product.toStdString());
    ASSERT_NO_FATAL_FAILURE(Open(device.Product));
    Send(device.Press);
    TEventKey pressed = device.Release;
    pressed.Value = 1;
    const auto events = ReadEvents(*FReader, 3, 500ms);  // a mouse moves first
    ASSERT_NE(std::find(events.begin(), events.end(), pressed), events.end()) << Describe(events);

    // evdev answers ENODEV before any queued event once the device is gone, so a reader sees the
    // device vanish, not the kernel's releases; the new device must start with nothing held.
    FDevice.reset();
    const TUntilGone rest = ReadUntilGone(*FReader);
    EXPECT_TRUE(rest.Gone) << "still there after 3 s";
    FReader.reset();
    EXPECT_FALSE(std::filesystem::exists(FNodes.SysPath)) << FNodes.SysPath;

    // The next enumeration brings it back.
    const THidEnumeration again = FDevices->Enumerate();
    EXPECT_EQ(again.Devices.size(), 4);
    EXPECT_TRUE(again.CreateErrors.isEmpty());
    const auto nodes = FindInputDevice(device.Product.toStdString());
    ASSERT_TRUE(nodes);
    TEvdevReader fresh(nodes->Event);
    ASSERT_TRUE(fresh.IsOpen());
    EXPECT_EQ(libevdev_get_event_value(fresh.Device(), EV_KEY, device.Release.Code), 0);
    FEnumeration = again;
  }
}

TEST_F(TVirtualDevicesTest, UdevTakesEachDeviceForWhatItIs) {
  if (auto refusal = UdevRefusal()) GTEST_SKIP() << *refusal;
  struct TCase {
    const QString& Product;
    std::vector<std::string> Wanted, Unwanted;
  };
  const TCase cases[] = {
      {HidProductJoystick, {"ID_INPUT_JOYSTICK=1"}, {"ID_INPUT_MOUSE=1", "ID_INPUT_KEY=1", "ID_INPUT_KEYBOARD=1"}},
      {HidProductMouseAbs, {"ID_INPUT_MOUSE=1"}, {"ID_INPUT_JOYSTICK=1", "ID_INPUT_KEYBOARD=1"}},
      {HidProductMouseRel, {"ID_INPUT_MOUSE=1"}, {"ID_INPUT_JOYSTICK=1", "ID_INPUT_KEYBOARD=1"}},
      {HidProductKeyboard, {"ID_INPUT_KEY=1", "ID_INPUT_KEYBOARD=1"}, {"ID_INPUT_JOYSTICK=1", "ID_INPUT_MOUSE=1"}},
  };
  for (const auto& device : cases) {
    SCOPED_TRACE(device.Product.toStdString());
    const auto nodes = FindInputDevice(device.Product.toStdString());
    ASSERT_TRUE(nodes);
    const auto properties = UdevProperties(nodes->Event);
    const auto has = [&](const std::string& AProperty) {
      return std::find(properties.begin(), properties.end(), AProperty) != properties.end();
    };
    EXPECT_TRUE(has("ID_INPUT=1"));
    for (const auto& wanted : device.Wanted) EXPECT_TRUE(has(wanted)) << wanted;
    for (const auto& unwanted : device.Unwanted) EXPECT_FALSE(has(unwanted)) << unwanted;
    // Only the joystick gets a js node: joydev would take a mouse with stray codes too.
    EXPECT_EQ(nodes->Joystick.empty(), &device.Product != &HidProductJoystick) << nodes->Joystick;
  }
}

TEST_F(TVirtualDevicesTest, JoydevCountsElevenAxesAndEveryButtonOfTheJoystick) {
  ASSERT_NO_FATAL_FAILURE(Open(HidProductJoystick));
  ASSERT_FALSE(FNodes.Joystick.empty()) << "joydev did not take the joystick";
  const auto layout = ReadJoydevLayout(FNodes.Joystick);
  ASSERT_TRUE(layout);
  // Nine axes and the hat's two, in code order.
  EXPECT_EQ(layout->Axes, (std::vector<unsigned>{ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_THROTTLE, ABS_RUDDER,
                                                 ABS_WHEEL, ABS_HAT0X, ABS_HAT0Y}));
  ASSERT_EQ(layout->Buttons.size(), static_cast<std::size_t>(TDriverDataJoy::ButtonCount));
  // Button N is joydev's button N-1.
  for (int number = 1; number <= TDriverDataJoy::ButtonCount; ++number)
    EXPECT_EQ(layout->Buttons[static_cast<std::size_t>(number - 1)], ExpectedButtonCode(number)) << number;
}

TEST_F(TVirtualDevicesTest, SdlSeesTheJoysticksAxesHatAndButtonsInOrder) {
#ifndef STICKWEAVE_SDL_PROBE
  GTEST_SKIP() << "built without SDL2 (install libsdl2-dev and configure again)";
#else
  if (auto refusal = UdevRefusal()) GTEST_SKIP() << *refusal;
  ASSERT_NO_FATAL_FAILURE(Open(HidProductJoystick));
  // Held before SDL opens the device, so the probe reads them as its starting state.
  TDriverDataJoy state;
  state.Axes.fill(TDriverDataJoy::AxisCentre);
  state.SetButton(1, true);
  state.SetButton(64, true);
  state.SetButton(128, true);
  state.Hat = 2;  // right
  Send(BuildJoyReport(TJoyCommand::jcSetState, state));
  // SDL lists only devices that udev has tagged as joysticks.
  UdevProperties(FNodes.Event);
  const TCommandResult probe = RunCommand({STICKWEAVE_SDL_PROBE, HidProductJoystick.toStdString()});
  ASSERT_EQ(probe.Status, 0) << probe.Output;
  // SDL numbers buttons as the program does, from 0; SDL_HAT_RIGHT is 2.
  EXPECT_EQ(probe.Output, "axes=9 hats=1 buttons=128 down=0,63,127 hat0=2\n");
#endif
}

TEST_F(TVirtualDevicesTest, KeyboardReleasesHeldKeysWhenReportsStop) {
  ASSERT_NO_FATAL_FAILURE(Open(HidProductKeyboard));
  QByteArray report = BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0x01, {0x04});
  // A timeout of 20 units of 5 ms: released 100 ms after this report, far sooner than the wait below.
  report[2] = 20;
  report[3] = report[4] = report[5] = 0;
  Send(report);
  EXPECT_EQ(ReadEvents(*FReader, 2), (std::vector<TEventKey>{{EV_KEY, KEY_LEFTCTRL, 1}, {EV_KEY, KEY_A, 1}}));
  const auto released = ReadEvents(*FReader, 2, 3000ms);
  EXPECT_EQ(released, (std::vector<TEventKey>{{EV_KEY, KEY_A, 0}, {EV_KEY, KEY_LEFTCTRL, 0}})) << Describe(released);
}

} // namespace
} // namespace swtest
