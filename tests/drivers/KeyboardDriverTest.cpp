/*
 * Tests TKeyboardDriver. It checks a keyboard device out and back in with reset reports around
 * each, and pings it every 200 ms while one is held. It runs text and key jobs on a task thread
 * that posts its reports to the main thread. Settle waits for the task to go idle and then runs
 * the main thread's queue, which is when reports reach the simulated device. The recording waiter
 * can hold the task at a long wait, so a test can reset or destroy the driver in the middle of a
 * job.
 */
#include "drivers/KeyboardDriver.h"
#include "platform/sim/SimPlatform.h"
#include "tests/drivers/RecordingWaiter.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A key-state report with this modifier and six key slots, empty by default.
QByteArray State(std::uint8_t AModifier, std::array<std::uint8_t, 6> AKeys = {}) {
  return BuildKeyboardReport(TKeyboardCommand::kcKeyState, AModifier, AKeys);
}
const QByteArray ResetReport = BuildKeyboardReport(TKeyboardCommand::kcReset);
const QByteArray PingReport = BuildKeyboardReport(TKeyboardCommand::kcPing);

// The link over the simulated HID devices, timers and windows, with its task
// on a thread of its own whose waits are recorded rather than slept. Reports
// go out only when the test runs the main thread's queue.
class KeyboardDriverTest : public ::testing::Test {
protected:
  KeyboardDriverTest() {
    Windows->AddWindow(QStringLiteral("Game"));
    Windows->SetForeground(QStringLiteral("Game"));
  }

  void Type(const QString& AText, int ADownDelay, int AInterkeyDelay) {
    // English layout, targeting on, the target titled "Game", the given delays, and a trailing 0.
    Driver->SendText(AText, TKeyboardLanguage::klEnglish, true, QStringLiteral("Game"), ADownDelay, AInterkeyDelay, 0);
  }
  // Lets the task finish what it was given, then sends what it posted.
  void Settle() {
    // The bounded wait fails the test instead of hanging if the task never goes idle.
    ASSERT_TRUE(Driver->WaitIdle(10000));
    Main.RunPending();
  }
  QList<QByteArray> Reports() const { return Hid.Reports(HidProductKeyboard); }
  void ConnectAndForget() {
    Driver->Connect();
    Hid.ClearReports();
    Logged.clear();
  }

  QStringList Journal;
  TManualMainThread Main;
  TSimHidDevices Hid{Journal};
  TSimClock Clock;
  TSimTimers Timers{Clock};
  std::shared_ptr<TSimWindowTargeting> Windows = std::make_shared<TSimWindowTargeting>();
  std::shared_ptr<TRecordingWaiter> Waiter = std::make_shared<TRecordingWaiter>();
  QStringList Logged;
  // Declared last so it is destroyed first, before the Hid, Main, Timers and Logged it refers to.
  // It is held in a unique_ptr so a test can destroy it partway through.
  std::unique_ptr<TKeyboardDriver> Driver = std::make_unique<TKeyboardDriver>(
      &Hid, Main, Timers, Windows, [this](const QString& AText) { Logged << AText; }, Waiter);
};

TEST_F(KeyboardDriverTest, ConnectChecksOutAndResetsDisconnectResetsAndChecksIn) {
  int connected = 0;
  Driver->SetOnConnected([&] { ++connected; });
  Driver->Connect();
  EXPECT_EQ(Logged, (QStringList{"Connecting to Brindlewerk Virtual Keyboard...", "Keyboard Driver reset.", "Connected."}));
  EXPECT_EQ(Reports(), QList<QByteArray>{ResetReport});
  EXPECT_TRUE(Hid.IsCheckedOut(HidProductKeyboard));
  EXPECT_EQ(connected, 1);

  Logged.clear();
  // Connecting again with a device held sends no reset and does not enumerate again.
  Driver->Connect();
  EXPECT_EQ(Logged, (QStringList{"Connecting to Brindlewerk Virtual Keyboard...", "Connected."}));
  EXPECT_EQ(Journal.count(QStringLiteral("hid: enumerate")), 1) << "a held device is not searched for again";

  Logged.clear();
  Driver->Disconnect();
  EXPECT_EQ(Logged, (QStringList{"Disconnecting from Brindlewerk Virtual Keyboard...", "Keyboard Driver reset.", "Disconnected."}));
  EXPECT_EQ(Reports(), (QList<QByteArray>{ResetReport, ResetReport}));
  EXPECT_FALSE(Hid.IsCheckedOut(HidProductKeyboard));
  EXPECT_EQ(Journal.last(), QStringLiteral("hid: check in Brindlewerk Virtual Keyboard"));

  Logged.clear();
  // A second Disconnect only logs its opening line.
  Driver->Disconnect();
  EXPECT_EQ(Logged, QStringList{"Disconnecting from Brindlewerk Virtual Keyboard..."});
  Driver->Reset();
  EXPECT_EQ(Logged.size(), 1) << "a reset without a device does nothing and logs nothing";
  EXPECT_EQ(Reports().size(), 2);
}

TEST_F(KeyboardDriverTest, ConnectTakesTheFirstKeyboardWithADriverAndLogsItsCreateErrors) {
  // A keyboard with an empty service is offered first and is passed over.
  Hid.Offered.prepend(THidDeviceInfo{HidProductKeyboard, QStringLiteral("Brindlewerk"), QString(), QStringLiteral("sim/bare")});
  // The joystick's create error is not logged by the keyboard driver; only the keyboard's own
  // error is.
  Hid.CreateErrors << THidCreateError{HidProductJoystick, QStringLiteral("HID device"), QStringLiteral("sim/hid7: Busy")}
                   << THidCreateError{HidProductKeyboard, QStringLiteral("HID device"),
                                      QStringLiteral("sim/hid9: Permission denied")};
  Driver->Connect();
  EXPECT_EQ(Logged, (QStringList{"Connecting to Brindlewerk Virtual Keyboard...",
                                 "** HidCtlKeyboardDeviceCreateError: Brindlewerk Virtual Keyboard: HID device: "
                                 "sim/hid9: Permission denied",
                                 "Keyboard Driver reset.", "Connected."}));
  EXPECT_TRUE(Hid.CheckOut(QStringLiteral("sim/bare"), {}, {}).Ok()) << "the keyboard without a driver was left alone";

  // With only the keyboard without a driver on offer, Connect finds nothing to hold.
  TSimHidDevices bare(Journal);
  bare.Offered = {THidDeviceInfo{HidProductKeyboard, QStringLiteral("Brindlewerk"), QString(), QStringLiteral("sim/bare")}};
  TKeyboardDriver link(&bare, Main, Timers, Windows, [this](const QString& AText) { Logged << AText; }, Waiter);
  Logged.clear();
  link.Connect();
  EXPECT_EQ(Logged, QStringList{"Connecting to Brindlewerk Virtual Keyboard..."}) << "no device, no connection";
  EXPECT_FALSE(link.Connected());
}

TEST_F(KeyboardDriverTest, PingsEvery200msWhileADeviceIsHeldAndPingsAreOn) {
  Timers.Advance(1000ms);
  EXPECT_TRUE(Reports().isEmpty()) << "no device, no ping";

  ConnectAndForget();
  Timers.Advance(199ms);
  EXPECT_TRUE(Reports().isEmpty());
  Timers.Advance(1ms);
  // The first ping comes 200 ms after Connect.
  EXPECT_EQ(Reports(), QList<QByteArray>{PingReport});
  Timers.Advance(800ms);
  // 800 ms more brings pings at 400, 600, 800 and 1000 ms, five in all.
  EXPECT_EQ(Reports().size(), 5);

  Driver->SetEnablePings(false);
  Timers.Advance(1000ms);
  EXPECT_EQ(Reports().size(), 5);
  Driver->SetEnablePings(true);
  Timers.Advance(400ms);
  // After pings are turned back on, 400 ms adds two pings, making seven.
  EXPECT_EQ(Reports().size(), 7);

  Hid.FailSetFeatureWith = QStringLiteral("write(/dev/hidraw3): Input/output error");
  // 600 ms covers three failing pings, yet only one line is logged.
  Timers.Advance(600ms);
  EXPECT_EQ(Logged, QStringList{"**Unable to send a report to Brindlewerk Virtual Keyboard: write(/dev/hidraw3): "
                                "Input/output error"})
      << "a failing device is reported once, not at every ping";
}

TEST_F(KeyboardDriverTest, TextGoesOutAsKeyStateReportsWithDebugLines) {
  ConnectAndForget();
  Driver->SetDebug(true);
  Type(QStringLiteral("Hi"), 100, 50);
  Settle();
  EXPECT_EQ(Reports(), (QList<QByteArray>{State(0x02), State(0x02, {0x0B}), State(0x02), State(0), State(0, {0x0C}),
                                          State(0)}));
  EXPECT_EQ(Waiter->Waits(), (QList<int>{100, 100, 100, 50, 100, 50}));
  // Each debug line is the report's modifier, a 0, and the six key slots in decimal; for example,
  // a report with modifier 0x02 and key 0x0B logs "2:0:11:0:0:0:0:0".
  EXPECT_EQ(Logged, (QStringList{"2:0:0:0:0:0:0:0", "2:0:11:0:0:0:0:0", "2:0:0:0:0:0:0:0", "0:0:0:0:0:0:0:0",
                                 "0:0:12:0:0:0:0:0", "0:0:0:0:0:0:0:0"}));
}

TEST_F(KeyboardDriverTest, TypesIntoAWindowWhoseTitleNamesTheProgram) {
  ConnectAndForget();
  const QString own = QStringLiteral("Notes - Stickweave");
  Windows->AddWindow(own);
  Windows->SetForeground(own);
  // The target title matches the foreground window, so the key goes out.
  Driver->SendText(QStringLiteral("a"), TKeyboardLanguage::klEnglish, true, own, 0, 0, 0);
  Settle();
  EXPECT_EQ(Reports(), (QList<QByteArray>{State(0, {0x04}), State(0)}));
}

TEST_F(KeyboardDriverTest, WithoutADeviceTheTimingStillRuns) {
  Type(QStringLiteral("ab"), 5, 6);
  Settle();
  EXPECT_TRUE(Reports().isEmpty());
  // Without a device no report is sent, but each character still waits 5 after its press and 6
  // after its release.
  EXPECT_EQ(Waiter->Waits(), (QList<int>{5, 6, 5, 6}));
}

TEST_F(KeyboardDriverTest, AWholeKeyActionGoesOutLikeATypedOne) {
  ConnectAndForget();
  TKeyCode action;
  action.Key = QStringLiteral("[LCTRL]");
  action.Delay = 30;
  action.TargetAppEnabled = true;
  action.TargetApp = QStringLiteral("Game");
  Driver->SendKeyCode(action);
  Settle();
  // Holding the left Ctrl gives modifier 0x01 and no keys, followed by a single wait of the
  // action's delay.
  EXPECT_EQ(Reports(), QList<QByteArray>{State(0x01)});
  EXPECT_EQ(Waiter->Waits(), QList<int>{30});
}

// A reset used to drop the release of the task's keys along with the queued
// work, so that the keys held by a job it interrupted came back with the next
// report.
TEST_F(KeyboardDriverTest, AResetDuringALongJobLeavesNothingHeld) {
  ConnectAndForget();
  // The waiter holds the task at any wait of 1000 or more, which here is the DELAY_9999.
  Waiter->HoldFrom(1000);
  Type(QStringLiteral("[a_DN][b_DN][DELAY_9999]c"), 0, 0);
  Type(QStringLiteral("queued"), 0, 0);
  ASSERT_TRUE(Waiter->WaitUntilHeld(1));
  // Sends the a and b reports the task posted before it was held.
  Main.RunPending();
  EXPECT_EQ(Reports(), (QList<QByteArray>{State(0, {0x04}), State(0, {0x04, 0x05})}));

  Driver->Reset();
  EXPECT_EQ(Logged, QStringList{"Keyboard Driver reset."});
  // The "queued" job was dropped by the reset, so x is the next thing typed.
  Type(QStringLiteral("x"), 0, 0);
  Settle();
  EXPECT_EQ(Reports(), (QList<QByteArray>{State(0, {0x04}), State(0, {0x04, 0x05}), ResetReport, State(0, {0x1B}),
                                          State(0)}))
      << "the interrupted job typed nothing more, the queued one nothing at all, and a and b are released";
}

TEST_F(KeyboardDriverTest, ReportsOfWorkThatAResetCancelledAreNotSent) {
  ConnectAndForget();
  Waiter->HoldFrom(1000);
  Type(QStringLiteral("[a_DN][DELAY_9999]"), 0, 0);
  ASSERT_TRUE(Waiter->WaitUntilHeld(1));
  // The reset is sent while the a report is still queued on the main thread, and that report is
  // then dropped.
  Driver->Reset();  // the report of a is still on its way to the main thread
  Main.RunPending();
  EXPECT_EQ(Reports(), QList<QByteArray>{ResetReport});

  // This job starts after the first reset, so that reset does not cancel it; it is held at the
  // second long wait.
  Type(QStringLiteral("[DELAY_9999]"), 0, 0);  // a new job is not cancelled by the old reset
  ASSERT_TRUE(Waiter->WaitUntilHeld(2));
  Driver->Reset();
  Type(QStringLiteral("b"), 0, 0);
  Settle();
  EXPECT_EQ(Reports(), (QList<QByteArray>{ResetReport, ResetReport, State(0, {0x05}), State(0)}));
}

TEST_F(KeyboardDriverTest, DestroyingTheLinkStopsItsTaskAndDropsWhatItStillPosted) {
  ConnectAndForget();
  Waiter->HoldFrom(1000);
  Type(QStringLiteral("a[DELAY_9999]b"), 0, 0);
  ASSERT_TRUE(Waiter->WaitUntilHeld(1));
  // Once the driver is destroyed, the device is checked back in.
  Driver.reset();  // joins the task, which a stop takes out of its wait
  // The main thread still runs the items the task posted, but none of them sends a report.
  EXPECT_GT(Main.RunPending(), 0);
  EXPECT_TRUE(Reports().isEmpty()) << "the posts of a link that is gone reach nothing";
  EXPECT_FALSE(Hid.IsCheckedOut(HidProductKeyboard));
}

}  // namespace
