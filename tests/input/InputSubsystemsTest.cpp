/*
 * Tests TDxWareInput and TJoystickInput against simulated devices. A TManualMainThread holds
 * posted work until RunPending runs it, and TSimClock with TSimTimers moves time only through
 * Advance. Readings are fed into the simulated devices from the test or from worker threads, the
 * inputs post them to the main thread, and the tests check the callbacks, log lines and journal
 * entries that result. This makes the order of events, the folding of queued motions and
 * timer-driven tap detection deterministic.
 */
#include "core/DxWareKeys.h"
#include "core/Settings.h"
#include "input/InputSubsystems.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(DxWareInput, StartsOnceAndStopsEvenWhenNeverStarted) {
  QStringList journal;
  TSimSpaceMouse mouse(journal);
  TManualMainThread mainThread;
  TDxWareInput input(&mouse, &mainThread);
  // Stop on a never-started input still reaches the mouse, as the journal's first entry shows; the
  // second Start below adds no second start entry.
  input.Stop();
  input.Start();
  input.Start();
  EXPECT_TRUE(input.Running());
  input.Stop();
  EXPECT_FALSE(input.Running());
  EXPECT_EQ(journal, (QStringList{"3dmouse: stop", "3dmouse: start", "3dmouse: stop"}));
}

TEST(DxWareInput, AFailedOpenLeavesItStopped) {
  QStringList journal;
  TSimSpaceMouse mouse(journal);
  TManualMainThread mainThread;
  // A non-empty FailWith makes the simulated open fail with that text, which comes back unchanged
  // as the error message of Start.
  mouse.FailWith = QStringLiteral("spnav_open: connection refused");
  TDxWareInput input(&mouse, &mainThread);
  const TResult<void> started = input.Start();
  ASSERT_FALSE(started.Ok());
  EXPECT_EQ(started.Error().Message, QStringLiteral("spnav_open: connection refused"));
  EXPECT_FALSE(input.Running());
  mouse.FailWith.clear();
  // The failure leaves nothing behind, so clearing FailWith is enough for the next Start to open
  // the mouse.
  EXPECT_TRUE(input.Start().Ok()) << "a later start tries again";
  EXPECT_TRUE(input.Running());
}

// Builds a curve for one axis whose control points are all 0.5, which halves the reading: a TX of
// 300 comes out as 150 below.
TCurve HalfCurve(const char* AAxis, bool AEnabled) {
  TCurve curve;
  curve.Axis = QString::fromLatin1(AAxis);
  curve.Enabled = AEnabled;
  curve.ControlPoints.fill(0.5f);
  return curve;
}

// Motions from a worker are shaped by the applied curves; a rest is a motion
// at 0 and then the zero event; nothing queued is delivered after Stop.
TEST(DxWareInput, ShapesMotionsFromAnyThreadAndReportsTheRest) {
  QStringList journal;
  TSimSpaceMouse mouse(journal);
  TManualMainThread mainThread;
  TDxWareInput input(&mouse, &mainThread);
  QStringList events;
  input.FOnMotion = [&](const TDxWareMotion& AMotion) {
    const auto curved = AMotion.Curved();
    events << QStringLiteral("motion %1 %2 %3").arg(curved[0]).arg(curved[1]).arg(curved[5]);
  };
  input.FOnZero = [&] { events << QStringLiteral("zero"); };
  TCurveGroup group(QStringLiteral("Flight"), TCurveType::ctDxWare);
  group.Curves[group.Curves.IndexOf(QStringLiteral("TX"))] = HalfCurve("TX", true);
  group.Curves[group.Curves.IndexOf(QStringLiteral("RZ"))] = HalfCurve("RZ", false);
  input.ApplyCurves(&group);
  EXPECT_TRUE(events.isEmpty()) << "no motion while stopped";
  ASSERT_TRUE(input.Start().Ok());
  input.ApplyCurves(&group);  // a start begins with fresh axes

  // The worker is joined before RunPending, so all three posts are queued when the main thread
  // runs them. The second motion replaces the still-pending first, giving one motion: TX 300
  // halved to 150, TY 20, and RZ 0 because RZ is disabled. The leading motion 0 0 0 in the
  // expected list is raised before any feed.
  std::thread([&] {
    mouse.Feed({100, 10, 0, 0, 0, 200});
    mouse.Feed({300, 20, 0, 0, 0, 200});  // folds into the first
    mouse.FeedZero();
  }).join();
  mainThread.RunPending();
  EXPECT_EQ(events, (QStringList{"motion 0 0 0", "motion 150 20 0", "motion 0 0 0", "zero"}))
      << "TX halved; RZ disabled reads 0";

  events.clear();
  // Feed posts this motion, but Stop comes before RunPending, so the queued work finds the input
  // stopped and raises nothing.
  mouse.Feed({300, 0, 0, 0, 0, 0});
  input.Stop();
  mainThread.RunPending();
  EXPECT_TRUE(events.isEmpty()) << "a motion queued before the stop is dropped";
}

// The 3D mouse component over the simulated mouse, with a clock and timers
// that move only when the test moves them.
class DxWareComponent : public ::testing::Test {
protected:
  // This device info becomes the log lines checked when enabling. DriverVersion and DriverDate
  // with DriverMajor 1 give spacenavd: /run/spnav.sock v1.0.0. The library fields with
  // LibraryMinor 3 give v0.3.0. The USB ids print as four hex digits each.
  void SetUp() override {
    Mouse.Info.Name = QStringLiteral("Stand-in Puck");
    Mouse.Info.Buttons = 2;
    Mouse.Info.Axes = 6;
    Mouse.Info.UsbVendor = 0x046d;
    Mouse.Info.UsbProduct = 0xc626;
    Mouse.Info.DriverVersion = QStringLiteral("spacenavd");
    Mouse.Info.DriverDate = QStringLiteral("/run/spnav.sock");
    Mouse.Info.DriverMajor = 1;
    Mouse.Info.LibraryVersion = QStringLiteral("libspnav.so.0");
    Mouse.Info.LibraryDate = QStringLiteral("/usr/lib/libspnav.so.0.3");
    Mouse.Info.LibraryMinor = 3;
    Input.FOnLog = [this](const QString& AText) { LogLines << AText; };
    Input.FOnKey = [this](const QString& AName, TButtonMovement AMovement) {
      Events << AName + (AMovement == TButtonMovement::bmPress ? QStringLiteral(" down") : QStringLiteral(" up"));
    };
    Input.FOnZero = [this] { Events << QStringLiteral("zero"); };
    // Each tap is kept with its count and the simulated time it was raised at, so the tap tests
    // can measure delays exactly.
    Input.FOnTap = [this](int ACount) { Taps.emplace_back(ACount, Clock.SteadyNow); };
  }

  // Tz enabled, so that pushes reach the tap detection.
  void EnableTz() {
    TCurveGroup group(QStringLiteral("Flight"), TCurveType::ctDxWare);
    group.Curves[group.Curves.IndexOf(QStringLiteral("TZ"))].Enabled = true;
    Input.ApplyCurves(&group);
  }
  // One push of the puck: Tz down by 100 and back, each motion delivered on its own.
  void Push() {
    // RunPending after each Feed keeps the two motions from being folded into one, so the tap
    // detection sees both the fall and the return.
    Mouse.Feed({0, 0, -100, 0, 0, 0});
    MainThread.RunPending();
    Mouse.Feed({0, 0, 0, 0, 0, 0});
    MainThread.RunPending();
  }

  QStringList Journal;
  TSimSpaceMouse Mouse{Journal};
  TManualMainThread MainThread;
  TSimClock Clock;
  TSimTimers Timers{Clock};
  // Declared after the mouse, main thread, clock and timers it points to, so they exist when it is
  // built and outlive it.
  TDxWareInput Input{&Mouse, &MainThread, &Timers, &Clock};
  QStringList LogLines, Events;
  std::vector<std::pair<int, std::chrono::steady_clock::time_point>> Taps;
};

TEST_F(DxWareComponent, LogsEachStepOfEnablingAndDisabling) {
  ASSERT_TRUE(Input.Start().Ok());
  EXPECT_EQ(LogLines, (QStringList{"Driver initialized.", "spacenavd: /run/spnav.sock v1.0.0",
                                   "libspnav.so.0: /usr/lib/libspnav.so.0.3 v0.3.0", "Connected to Stand-in Puck",
                                   "USB 046d:c626, 2 buttons, 6 axes", "Enabled."}));
  // A successful enable flashes the LED once; the failed starts in the next test flash it not at
  // all.
  EXPECT_EQ(Mouse.LedFlashes, 1);
  LogLines.clear();
  Input.Start();
  EXPECT_TRUE(LogLines.isEmpty()) << "enabling does nothing while connected";
  Input.Stop();
  Input.Stop();
  // A second Stop while already disconnected logs only Disabled. again.
  EXPECT_EQ(LogLines, (QStringList{"Disconnected.", "Driver un-initialized.", "Disabled.", "Disabled."}));
}

TEST_F(DxWareComponent, AFailedStartLogsTheErrorOfItsKind) {
  struct TCase {
    TErrorCode Code;
    int Expected;
    const char* Line;
  };
  // Each error code from the mouse selects its own LastError number and first log line; the
  // mouse's own message follows the generic failure line.
  const TCase cases[] = {
      {TErrorCode::ecUnavailable, 5010, "Error: bwkSI_DRIVER_NOT_RUNNING: Driver not running."},
      {TErrorCode::ecNotFound, 5020, "Error: bwkSI_DLL_NOT_FOUND: DLL not found"},
      {TErrorCode::ecInvalid, 16, "Error: SPW_DLL_LOAD_ERROR: Could not load siapp dlls."},
      {TErrorCode::ecFailed, 8, "Error: SI_NO_DRIVER: 3DxWare driver is not running."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    LogLines.clear();
    Mouse.FailCode = c.Code;
    Mouse.FailWith = QStringLiteral("dlopen(libspnav.so.0): missing");
    EXPECT_FALSE(Input.Start().Ok());
    EXPECT_FALSE(Input.Running());
    EXPECT_EQ(Input.LastError(), c.Expected);
    EXPECT_EQ(LogLines, (QStringList{c.Line, "**Driver initialization failed.", "dlopen(libspnav.so.0): missing"}));
  }
  EXPECT_EQ(Mouse.LedFlashes, 0);
}

TEST_F(DxWareComponent, HoldsKeysByIdentifierInCaseInsensitiveOrder) {
  ASSERT_TRUE(Input.Start().Ok());
  // Button indices are zero-based and names add one, so 9 and 1 become V3DK_10 and V3DK_2; the
  // third entry presses 1 again.
  for (const auto& [button, down] : std::vector<std::pair<int, bool>>{{9, true}, {1, true}, {1, true}})
    Mouse.FeedButton(button, down);
  MainThread.RunPending();
  // V3DK_10 comes first because 1 sorts before 2 as text, and the repeated press of button 1
  // leaves a single entry.
  EXPECT_EQ(Input.KeysPressed(), (QStringList{"V3DK_10", "V3DK_2"})) << "sorted as text, no duplicates";
  EXPECT_EQ(Input.GetKeysPressedStr(), QStringLiteral("V3DK_10+V3DK_2"));
  EXPECT_EQ(Input.GetKeysPressedStrExt(), QStringLiteral("[DxWare].V3DK_10+[DxWare].V3DK_2"));
  EXPECT_EQ(DxWareReadableName(Input.KeysPressed()[0]), QStringLiteral("10"));
  EXPECT_EQ(DxWareReadableName(Input.KeysPressed()[1]), QStringLiteral("2"));
  Mouse.FeedButton(9, false);
  MainThread.RunPending();
  EXPECT_EQ(Input.GetKeysPressedStr(), QStringLiteral("V3DK_2"));
  // The repeated press still raises its own down event, although the held list does not change.
  EXPECT_EQ(Events, (QStringList{"V3DK_10 down", "V3DK_2 down", "V3DK_2 down", "V3DK_10 up"}));

  // A lost daemon lets go of what it held, raising no release, and brings the axes to rest.
  Events.clear();
  LogLines.clear();
  QStringList dropped;
  Input.FOnHeldDropped = [&](const QStringList& AHeld) { dropped = AHeld; };
  // A lost connection is posted like any reading, so nothing happens until RunPending. Then the
  // axes report zero, the held keys go to FOnHeldDropped without up events, and the message is
  // logged with the ** prefix.
  Mouse.FeedLost(QStringLiteral("spacenavd closed the connection (/run/spnav.sock)."));
  MainThread.RunPending();
  EXPECT_EQ(Events, (QStringList{"zero"}));
  EXPECT_EQ(dropped, (QStringList{"V3DK_2"}));
  EXPECT_TRUE(Input.KeysPressed().isEmpty());
  EXPECT_EQ(LogLines, QStringList{"**spacenavd closed the connection (/run/spnav.sock)."});
  // Restoring the connection logs the connection line again, as a start does.
  Mouse.FeedRestored();
  MainThread.RunPending();
  EXPECT_EQ(LogLines.last(), QStringLiteral("Connected to Stand-in Puck"));
}

TEST_F(DxWareComponent, ThreePushesMakeOneTapOfThreeThenAClear) {
  ASSERT_TRUE(Input.Start().Ok());
  EnableTz();
  Timers.Advance(std::chrono::milliseconds(20));  // pushes off the monitor's beat
  // Pushes fall at 20, 120 and 220 ms of simulated time. The count rises with each push before
  // anything is reported, so GetTapStr reads 1 here and 3 after the third push.
  Push();
  EXPECT_EQ(Input.GetTapStr(), QStringLiteral("1"));
  Timers.Advance(std::chrono::milliseconds(100));
  Push();
  Timers.Advance(std::chrono::milliseconds(100));
  Push();
  EXPECT_EQ(Input.GetTapStr(), QStringLiteral("3"));
  const auto lastPush = Clock.SteadyNow;
  // Advancing 3000 ms runs the timers in order. The tap of 3 is raised 400 to 450 ms after the
  // last push, at a timer check rather than at an exact moment. A tap of 0 follows exactly 2000 ms
  // later and empties GetTapStr.
  Timers.Advance(std::chrono::milliseconds(3000));
  ASSERT_EQ(Taps.size(), 2u);
  EXPECT_EQ(Taps[0].first, 3);
  const auto after = Taps[0].second - lastPush;
  EXPECT_GT(after, std::chrono::milliseconds(400));
  EXPECT_LE(after, std::chrono::milliseconds(450)) << "seen at the first look past the window";
  EXPECT_EQ(Taps[1].first, 0);
  EXPECT_EQ(Taps[1].second - Taps[0].second, std::chrono::milliseconds(2000));
  EXPECT_EQ(Input.GetTapStr(), QString());
}

TEST_F(DxWareComponent, APushTooSoonAfterTheLastIsIgnored) {
  // With these settings, a second push 30 ms after the first is not counted, so the tap raised
  // later has a count of 1.
  Input.ApplyTapSettings(50, 50, 400);
  ASSERT_TRUE(Input.Start().Ok());
  EnableTz();
  Push();
  Timers.Advance(std::chrono::milliseconds(30));
  Push();
  Timers.Advance(std::chrono::milliseconds(1000));
  ASSERT_FALSE(Taps.empty());
  EXPECT_EQ(Taps[0].first, 1);
}

TEST_F(DxWareComponent, OnlyAFallOfTzBeyondTheSensitivityIsAPush) {
  // With 120 as the first setting, neither the fall of 100 from Push nor a fall of 200 on Ty
  // counts, while a Tz of -121 is one push.
  Input.ApplyTapSettings(120, 50, 400);
  ASSERT_TRUE(Input.Start().Ok());
  EnableTz();
  Push();  // a fall of 100
  Mouse.Feed({0, -200, 0, 0, 0, 0});  // Ty is no push axis
  MainThread.RunPending();
  EXPECT_EQ(Input.TapCount(), 0);
  Mouse.Feed({0, 0, -121, 0, 0, 0});
  MainThread.RunPending();
  EXPECT_EQ(Input.TapCount(), 1);
}

// With null devices neither input has anything to open: CloseAll and Start return without effect,
// and Running stays false.
TEST(InputSubsystems, WithoutTheirDevicesHaveNothingToDo) {
  TJoystickInput joysticks(nullptr);
  TDxWareInput mouse(nullptr);
  joysticks.CloseAll();
  mouse.Start();
  EXPECT_FALSE(mouse.Running()) << "nothing to start";
}

}  // namespace

namespace {

// Describes a product whose listed axis indices exist with the maximum AMax; all other axes stay
// absent.
TJoystickDescription Stick(const QString& AProduct, std::initializer_list<int> AAxes, std::int32_t AMax = 1000) {
  TJoystickDescription device;
  device.Product = AProduct;
  for (int axis : AAxes) device.Axes[std::size_t(axis)] = {true, AMax};
  return device;
}

// Members are built in order, so the input gets the devices and main thread it posts into, and is
// destroyed before them.
struct TJoystickFixture {
  QStringList Journal;
  TSimJoystickDevices Devices{Journal};
  TManualMainThread MainThread;
  TJoystickInput Input{&Devices, &MainThread};
};

// The devices it opened read on threads that post into the main thread; an
// input that goes without a close (an engine never shut down) closes them.
TEST(JoystickInput, GoingClosesWhatItOpened) {
  QStringList journal;
  TSimJoystickDevices devices{journal};
  TManualMainThread mainThread;
  devices.Declare(Stick(QStringLiteral("Pad"), {0}));
  {
    TJoystickInput input{&devices, &mainThread};
    ASSERT_EQ(input.Connect({QStringLiteral("Pad")}), 1);
    ASSERT_TRUE(devices.IsOpen(QStringLiteral("Pad")));
  }
  EXPECT_FALSE(devices.IsOpen(QStringLiteral("Pad")));
}

TEST(JoystickInput, ConnectsOnlyTargetsAndOneDevicePerProductName) {
  TJoystickFixture f;
  f.Devices.Declare(Stick(QStringLiteral("Throttle"), {6}));
  f.Devices.Declare(Stick(QStringLiteral("Pad"), {0, 1}));
  f.Devices.Declare(Stick(QStringLiteral("PAD"), {2}));  // a second device of the same name
  f.Devices.Declare(Stick(QStringLiteral("Wheel"), {8}));
  int changes = 0;
  f.Input.FOnDevicesChanged = [&] { ++changes; };
  // Targets match product names regardless of case and Rudder matches nothing. Of the two devices
  // named Pad, only the one declared first is connected. Connect returns the number of devices
  // connected.
  EXPECT_EQ(f.Input.Connect({QStringLiteral("pad"), QStringLiteral("throttle"), QStringLiteral("Rudder")}), 2);
  EXPECT_EQ(f.Input.Products(), (QStringList{"Pad", "Throttle"}));
  // The journal shows connections in declaration order, Throttle before Pad, not in target order,
  // while Products lists Pad first.
  EXPECT_EQ(f.Journal, (QStringList{"joysticks: connect Throttle", "joysticks: connect Pad"}));
  // Only the Connect that changed the set raises FOnDevicesChanged; a Connect naming only an
  // already connected device returns the total of 2 and raises nothing.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(f.Input.Connect({QStringLiteral("Pad")}), 2) << "connected ones stay";
  EXPECT_EQ(changes, 1);

  std::vector<TExistingAxisItem> all;
  // Only connected devices contribute: Pad's axes 0 and 1 give Tx and Ty, and Throttle's axis 6
  // gives Slider, while PAD's axis 2 and Wheel's axis 8 are left out.
  f.Input.CalcExistingAxisList(all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Title, QStringLiteral("[Pad].Tx"));
  EXPECT_EQ(all[1].Title, QStringLiteral("[Pad].Ty"));
  EXPECT_EQ(all[1].SourceID, TAxisID::aidTy);
  EXPECT_EQ(all[2].Title, QStringLiteral("[Throttle].Slider"));
  EXPECT_EQ(all[2].SourceDevice, QStringLiteral("[Throttle]"));
  EXPECT_EQ(all[2].SourceID, TAxisID::aidSlider);
  std::vector<TExistingAxisItem> one;
  // With 1 as the second argument, the list holds only Throttle's slider.
  f.Input.CalcExistingAxisList(one, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Title, QStringLiteral("[Throttle].Slider"));

  f.Input.CloseAll();
  EXPECT_TRUE(f.Input.Products().isEmpty());
  // After CloseAll no motion is found, and a second FOnDevicesChanged has been raised.
  EXPECT_EQ(f.Input.FindMotion(QStringLiteral("Pad")), nullptr);
  EXPECT_EQ(changes, 2);
}

TEST(JoystickInput, ADeviceThatCannotBeReadIsLoggedWithItsReason) {
  TJoystickFixture f;
  f.Devices.Declare(Stick(QStringLiteral("Pad"), {0}));
  // ConnectErrors makes Throttle's connection fail with this code and text. The failure is logged
  // first, as a device line with the ** prefix and before Pad's connecting lines, and Connect
  // counts only Pad.
  f.Devices.ConnectErrors = {{TErrorCode::ecIo, QStringLiteral("Throttle: open(/dev/input/event4): Permission denied")}};
  std::vector<std::pair<TLogType, QString>> lines;
  f.Input.FOnLog = [&](TLogType AType, const QString& AText) { lines.emplace_back(AType, AText); };
  EXPECT_EQ(f.Input.Connect({QStringLiteral("Pad"), QStringLiteral("Throttle")}), 1);
  ASSERT_EQ(lines.size(), 3u) << "logged without debug mode";
  EXPECT_EQ(lines[0].first, TLogType::ltDevice);
  EXPECT_EQ(lines[0].second, QStringLiteral("**Unable to connect Throttle: open(/dev/input/event4): Permission denied"));
  EXPECT_EQ(lines[1].second, QStringLiteral("Connecting to Pad..."));
  EXPECT_EQ(lines[2].second, QStringLiteral("Connected."));
}

TEST(JoystickInput, ReadingsAreHeldToTheRangeAndShaped) {
  TJoystickFixture f;
  f.Devices.Declare(Stick(QStringLiteral("Pad"), {0, 1}, 511));
  f.Input.Connect({QStringLiteral("Pad")});
  std::vector<std::int64_t> curvedX;
  f.Input.FOnMotion = [&](const QString&, const TJoyMotion& AMotion) { curvedX.push_back(AMotion.Axis(0).Curved); };
  // The range is 511, so an X of 9000 is held to 511, a Y of -20 passes through, and axis 2, which
  // Stick did not declare, reads 0. FindMotion finds pad regardless of case.
  f.Devices.Feed(QStringLiteral("Pad"), {9000, -20, 77, 0, 0, 0, 0, 0, 0});
  f.MainThread.RunPending();
  const TJoyMotion& motion = *f.Input.FindMotion(QStringLiteral("pad"));
  EXPECT_EQ(curvedX, std::vector<std::int64_t>{511});
  EXPECT_EQ(motion.Axis(1).Curved, -20);
  EXPECT_EQ(motion.Axis(2).Curved, 0) << "an axis the device lacks reads 0";
}

TEST(JoystickInput, AllDeviceCurvesGoToTheConnectedDevicesOnly) {
  TJoystickFixture f;
  f.Devices.Declare(Stick(QStringLiteral("Pad"), {0}));
  // Pedals is a target but was never declared, so only Pad is connected, and only Pad's curves can
  // take effect.
  f.Input.Connect({QStringLiteral("Pad"), QStringLiteral("Pedals")});
  TDevices devices;
  for (const QString& name : {QStringLiteral("Pad"), QStringLiteral("Pedals")}) {
    auto device = std::make_unique<TInputDevice>();
    device->Name = name;
    auto inverted = std::make_unique<TCurveGroup>(QStringLiteral("Inverted"), TCurveType::ctDevice);
    inverted->Curves[0].Invert = true;
    device->CurveGroups.List.Add(QStringLiteral("Plain"), std::make_unique<TCurveGroup>(QStringLiteral("Plain"), TCurveType::ctDevice));
    device->CurveGroups.List.Add(QStringLiteral("Inverted"), std::move(inverted));
    // CurrentIndex 1 selects the Inverted group, whose first curve inverts axis 0, so the reading
    // of 400 is curved to -400.
    device->CurveGroups.CurrentIndex = 1;
    devices.List.Add(name, std::move(device));
  }
  int motions = 0;
  f.Input.FOnMotion = [&](const QString&, const TJoyMotion&) { ++motions; };
  f.Devices.Feed(QStringLiteral("Pad"), {400, 0, 0, 0, 0, 0, 0, 0, 0});
  f.MainThread.RunPending();
  // Applying re-evaluates Pad's motion once, which adds a second FOnMotion call after the one from
  // the reading.
  f.Input.ApplyAllDeviceCurves(devices);
  EXPECT_EQ(motions, 2) << "one evaluation for all of a device's curves";
  EXPECT_EQ(f.Input.FindMotion(QStringLiteral("Pad"))->Axis(0).Curved, -400);
}

}  // namespace

namespace {

// Button numbers start at 1 and set bit number minus one; a hat of -1 means no hat direction is
// held.
TJoystickButtons Held(std::initializer_list<int> AButtons, int AHat = -1) {
  TJoystickButtons buttons;
  for (int button : AButtons) buttons.Held.set(std::size_t(button - 1));
  buttons.Hat = AHat;
  return buttons;
}

// Each frame's changes: releases first, then presses; the held list sorted
// and already up to date when an event is raised.
TEST(JoystickInput, ButtonAndHatFramesRaiseReleasesBeforePresses) {
  TJoystickFixture f;
  f.Devices.Declare(Stick(QStringLiteral("Pad"), {0}));
  f.Input.Connect({QStringLiteral("Pad")});
  QStringList events;
  // Records the held list as GetButtonsPressedStr returns it at the moment of each event, which
  // shows the list is updated before the callback runs.
  auto record = [&](const QString& AProduct, const QString& AName, TButtonMovement AMovement) {
    events << QStringLiteral("%1 %2 %3 [%4]")
                  .arg(AProduct, AName, AMovement == TButtonMovement::bmPress ? QStringLiteral("down") : QStringLiteral("up"),
                       f.Input.GetButtonsPressedStr(AProduct));
  };
  f.Input.FOnButton = record;
  f.Input.FOnHat = record;
  // All four frames are posted from a worker and delivered, none folded. The trace: B02 down; B01
  // and H000 down; H000 up before B100 and H045 down; then every release. Hat 0 is named H000 and
  // hat 1 H045.
  std::thread([&] {
    f.Devices.FeedButtons(QStringLiteral("Pad"), Held({2}));
    f.Devices.FeedButtons(QStringLiteral("Pad"), Held({1, 2}, 0));  // never folded
    f.Devices.FeedButtons(QStringLiteral("Pad"), Held({1, 2, 100}, 1));
    f.Devices.FeedButtons(QStringLiteral("Pad"), Held({}));
  }).join();
  f.MainThread.RunPending();
  EXPECT_EQ(events, (QStringList{"Pad B02 down [B02]", "Pad B01 down [B01+B02]", "Pad H000 down [B01+B02+H000]",
                                 "Pad H000 up [B01+B02]", "Pad B100 down [B01+B02+B100]",
                                 "Pad H045 down [B01+B02+B100+H045]", "Pad B01 up [B02+B100+H045]",
                                 "Pad B02 up [B100+H045]", "Pad B100 up [H045]", "Pad H045 up []"}));
  EXPECT_TRUE(f.Input.ButtonsPressed(QStringLiteral("Pad")).isEmpty());
}

}  // namespace
