/*
 * Tests of TDriverLinks, which joins joystick, absolute-mouse, relative-mouse and keyboard links
 * over simulated HID devices, timers, a desktop and a hand-run main thread. The fixture collects
 * log lines in Logged and memo lines in Memos. It lets a test flip ShuttingDown, which the links
 * read through a callback. Most tests call Start first, which finds and resets each device. They
 * then drive the links and compare the reports the simulated devices received with those the
 * report builders make. Time moves only when Timers.Advance is called, and read-back input arrives
 * only through DeliverInput.
 */
#include "drivers/DriverLinks.h"
#include "drivers/JoyReport.h"
#include "drivers/KeyboardReport.h"
#include "drivers/MouseReport.h"
#include "platform/sim/SimHid.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimTimers.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The joystick state with these axes, hat and held buttons.
TDriverDataJoy JoyState(std::array<std::uint16_t, 9> AAxes, std::uint8_t AHat, std::initializer_list<int> AButtons) {
  // Starts from a default state and presses buttons through SetButton, so numbers outside 1..128
  // leave the state unchanged, as JoyReportTest checks.
  TDriverDataJoy state;
  state.Axes = AAxes;
  state.Hat = AHat;
  for (int button : AButtons) state.SetButton(button, true);
  return state;
}

// Centred puts all nine axes at the centre value, which is what state reports carry when nothing
// has commanded an axis.
constexpr std::uint16_t C = TDriverDataJoy::AxisCentre;
const std::array<std::uint16_t, 9> Centred{C, C, C, C, C, C, C, C, C};

class DriverLinksTest : public ::testing::Test {
protected:
  // The last report the simulated device got for the joystick product.
  QByteArray JoyLast() const { return Hid.LastReport(HidProductJoystick); }

  QStringList Journal;
  QStringList Logged;
  QStringList Memos;
  bool ShuttingDown = false;
  // Member order matters: Hid writes into Journal, Timers reads Clock, and Links takes references
  // to all of them, so each must be declared before its user.
  TSimHidDevices Hid{Journal};
  TSimClock Clock;
  TSimTimers Timers{Clock};
  TSimDesktop Desktop;
  TManualMainThread MainThread;
  // The last lambda reads ShuttingDown at every call rather than copying it, so a test can change
  // it partway through.
  TDriverLinks Links{&Hid,    MainThread, Timers, &Desktop, nullptr, [this](TLogType, const QString& AText) { Logged << AText; },
                     [this] { return ShuttingDown; }};
};

TEST_F(DriverLinksTest, StartFindsEachDeviceAndResetsIt) {
  // The memo callback is set before Start so the start-up memos are caught; each line is prefixed
  // with the memo kind as an integer.
  Links.FOnMemo = [this](TDriverMemo AMemo, const QString& ALine) { Memos << QString::number(int(AMemo)) + ALine; };
  Links.Start();
  EXPECT_EQ(Logged, (QStringList{"Found Brindlewerk Virtual Joystick driver.", "Joystick driver reset.",
                                 "Found Brindlewerk Virtual Mouse Abs driver.", "Mouse abs driver reset.",
                                 "Found Brindlewerk Virtual Mouse Rel driver.", "Mouse rel driver reset.",
                                 "Found Brindlewerk Virtual Keyboard driver.", "Connecting to Brindlewerk Virtual Keyboard...",
                                 "Keyboard Driver reset.", "Connected."}));
  // The joystick raises no memo; the mice use kinds 0 and 1, and every keyboard line uses kind 2.
  EXPECT_EQ(Memos, (QStringList{"0Mouse abs driver reset.", "1Mouse rel driver reset.",
                                "2Connecting to Brindlewerk Virtual Keyboard...", "2Keyboard Driver reset.", "2Connected."}));
  EXPECT_EQ(Hid.LastReport(HidProductKeyboard), BuildKeyboardReport(TKeyboardCommand::kcReset));
  EXPECT_EQ(Hid.Reports(HidProductJoystick), QList<QByteArray>{JoyResetReport()});
  EXPECT_EQ(Hid.Reports(HidProductMouseAbs), QList<QByteArray>{MouseAbsResetReport()});
  EXPECT_EQ(Hid.Reports(HidProductMouseRel), QList<QByteArray>{MouseRelResetReport()});

  // Found: the watchdog stays quiet.
  Logged.clear();
  // Advancing by HidEnumDelay reaches the watchdog's deadline; with every device found, it logs
  // nothing.
  Timers.Advance(TJoystickLink::HidEnumDelay);
  EXPECT_TRUE(Logged.isEmpty());
}

TEST_F(DriverLinksTest, ALaterJoystickReplacesAnEarlierOneWhileMiceStopAtTheFirst) {
  const auto device = [](const QString& AProduct, const QString& AService, const QString& APath) {
    return THidDeviceInfo{AProduct, QStringLiteral("Brindlewerk"), AService, APath};
  };
  // Two of each joystick and mouse product are offered, and one relative mouse has an empty
  // service.
  Hid.Offered = {device(HidProductJoystick, "sim", "joy1"), device(HidProductMouseRel, "", "rel-without-service"),
                 device(HidProductMouseAbs, "sim", "abs1"), device(HidProductMouseRel, "sim", "rel1"),
                 device(HidProductJoystick, "sim", "joy2"), device(HidProductMouseAbs, "sim", "abs2")};
  Links.Start();
  // The first joystick is checked out, then checked back in when the second is found. Each mouse
  // product gets a single check-out.
  EXPECT_EQ(Journal.filter("check"),
            (QStringList{"hid: check out Brindlewerk Virtual Joystick", "hid: check in Brindlewerk Virtual Joystick",
                         "hid: check out Brindlewerk Virtual Joystick", "hid: check out Brindlewerk Virtual Mouse Abs",
                         "hid: check out Brindlewerk Virtual Mouse Rel"}));
  EXPECT_EQ(Logged.count("Found Brindlewerk Virtual Joystick driver."), 2);
  EXPECT_EQ(Logged.count("Found Brindlewerk Virtual Mouse Abs driver."), 1);
}

TEST_F(DriverLinksTest, JoystickReportsCarryTheWholeState) {
  Links.Start();
  Hid.ClearReports();
  // Each button change sends a full state report, with hat 255 (centred) when no hat direction is
  // held.
  Links.SetJoyButton(1, true);
  Links.SetJoyButton(17, true);
  EXPECT_EQ(JoyLast(), BuildJoyReport(TJoyCommand::jcSetState, JoyState(Centred, 255, {1, 17})));

  // A single-axis command: that axis alone, the hat centred, no buttons, while buttons stay held.
  TData axes;
  // Every axis is centred except rY, which the expected report shows in the fifth slot of the axis
  // array.
  axes.X = axes.Y = axes.Z = axes.rX = axes.rZ = axes.slider = axes.dial = axes.wheel = C;
  axes.rY = 0;
  Links.SendJoyAxes(axes);
  EXPECT_EQ(JoyLast(), BuildJoyReport(TJoyCommand::jcSetState, JoyState({C, C, C, C, 0, C, C, C, C}, 255, {})));
  // The next state report brings the held buttons and the mapped axes back.
  Links.SetJoyHat(2, true);
  EXPECT_EQ(JoyLast(), BuildJoyReport(TJoyCommand::jcSetState, JoyState(Centred, 2, {1, 17})));
  // Up does not ask which direction was down.
  Links.SetJoyHat(5, false);
  EXPECT_EQ(JoyLast(), BuildJoyReport(TJoyCommand::jcSetState, JoyState(Centred, 255, {1, 17})));

  // A reset centres the driver; the commanded buttons return with the next report.
  Links.Joystick().ResetHIDJoy();
  EXPECT_EQ(JoyLast(), JoyResetReport());
  Links.SetJoyButton(2, false);
  EXPECT_EQ(JoyLast(), BuildJoyReport(TJoyCommand::jcSetState, JoyState(Centred, 255, {1, 17})));

  // Numbers outside 1..128 touch nothing, yet the state is sent as it is.
  const int before = Hid.Reports(HidProductJoystick).size();
  Links.SetJoyButton(0, true);
  Links.SetJoyButton(129, true);
  EXPECT_EQ(Hid.Reports(HidProductJoystick).size(), before + 2);
  // The commanded state keeps zero axes; the axes in each report are filled in when it is sent, as
  // the next test shows.
  EXPECT_EQ(Links.Joystick().CurrentJoyState(), JoyState({}, 255, {1, 17}));
}

TEST_F(DriverLinksTest, StateReportsTakeTheMergedAxes) {
  Links.Start();
  // FOnMerge supplies all nine axes for every state report sent after it is set.
  Links.Joystick().FOnMerge = [] { return std::array<std::uint16_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 32767}; };
  Links.Joystick().SendJoyState();
  EXPECT_EQ(JoyLast(), BuildJoyReport(TJoyCommand::jcSetState, JoyState({1, 2, 3, 4, 5, 6, 7, 8, 32767}, 255, {})));
}

TEST_F(DriverLinksTest, ReadBackShowsWhatTheDeviceReports) {
  std::vector<TDriverDataJoy> shown;
  // FOnShowState receives each state the device reports back, once the main loop delivers it.
  Links.Joystick().FOnShowState = [&](const TDriverDataJoy& AState) { shown.push_back(AState); };
  Links.Start();
  Links.SetJoyButton(1, true);
  Links.SetJoyButton(17, true);
  Links.SetJoyHat(2, true);
  EXPECT_TRUE(shown.empty()) << "read-back comes through the main loop";
  Hid.DeliverInput();
  // The start-up reset plus the two button reports and the hat report.
  ASSERT_EQ(shown.size(), 4u);  // the start-up reset and three state reports

  TDeviceAxisGroup group;
  // Buttons are joined with '+' as three-digit numbers. Hat 2 becomes H090, at 45 degrees per
  // step.
  ShowDriverJoyState(shown.back(), group);
  EXPECT_EQ(group.Buttons, QStringLiteral("B001+B017"));
  EXPECT_EQ(group.Hat, QStringLiteral("H090"));
  // A centred axis is shown as 0.
  EXPECT_EQ(group.AxisRY().Val, 0);
  ShowDriverJoyState(JoyState({0, 32767, C, C, C, C, C, C, C}, 255, {128}), group);
  EXPECT_EQ(group.Hat, QString());
  EXPECT_EQ(group.Buttons, QStringLiteral("B128"));
  // Raw 0 shows as -16383 and raw 32767 as 16384, so the shown value is measured from the centre.
  EXPECT_EQ(group.AxisTX().Val, -16383);
  EXPECT_EQ(group.AxisTY().Curved, 16384);

  // Nothing is shown while shutting down; a failing read is logged once.
  ShuttingDown = true;
  // The report still goes out, but its read-back is not shown while ShuttingDown holds.
  Links.SetJoyButton(3, true);
  Hid.DeliverInput();
  EXPECT_EQ(shown.size(), 4u);
  ShuttingDown = false;
  // Two failing reads are queued but only one log line follows, so a failure is logged once.
  Hid.FailRead(HidProductJoystick, 19, QStringLiteral("No such device"));
  Hid.FailRead(HidProductJoystick, 19, QStringLiteral("No such device"));
  Hid.DeliverInput();
  EXPECT_EQ(Logged.filter("DataError"), QStringList{"** HidCtlJoyDeviceDataError: No such device"});
}

TEST_F(DriverLinksTest, MouseReportsAndResets) {
  Links.Start();
  Hid.ClearReports();
  Links.SendMouseAbs(1, 100, 32768);
  Links.SendMouseRel(2, 200, -3);
  // Both mouse reports are compared byte for byte against fixed hex strings.
  EXPECT_EQ(Hid.LastReport(HidProductMouseAbs), QByteArray::fromHex("01020164000080"
                                                                    "00"));
  EXPECT_EQ(Hid.LastReport(HidProductMouseRel), QByteArray::fromHex("010202c8fd00"));

  Logged.clear();
  Links.ResetAllDrivers();
  EXPECT_EQ(JoyLast(), JoyResetReport());
  EXPECT_EQ(Hid.LastReport(HidProductMouseAbs), MouseAbsResetReport());
  EXPECT_EQ(Hid.LastReport(HidProductMouseRel), MouseRelResetReport());
  EXPECT_EQ(Hid.LastReport(HidProductKeyboard), BuildKeyboardReport(TKeyboardCommand::kcReset));
  // The reset lines come in joystick, absolute mouse, relative mouse, keyboard order, and the
  // keyboard adds two lines.
  EXPECT_EQ(Logged, (QStringList{"Joystick driver reset.", "Mouse abs driver reset.", "Mouse rel driver reset.",
                                 "Keyboard Driver reset.", "Keyboard driver reset."}));
}

TEST_F(DriverLinksTest, ShutdownResetsThenChecksEachDeviceIn) {
  Links.Start();
  Links.SetJoyButton(4, true);
  Hid.ClearReports();
  Journal.clear();
  // Every device is reset before any is checked in, as the journal order below shows.
  Links.ResetAndRelease();
  EXPECT_EQ(Hid.Reports(HidProductJoystick), QList<QByteArray>{JoyResetReport()});
  EXPECT_EQ(Hid.Reports(HidProductMouseAbs), QList<QByteArray>{MouseAbsResetReport()});
  EXPECT_EQ(Hid.Reports(HidProductMouseRel), QList<QByteArray>{MouseRelResetReport()});
  // The keyboard is reset with the others, then once more as it disconnects.
  EXPECT_EQ(Hid.Reports(HidProductKeyboard), QList<QByteArray>(2, BuildKeyboardReport(TKeyboardCommand::kcReset)));
  EXPECT_EQ(Journal.filter("check in"),
            (QStringList{"hid: check in Brindlewerk Virtual Joystick", "hid: check in Brindlewerk Virtual Mouse Abs",
                         "hid: check in Brindlewerk Virtual Mouse Rel", "hid: check in Brindlewerk Virtual Keyboard"}));
  // Afterwards every operation does nothing.
  Hid.ClearReports();
  // After release, joystick, mouse and reset calls send nothing because no device is held.
  Links.SetJoyButton(4, false);
  Links.SendMouseAbs(0, 1, 1);
  Links.ResetAllDrivers();
  EXPECT_TRUE(Hid.Reports(HidProductJoystick).isEmpty());
  EXPECT_TRUE(Hid.Reports(HidProductMouseAbs).isEmpty());
}

TEST_F(DriverLinksTest, MissingDevicesAreReportedOnce) {
  Hid.Offered.clear();
  // The relative mouse has no create error and no offered device, and it adds no log line.
  Hid.CreateErrors = {{HidProductJoystick, "uinput", "/dev/uinput: No such file or directory"},
                      {HidProductMouseAbs, "uinput", "/dev/uinput: No such file or directory"},
                      {HidProductKeyboard, "uinput", "/dev/uinput: No such file or directory"}};
  Links.Start();
  // Each create error is logged as "** HidCtl<kind>DeviceCreateError:" followed by product, source
  // and message.
  EXPECT_EQ(Logged, (QStringList{
                        "** HidCtlJoyDeviceCreateError: Brindlewerk Virtual Joystick: uinput: /dev/uinput: No such file or directory",
                        "** HidCtlMouseAbsDeviceCreateError: Brindlewerk Virtual Mouse Abs: uinput: /dev/uinput: No such file or directory",
                        "Connecting to Brindlewerk Virtual Keyboard...",
                        "** HidCtlKeyboardDeviceCreateError: Brindlewerk Virtual Keyboard: uinput: /dev/uinput: No such file or directory"}));
  Logged.clear();
  Links.SetJoyButton(1, true);
  Links.SendMouseAbs(1, 5, 5);
  EXPECT_TRUE(Hid.Reports(HidProductJoystick).isEmpty());
  // The watchdog is due exactly HidEnumDelay after Start: one millisecond short logs nothing, and
  // the next millisecond logs both lines.
  Timers.Advance(TJoystickLink::HidEnumDelay - 1ms);
  EXPECT_TRUE(Logged.isEmpty());
  Timers.Advance(1ms);
  EXPECT_EQ(Logged, (QStringList{"**Cannot find the Brindlewerk Virtual Joystick driver.",
                                 "**Check that /dev/uinput exists and that the udev rule from the README is installed."}));
  Timers.Advance(TJoystickLink::HidEnumDelay * 2);
  EXPECT_EQ(Logged.size(), 2) << "the watchdog fires once";
}

TEST_F(DriverLinksTest, EnumerationStopsWhenShuttingDown) {
  ShuttingDown = true;
  // With ShuttingDown set before Start, the joystick and mouse searches stop at once.
  Links.Start();
  // The keyboard's own enumeration stops only at a device it holds.
  EXPECT_EQ(Journal.filter("check out"), QStringList{"hid: check out Brindlewerk Virtual Keyboard"});
}

TEST_F(DriverLinksTest, PointerOnTheAbsoluteScale) {
  // With no pointer sample from the desktop, the result is the origin.
  EXPECT_EQ(Links.PointerAbs(), QPoint(0, 0)) << "no window system";
  Desktop.PointerNow = TPointerSample{QPoint(0, 540), {QRect(-1920, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}};
  // Two screens span x from -1920 to 1920 and y from 0 to 1080, so the point (0, 540) is the
  // middle of both ranges and maps to 16384 on each axis.
  EXPECT_EQ(Links.PointerAbs(), QPoint(16384, 16384));
}

TEST(DriverLinksWithoutDevices, FindNothingAndSendNothing) {
  QStringList logged;
  TSimClock clock;
  TSimTimers timers{clock};
  TManualMainThread mainThread;
  // A null HID source and desktop: Start finds nothing, and every later call sends nothing.
  TDriverLinks links(nullptr, mainThread, timers, nullptr, nullptr, [&](TLogType, const QString& AText) { logged << AText; },
                     [] { return false; });
  links.Start();
  links.SetJoyButton(1, true);
  links.SendMouseAbs(1, 10, 10);
  links.ResetAllDrivers();
  links.ResetAndRelease();
  EXPECT_EQ(links.PointerAbs(), QPoint());
  // Only the keyboard logs, once as it connects and once as it disconnects.
  EXPECT_EQ(logged, (QStringList{"Connecting to Brindlewerk Virtual Keyboard...",
                                 "Disconnecting from Brindlewerk Virtual Keyboard..."}));
}

}  // namespace
