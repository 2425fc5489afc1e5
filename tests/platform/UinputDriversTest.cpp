// The report-to-event drivers of the virtual devices, over a recording sink:
// exactly the events each report must give, and nothing for a report that is
// not the driver's or changes nothing.
#include "tests/platform/UinputSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr TEv Syn{EV_SYN, SYN_REPORT, 0};

QByteArray JoyReport(TJoyCommand ACommand, const TDriverDataJoy& AState) {
  QByteArray report;
  report.append(char(JoyReportId)).append(char(ACommand)).append(AState.Pack()).append('\0');
  return report;
}

TDriverDataJoy Centred() {
  TDriverDataJoy state;
  state.Axes.fill(TDriverDataJoy::AxisCentre);
  return state;
}

QByteArray MouseAbsReport(TMouseCommand ACommand, int AButtons, int AX, int AY) {
  const char bytes[] = {1, char(ACommand), char(AButtons), char(AX & 0xFF), char(AX >> 8), char(AY & 0xFF),
                        char(AY >> 8), 0};
  return QByteArray(bytes, sizeof bytes);
}

QByteArray MouseRelReport(TMouseCommand ACommand, int AButtons, int ADX, int ADY) {
  const char bytes[] = {1, char(ACommand), char(AButtons), char(ADX), char(ADY), 0};
  return QByteArray(bytes, sizeof bytes);
}

QByteArray KeyboardReport(TKeyboardCommand ACommand, std::uint32_t ATimeout, std::uint8_t AModifier = 0,
                          std::array<std::uint8_t, 6> AKeys = {}) {
  QByteArray report(KeyboardReportSize, '\0');
  report[0] = 1;
  report[1] = char(ACommand);
  for (int i = 0; i < 4; ++i) report[2 + i] = char(ATimeout >> (8 * i) & 0xFF);
  report[6] = char(AModifier);
  for (int i = 0; i < 6; ++i) report[8 + i] = char(AKeys[static_cast<std::size_t>(i)]);
  return report;
}

// Every report of the sequence is taken; the frames written by the last one.
std::vector<TFrame> LastFrames(TUinputDriver& ADriver, TRecordingSink& ASink, const std::vector<QByteArray>& AReports) {
  for (std::size_t i = 0; i < AReports.size(); ++i) {
    if (i + 1 == AReports.size()) ASink.Clear();
    const TResult<void> taken = ADriver.Take(AReports[i]);
    EXPECT_TRUE(taken.Ok()) << "report " << i << ": " << (taken ? "" : taken.Error().Message.toStdString());
  }
  return ASink.Frames();
}

// --- Joystick -------------------------------------------------------------

struct TJoyCase {
  const char* Name;
  std::function<void(TDriverDataJoy&)> Change;  // from centred
  TFrame Expected;                              // the one frame it writes; empty: none
};

TEST(UinputJoystick, WritesOnlyWhatChangedInOneFrame) {
  const auto button = [](int ANumber) { return [ANumber](TDriverDataJoy& AState) { AState.SetButton(ANumber, true); }; };
  const auto hat = [](std::uint8_t ACode) { return [ACode](TDriverDataJoy& AState) { AState.Hat = ACode; }; };
  const std::vector<TJoyCase> cases{
      {"unchanged", [](TDriverDataJoy&) {}, {}},
      {"axes in report order",
       [](TDriverDataJoy& AState) {
         AState.Axes = {0, 32767, 16383, 1, 2, 3, 4, 5, 6};
       },
       {{EV_ABS, ABS_X, 0}, {EV_ABS, ABS_Y, 32767}, {EV_ABS, ABS_RX, 1}, {EV_ABS, ABS_RY, 2}, {EV_ABS, ABS_RZ, 3},
        {EV_ABS, ABS_THROTTLE, 4}, {EV_ABS, ABS_RUDDER, 5}, {EV_ABS, ABS_WHEEL, 6}, Syn}},
      {"axis word over range", [](TDriverDataJoy& AState) { AState.Axes[2] = 40000; }, {{EV_ABS, ABS_Z, 32767}, Syn}},
      {"hat 0 up", hat(0), {{EV_ABS, ABS_HAT0Y, -1}, Syn}},
      {"hat 1", hat(1), {{EV_ABS, ABS_HAT0X, 1}, {EV_ABS, ABS_HAT0Y, -1}, Syn}},
      {"hat 2 right", hat(2), {{EV_ABS, ABS_HAT0X, 1}, Syn}},
      {"hat 3", hat(3), {{EV_ABS, ABS_HAT0X, 1}, {EV_ABS, ABS_HAT0Y, 1}, Syn}},
      {"hat 4 down", hat(4), {{EV_ABS, ABS_HAT0Y, 1}, Syn}},
      {"hat 5", hat(5), {{EV_ABS, ABS_HAT0X, -1}, {EV_ABS, ABS_HAT0Y, 1}, Syn}},
      {"hat 6 left", hat(6), {{EV_ABS, ABS_HAT0X, -1}, Syn}},
      {"hat 7", hat(7), {{EV_ABS, ABS_HAT0X, -1}, {EV_ABS, ABS_HAT0Y, -1}, Syn}},
      {"hat 8 is centred", hat(8), {}},
      {"button 1", button(1), {{EV_KEY, BTN_TRIGGER, 1}, Syn}},
      {"button 32", button(32), {{EV_KEY, 0x13F, 1}, Syn}},
      {"button 33", button(33), {{EV_KEY, 0x150, 1}, Syn}},
      {"button 48", button(48), {{EV_KEY, 0x15F, 1}, Syn}},
      {"button 49", button(49), {{EV_KEY, 0x220, 1}, Syn}},
      {"button 64", button(64), {{EV_KEY, 0x22F, 1}, Syn}},
      {"button 65", button(65), {{EV_KEY, BTN_TRIGGER_HAPPY1, 1}, Syn}},
      {"button 127", button(127), {{EV_KEY, 0x2FE, 1}, Syn}},
      {"button 128", button(128), {{EV_KEY, BTN_0, 1}, Syn}},
  };
  for (const TJoyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingSink sink;
    TUinputJoystick driver(sink);
    TDriverDataJoy state = Centred();
    c.Change(state);
    const std::vector<TFrame> expected = c.Expected.empty() ? std::vector<TFrame>{} : std::vector<TFrame>{c.Expected};
    EXPECT_EQ(LastFrames(driver, sink, {JoyReport(TJoyCommand::jcSetState, state)}), expected);
    EXPECT_EQ(LastFrames(driver, sink, {JoyReport(TJoyCommand::jcSetState, state)}), std::vector<TFrame>{})
        << "the same report again changes nothing";
  }
}

TEST(UinputJoystick, ResetCentresWhateverTheReportCarries) {
  TRecordingSink sink;
  TUinputJoystick driver(sink);
  TDriverDataJoy held = Centred();
  held.Axes[0] = 100;
  held.Hat = 3;
  held.SetButton(1, true);
  held.SetButton(128, true);
  const std::vector<TFrame> frames =
      LastFrames(driver, sink, {JoyReport(TJoyCommand::jcSetState, held), JoyReport(TJoyCommand::jcReset, held)});
  EXPECT_EQ(frames, (std::vector<TFrame>{{{EV_ABS, ABS_X, 16383}, {EV_ABS, ABS_HAT0X, 0}, {EV_ABS, ABS_HAT0Y, 0},
                                          {EV_KEY, BTN_TRIGGER, 0}, {EV_KEY, BTN_0, 0}, Syn}}));
  EXPECT_EQ(LastFrames(driver, sink, {JoyReport(TJoyCommand::jcReset, Centred())}), std::vector<TFrame>{});
}

// A failed write leaves the driver believing the old state, so the same
// report tries again instead of being taken for "unchanged".
TEST(UinputJoystick, AFailedWriteIsNotTakenForDone) {
  TRecordingSink sink;
  TUinputJoystick driver(sink);
  TDriverDataJoy state = Centred();
  state.SetButton(5, true);
  sink.FailWith = QStringLiteral("write(uinput): No such device");
  const TResult<void> failed = driver.Take(JoyReport(TJoyCommand::jcSetState, state));
  ASSERT_FALSE(failed.Ok());
  EXPECT_EQ(failed.Error().Message, sink.FailWith);
  sink.FailWith.clear();
  EXPECT_EQ(LastFrames(driver, sink, {JoyReport(TJoyCommand::jcSetState, state)}),
            (std::vector<TFrame>{{{EV_KEY, 0x124, 1}, Syn}}));
}

// What a reader of the device shows is what the report said: the events a
// report writes, kept as an evdev reader keeps them, map back to its state.
TEST(UinputJoystick, ReadBackInvertsTheWrittenEvents) {
  TDriverDataJoy all = Centred();
  all.Axes = {0, 1, 32767, 16384, 2, 3, 30000, 4, 5};
  for (int number = 1; number <= TDriverDataJoy::ButtonCount; ++number) all.SetButton(number, true);
  std::vector<TDriverDataJoy> states{all, Centred()};
  for (std::uint8_t hat = 0; hat < 8; ++hat) {
    TDriverDataJoy state = Centred();
    state.Hat = hat;
    state.SetButton(hat * 16 + 1, true);
    state.SetButton(hat * 16 + 16, true);
    states.push_back(state);
  }

  TRecordingSink sink;
  TUinputJoystick driver(sink);
  std::map<std::pair<int, int>, int> values;
  for (const TAbsAxisCaps& axis : TUinputJoystick::Caps().Axes) values[{EV_ABS, axis.Code}] = axis.Value;
  const TEvdevValueFn valueOf = [&values](std::uint16_t AType, std::uint16_t ACode) {
    const auto found = values.find({AType, ACode});
    return found == values.end() ? 0 : found->second;
  };
  for (std::size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(i);
    for (const TFrame& frame : LastFrames(driver, sink, {JoyReport(TJoyCommand::jcSetState, states[i])}))
      for (const TEv& event : frame) values[{event.Type, event.Code}] = event.Value;
    EXPECT_EQ(JoyStateFromValues(valueOf), states[i]);
  }

  values[{EV_ABS, ABS_HAT0X}] = 0;
  values[{EV_ABS, ABS_HAT0Y}] = 0;
  values[{EV_ABS, ABS_X}] = 40000;  // another writer's value out of range
  const TDriverDataJoy shown = JoyStateFromValues(valueOf);
  EXPECT_EQ(shown.Hat, TDriverDataJoy::HatCentred);
  EXPECT_EQ(shown.Axes[0], 32767);
}

// --- Mice -----------------------------------------------------------------

struct TSequenceCase {
  const char* Name;
  std::vector<QByteArray> Reports;
  std::vector<TFrame> Expected;  // written by the last report
};

void RunSequences(const std::function<std::unique_ptr<TUinputDriver>(IEventSink&)>& AMake,
                  const std::vector<TSequenceCase>& ACases) {
  for (const TSequenceCase& c : ACases) {
    SCOPED_TRACE(c.Name);
    TRecordingSink sink;
    const std::unique_ptr<TUinputDriver> driver = AMake(sink);
    EXPECT_EQ(LastFrames(*driver, sink, c.Reports), c.Expected);
  }
}

TEST(UinputMouseAbs, MovesClicksAndResets) {
  using enum TMouseCommand;
  RunSequences([](IEventSink& ASink) { return std::make_unique<TUinputMouseAbs>(ASink); },
               {
                   {"move with the left button",
                    {MouseAbsReport(mcMove, 0x01, 100, 200)},
                    {{{EV_ABS, ABS_X, 100}, {EV_ABS, ABS_Y, 200}, {EV_KEY, BTN_LEFT, 1}, Syn}}},
                   {"right and middle",
                    {MouseAbsReport(mcMove, 0x01, 100, 200), MouseAbsReport(mcMove, 0x06, 100, 300)},
                    {{{EV_ABS, ABS_Y, 300}, {EV_KEY, BTN_LEFT, 0}, {EV_KEY, BTN_RIGHT, 1}, {EV_KEY, BTN_MIDDLE, 1}, Syn}}},
                   {"beyond full scale clamps",
                    {MouseAbsReport(mcMove, 0, 40000, 32768)},
                    {{{EV_ABS, ABS_X, 32768}, {EV_ABS, ABS_Y, 32768}, Syn}}},
                   {"the same position again steps away and back",
                    {MouseAbsReport(mcMove, 0, 100, 200), MouseAbsReport(mcMove, 0, 100, 200)},
                    {{{EV_ABS, ABS_X, 101}, {EV_ABS, ABS_X, 100}, Syn}}},
                   {"the first move to the start position moves too",
                    {MouseAbsReport(mcMove, 0x01, 0, 0)},
                    {{{EV_ABS, ABS_X, 1}, {EV_ABS, ABS_X, 0}, {EV_KEY, BTN_LEFT, 1}, Syn}}},
                   {"the same position at full scale steps inwards",
                    {MouseAbsReport(mcMove, 0, 40000, 5), MouseAbsReport(mcMove, 0, 32768, 5)},
                    {{{EV_ABS, ABS_X, 32767}, {EV_ABS, ABS_X, 32768}, Syn}}},
                   {"reset releases the buttons where the pointer is",
                    {MouseAbsReport(mcMove, 0x07, 10, 10), MouseAbsReport(mcReset, 0, 0, 0)},
                    {{{EV_KEY, BTN_LEFT, 0}, {EV_KEY, BTN_RIGHT, 0}, {EV_KEY, BTN_MIDDLE, 0}, Syn}}},
                   {"reset with nothing held", {MouseAbsReport(mcReset, 0, 0, 0)}, {}},
               });
}

TEST(UinputMouseRel, StepsAndClicks) {
  using enum TMouseCommand;
  RunSequences([](IEventSink& ASink) { return std::make_unique<TUinputMouseRel>(ASink); },
               {
                   {"signed steps: C8h is -56",
                    {MouseRelReport(mcMove, 0x02, 200, 5)},
                    {{{EV_REL, REL_X, -56}, {EV_REL, REL_Y, 5}, {EV_KEY, BTN_RIGHT, 1}, Syn}}},
                   {"a zero step writes no motion",
                    {MouseRelReport(mcMove, 0x01, 0, 0)},
                    {{{EV_KEY, BTN_LEFT, 1}, Syn}}},
                   {"nothing new", {MouseRelReport(mcMove, 0x01, 0, 0), MouseRelReport(mcMove, 0x01, 0, 0)}, {}},
                   {"steps with the buttons held",
                    {MouseRelReport(mcMove, 0x04, 0, 0), MouseRelReport(mcMove, 0x04, 0, 127)},
                    {{{EV_REL, REL_Y, 127}, Syn}}},
                   {"reset releases and does not move",
                    {MouseRelReport(mcMove, 0x05, 0, 0), MouseRelReport(mcReset, 0x05, 9, 9)},
                    {{{EV_KEY, BTN_LEFT, 0}, {EV_KEY, BTN_MIDDLE, 0}, Syn}}},
               });
}

// Joydev takes an absolute pointer with any more codes for a joystick; udev
// takes a joystick with mouse, tablet or key codes for one of those.
TEST(UinputCaps, EveryDeviceOffersOnlyTheCodesThatKeepItsKind) {
  const TDeviceCaps mouse = TUinputMouseAbs::Caps();
  EXPECT_EQ(std::set<std::uint16_t>(mouse.Keys.begin(), mouse.Keys.end()),
            (std::set<std::uint16_t>{BTN_LEFT, BTN_RIGHT, BTN_MIDDLE}));
  ASSERT_EQ(mouse.Axes.size(), 2u);
  EXPECT_TRUE(mouse.Rels.empty());
  EXPECT_EQ(mouse.Axes[1].Code, ABS_Y);
  EXPECT_EQ(mouse.Axes[1].Maximum, 32768);

  const TDeviceCaps joystick = TUinputJoystick::Caps();
  const std::set<std::uint16_t> keys(joystick.Keys.begin(), joystick.Keys.end());
  EXPECT_EQ(keys.size(), 128u);
  for (std::uint16_t code : keys) {
    const bool mouseOrTablet = code >= 0x110 && code <= 0x14F && !(code >= 0x120 && code <= 0x13F);
    const bool keyDevice = (code >= 0x160 && code <= 0x21F) || (code >= 0x230 && code <= 0x2BF) || code >= 0x2FF;
    EXPECT_FALSE(mouseOrTablet || keyDevice) << std::hex << code;
  }
  EXPECT_EQ(joystick.Axes.size(), 11u);

  const TDeviceCaps keyboard = TUinputKeyboard::Caps();
  EXPECT_TRUE(keyboard.Repeat);
  EXPECT_EQ(keyboard.Keys.size(), 0x63u - 4 + 8) << "one code per usage 04h..63h, 31h and 32h sharing one";
}

// --- Keyboard -------------------------------------------------------------

TEST(UinputKeyboard, UsagesMapAsTheKernelsHidLayerDoes) {
  const std::pair<std::uint8_t, std::uint16_t> cases[] = {
      {0x00, 0},           {0x03, 0},          {0x04, KEY_A},        {0x1D, KEY_Z},      {0x1E, KEY_1},
      {0x27, KEY_0},       {0x28, KEY_ENTER},  {0x29, KEY_ESC},      {0x2C, KEY_SPACE},  {0x31, KEY_BACKSLASH},
      {0x32, KEY_BACKSLASH}, {0x33, KEY_SEMICOLON}, {0x35, KEY_GRAVE}, {0x39, KEY_CAPSLOCK}, {0x3A, KEY_F1},
      {0x43, KEY_F10},     {0x44, KEY_F11},    {0x45, KEY_F12},      {0x46, KEY_SYSRQ},  {0x48, KEY_PAUSE},
      {0x4F, KEY_RIGHT},   {0x52, KEY_UP},     {0x53, KEY_NUMLOCK},  {0x58, KEY_KPENTER}, {0x59, KEY_KP1},
      {0x62, KEY_KP0},     {0x63, KEY_KPDOT},  {0x64, 0},            {0xE0, 0},          {0xFF, 0},
  };
  for (const auto& [usage, code] : cases) EXPECT_EQ(KeyboardUsageCode(usage), code) << std::hex << int(usage);
}

TEST(UinputKeyboard, KeyStatesPressAndReleaseInTypistsOrder) {
  using enum TKeyboardCommand;
  RunSequences(
      [](IEventSink& ASink) { return std::make_unique<TUinputKeyboard>(ASink); },
      {
          {"six keys and two modifiers",
           {KeyboardReport(kcKeyState, 0, 0x21, {0x63, 0x04, 0x32, 0x28, 0x3A, 0x52})},
           {{{EV_KEY, KEY_LEFTCTRL, 1}, {EV_KEY, KEY_RIGHTSHIFT, 1}, {EV_KEY, KEY_ENTER, 1}, {EV_KEY, KEY_A, 1},
             {EV_KEY, KEY_BACKSLASH, 1}, {EV_KEY, KEY_F1, 1}, {EV_KEY, KEY_KPDOT, 1}, {EV_KEY, KEY_UP, 1}, Syn}}},
          {"every modifier bit",
           {KeyboardReport(kcKeyState, 0, 0xFF)},
           {{{EV_KEY, KEY_LEFTCTRL, 1}, {EV_KEY, KEY_LEFTSHIFT, 1}, {EV_KEY, KEY_RIGHTSHIFT, 1},
             {EV_KEY, KEY_LEFTALT, 1}, {EV_KEY, KEY_RIGHTCTRL, 1}, {EV_KEY, KEY_RIGHTALT, 1},
             {EV_KEY, KEY_LEFTMETA, 1}, {EV_KEY, KEY_RIGHTMETA, 1}, Syn}}},
          {"usages without a key are ignored", {KeyboardReport(kcKeyState, 0, 0, {0x01, 0x03, 0x64, 0xE0, 0, 0})}, {}},
          {"shift+h to i: h up, shift up, i down",
           {KeyboardReport(kcKeyState, 0, 0x02, {0x0B}), KeyboardReport(kcKeyState, 0, 0x00, {0x0C})},
           {{{EV_KEY, KEY_H, 0}, {EV_KEY, KEY_LEFTSHIFT, 0}, {EV_KEY, KEY_I, 1}, Syn}}},
          {"a key held on stays quiet",
           {KeyboardReport(kcKeyState, 0, 0, {0x04}), KeyboardReport(kcKeyState, 0, 0, {0, 0, 0, 0, 0, 0x04})},
           {}},
          {"reset releases everything",
           {KeyboardReport(kcKeyState, 0, 0x08, {0x04, 0x05}), KeyboardReport(kcReset, 0)},
           {{{EV_KEY, KEY_A, 0}, {EV_KEY, KEY_B, 0}, {EV_KEY, KEY_LEFTMETA, 0}, Syn}}},
          {"a ping writes nothing", {KeyboardReport(kcKeyState, 0, 0, {0x04}), KeyboardReport(kcPing, 0)}, {}},
      });
}

TEST(UinputKeyboard, ReleasesHeldKeysWhenNoReportComesInTime) {
  using enum TKeyboardCommand;
  TRecordingSink sink;
  TUinputKeyboard driver(sink);
  ASSERT_TRUE(driver.Take(KeyboardReport(kcKeyState, 4, 0x02, {0x04})).Ok());  // 20 ms
  ASSERT_TRUE(sink.WaitForFrames(2, 10s)) << "the keys were never released";
  EXPECT_EQ(sink.Frames().back(), (TFrame{{EV_KEY, KEY_A, 0}, {EV_KEY, KEY_LEFTSHIFT, 0}, Syn}));

  // After the timeout the driver takes reports as before, and 0 never times out.
  ASSERT_TRUE(driver.Take(KeyboardReport(kcKeyState, 0, 0, {0x05})).Ok());
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(sink.Frames().size(), 3u) << "a timeout of 0 released the keys";
}

// --- Every driver ---------------------------------------------------------

TEST(UinputDrivers, ReportsNotTheirOwnAreRefusedAndWriteNothing) {
  using TMake = std::function<std::unique_ptr<TUinputDriver>(IEventSink&)>;
  const TMake joystick = [](IEventSink& ASink) { return std::make_unique<TUinputJoystick>(ASink); };
  const TMake mouseAbs = [](IEventSink& ASink) { return std::make_unique<TUinputMouseAbs>(ASink); };
  const TMake mouseRel = [](IEventSink& ASink) { return std::make_unique<TUinputMouseRel>(ASink); };
  const TMake keyboard = [](IEventSink& ASink) { return std::make_unique<TUinputKeyboard>(ASink); };
  TDriverDataJoy pressed = Centred();
  pressed.SetButton(1, true);
  const QByteArray joy = JoyReport(TJoyCommand::jcSetState, pressed);
  const QByteArray abs = MouseAbsReport(TMouseCommand::mcMove, 1, 5, 5);
  const QByteArray rel = MouseRelReport(TMouseCommand::mcMove, 1, 5, 5);
  const QByteArray key = KeyboardReport(TKeyboardCommand::kcKeyState, 0, 0, {0x04});
  const auto with = [](QByteArray AReport, int AIndex, char AValue) {
    AReport[AIndex] = AValue;
    return AReport;
  };
  const struct {
    const char* Name;
    TMake Make;
    QByteArray Report;
    QString Message;
  } cases[] = {
      {"joystick short", joystick, joy.left(37), "joystick report: 37 bytes, expected 38"},
      {"joystick long", joystick, joy + '\0', "joystick report: 39 bytes, expected 38"},
      {"joystick ID", joystick, with(joy, 0, 2), "joystick report: report ID 2, expected 1"},
      {"joystick command 0", joystick, with(joy, 1, 0), "joystick report: unknown command 0"},
      {"joystick command 3", joystick, with(joy, 1, 3), "joystick report: unknown command 3"},
      {"abs mouse with a rel report", mouseAbs, rel, "absolute mouse report: 6 bytes, expected 8"},
      {"abs mouse ID", mouseAbs, with(abs, 0, 0), "absolute mouse report: report ID 0, expected 1"},
      {"abs mouse command", mouseAbs, with(abs, 1, 3), "absolute mouse report: unknown command 3"},
      {"rel mouse with an abs report", mouseRel, abs, "relative mouse report: 8 bytes, expected 6"},
      {"rel mouse ID", mouseRel, with(rel, 0, 2), "relative mouse report: report ID 2, expected 1"},
      {"rel mouse command", mouseRel, with(rel, 1, char(0xFF)), "relative mouse report: unknown command 255"},
      {"keyboard empty", keyboard, QByteArray(), "keyboard report: 0 bytes, expected 15"},
      {"keyboard ID", keyboard, with(key, 0, 3), "keyboard report: report ID 3, expected 1"},
      {"keyboard command", keyboard, with(key, 1, 4), "keyboard report: unknown command 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingSink sink;
    const std::unique_ptr<TUinputDriver> driver = c.Make(sink);
    const TResult<void> taken = driver->Take(c.Report);
    ASSERT_FALSE(taken.Ok());
    EXPECT_EQ(taken.Error().Code, TErrorCode::ecInvalid);
    EXPECT_EQ(taken.Error().Message, c.Message);
    EXPECT_TRUE(sink.Frames().empty());
  }
}

}  // namespace
