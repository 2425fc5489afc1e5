/*
 * Runs the engine against a simulated 3D mouse (the DxWare component) whose readings arrive from a
 * worker thread. They are delivered on the main thread and go through the selected DxWare curve
 * group into the virtual joystick's report and the FOnDigitalAxes callback. The fixture enables
 * the component, adds a "Half" group, binds two outputs and selects Half before each test. The
 * tests cover motion, rest, live curve edits, switching off, the 3D mouse log lines, buttons and
 * taps that start macros, a lost daemon, and configuration changes applied while running.
 */
#include "app/TriggerDispatch.h"
#include "drivers/JoyReport.h"
#include "platform/Hid.h"
#include "tests/fixtures/SimEngine.h"

#include <thread>

namespace {

// The 3D mouse on, output X bound to its Tx and output Y to its Rz; the
// profile has the groups "Default" (identity) and "Half" (Tx halved).
class EngineDxWareTest : public TSimEngineTest {
protected:
  // Steps run in order. The profile must exist before it is edited, and DxWare is enabled before
  // the startup step so that startup brings the 3D mouse up. The callback is installed before
  // startup, and Half is selected only after startup.
  void SetUp() override {
    Engine.Create();
    Engine.Shown();
    Engine.Profiles().EnsureProfile();
    Engine.Settings().DxWareEnabled = true;
    TSKWProfile& profile = *Engine.Profiles().Current();
    auto half = std::make_unique<TCurveGroup>(QStringLiteral("Half"), TCurveType::ctDxWare);
    // Filling every TX control point with 0.5 halves TX, so a Tx of 200 comes out as 100 in the
    // tests.
    half->Curves[half->Curves.IndexOf(QStringLiteral("TX"))].ControlPoints.fill(0.5f);
    profile.CurveGroups.List.Add(QStringLiteral("Half"), std::move(half));
    // Sorting follows the Add, so the group order is settled before Half's index is looked up
    // below.
    Engine.Profiles().SortCurveGroups();
    Bind(profile, TAxisID::aidTx, TAxisID::aidTx);
    Bind(profile, TAxisID::aidTy, TAxisID::aidRz);
    Engine.FOnDigitalAxes = [this](const QString& ADevice, const std::array<std::int64_t, 6>& ACurved) {
      Digital.emplace_back(ADevice, ACurved);
    };
    // Calling the startup timer's handler directly runs the startup step without waiting on a
    // clock.
    Engine.tmrStartupTimerTimer();
    Engine.SelectDxWareCurveGroup(Engine.Profiles().CurveGroupIndex(QStringLiteral("Half")));
    // Drops whatever startup and the group selection already delivered, so each test counts only
    // its own deliveries.
    Digital.clear();
  }

  // Makes an output axis take its value from a 3D mouse axis. The key is "[DxWare]." followed by
  // the axis id's numeric value.
  static void Bind(TSKWProfile& AProfile, TAxisID AOutput, TAxisID ASource) {
    TAxisVals& axis = *AProfile.OutputAxisGroup.Axis(AOutput);
    axis.SourceDevice = QStringLiteral("[DxWare]");
    axis.SourceKey = QStringLiteral("[DxWare].") + QString::number(int(ASource));
    axis.SourceID = ASource;
  }

  void FeedFromWorker(const TSpaceMouseValues& AValues) {
    // Feeding from another thread follows the path a real reader takes. The join makes capturing
    // by reference sound, and RunPending then hands the queued work to the engine on this thread;
    // without it nothing arrives.
    std::thread([&] { Sim.SpaceMouse->Feed(AValues); }).join();
    MainThread.RunPending();
  }

  // One entry per FOnDigitalAxes call: the device name and its six curved values.
  std::vector<std::pair<QString, std::array<std::int64_t, 6>>> Digital;
};

TEST_F(EngineDxWareTest, AMotionDrivesTheVirtualJoystickThroughTheSelectedGroup) {
  // The six values run Tx first and Rz last, as the digital values checked below show.
  FeedFromWorker({200, 0, 0, 0, 0, -350});
  TDriverDataJoy sent = LastJoyReport();
  // X: 200 halved is 100; 100 * (32767 / 700) + 16383 = 21064.0.
  EXPECT_EQ(sent.Axes[0], 21064);
  // Rz's range is -350..350, so -350 maps to 0 on output Y.
  EXPECT_EQ(sent.Axes[1], 0) << "Rz at its low end";
  EXPECT_EQ(sent.Axes[2], 16383) << "unbound";
  ASSERT_EQ(Digital.size(), 1u);
  EXPECT_EQ(Digital[0].first, QStringLiteral("DxWare"));
  EXPECT_EQ(Digital[0].second, (std::array<std::int64_t, 6>{100, 0, 0, 0, 0, -350}));
  const TAxisVals& shown = *Engine.DxWareAxisGroup().Axis(TAxisID::aidTx);
  // The shown axis keeps the raw 200 beside the curved 100, with the device's range and
  // visibility.
  EXPECT_EQ(std::make_tuple(shown.Val, shown.Curved, shown.Min, shown.Max, shown.Visible), std::make_tuple(200, 100, -350, 350, true));
  // An axis the 3D mouse does not report stays hidden.
  EXPECT_FALSE(Engine.DxWareAxisGroup().Axis(TAxisID::aidSlider)->Visible);

  // A script's switch to the identity group recomputes at once.
  Engine.ApplyCurveGroup(QStringLiteral("[DxWare].Default"));
  // A reference string switches groups, and the very next report reflects it without any new
  // motion.
  EXPECT_EQ(Engine.DxWareCurveGroup()->Name, QStringLiteral("Default"));
  // 200 * 46.81 + 16383 = 25745.0
  EXPECT_EQ(LastJoyReport().Axes[0], 25745);
}

TEST_F(EngineDxWareTest, TheRestCentresTheOutputs) {
  FeedFromWorker({200, 0, 0, 0, 0, -350});
  Digital.clear();
  // FeedZero reports the puck at rest.
  std::thread([&] { Sim.SpaceMouse->FeedZero(); }).join();
  MainThread.RunPending();
  const TDriverDataJoy sent = LastJoyReport();
  EXPECT_EQ(sent.Axes[0], 16383);
  EXPECT_EQ(sent.Axes[1], 16383);
  // Both bound outputs return to the centre, 16383.
  ASSERT_EQ(Digital.size(), 1u) << "the rest is a motion at 0 first";
  EXPECT_EQ(Digital[0].second, (std::array<std::int64_t, 6>{}));
}

TEST_F(EngineDxWareTest, AnEditedCurveAppliesOnlyWhenItsGroupIsSelected) {
  FeedFromWorker({200, 0, 0, 0, 0, 0});
  TCurve steep;
  steep.Axis = QStringLiteral("TX");
  steep.ControlPoints.fill(1.5f);
  // The key names the curve type, an empty device, the group and the axis. Only an edit to the
  // selected group changes the live result: 200 times 1.5 gives 300.
  Engine.ApplyEditedCurve({TCurveType::ctDxWare, {}, QStringLiteral("Default"), QStringLiteral("TX")}, steep);
  EXPECT_EQ(Engine.DxWare().Motion().Axis(0).Curved, 100) << "Default is not the selected group";
  Engine.ApplyEditedCurve({TCurveType::ctDxWare, {}, QStringLiteral("Half"), QStringLiteral("TX")}, steep);
  EXPECT_EQ(Engine.DxWare().Motion().Axis(0).Curved, 300);
  EXPECT_EQ(Digital.back().second[0], 300) << "recomputed and sent at once";
}

TEST_F(EngineDxWareTest, NothingIsSentOnceTurnedOff) {
  Engine.SetDxWareEnabled(false);
  EXPECT_FALSE(Engine.DxWare().Running());
  // Clearing first keeps a report sent before the switch-off from being mistaken for a new one.
  Sim.Hid->ClearReports();
  FeedFromWorker({200, 0, 0, 0, 0, 0});
  EXPECT_TRUE(Sim.Hid->LastReport(HidProductJoystick).isEmpty());
  EXPECT_TRUE(Digital.empty());
}

}  // namespace

namespace {

// The 3D mouse's steps reach the log under its category, failures included.
TEST_F(EngineDxWareTest, TheComponentsLinesGoToThe3DMouseLog) {
  // Re-reads and filters the log on each call, so every check sees the lines added since.
  auto lines = [this] { return Engine.LogLines().Lines().filter(QStringLiteral("3DXWARE> ")); };
  EXPECT_TRUE(lines().contains(QStringLiteral("3DXWARE> Enabled.")));
  Engine.SetDxWareEnabled(false);
  // Switching off logs three steps, in this order.
  EXPECT_EQ(lines().mid(lines().size() - 3),
            (QStringList{"3DXWARE> Disconnected.", "3DXWARE> Driver un-initialized.", "3DXWARE> Disabled."}));
  // Makes the simulated driver fail to open. The log then shows the error code's name, the
  // failure, and the driver's own message last.
  Sim.SpaceMouse->FailCode = TErrorCode::ecNotFound;
  Sim.SpaceMouse->FailWith = QStringLiteral("dlopen(libspnav.so.0): cannot open shared object file");
  Engine.SetDxWareEnabled(true);
  EXPECT_EQ(lines().mid(lines().size() - 3),
            (QStringList{"3DXWARE> Error: bwkSI_DLL_NOT_FOUND: DLL not found", "3DXWARE> **Driver initialization failed.",
                         "3DXWARE> dlopen(libspnav.so.0): cannot open shared object file"}));
  EXPECT_FALSE(Engine.DxWare().Running());
}

}  // namespace

namespace {

// A 3D mouse button fires its trigger through the dispatch, by its readable name.
TEST_F(EngineDxWareTest, AButtonStartsItsMacro) {
  ASSERT_TRUE(Engine.Scripts().NewMacro(QStringLiteral("Fit")).Ok);
  // QChar(1) separates a script command from its argument. The long PAUSE keeps the macro running
  // while the log is checked.
  Engine.Scripts().AddScriptLines(0, -1, {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("60000")});
  // References number the buttons from 1, so "[DxWare].1" is the button fed as index 0. Its log
  // name is V3DK_1.
  Engine.Scripts().AddTrigger(0, QStringLiteral("BUTTON_DOWN"), QStringLiteral("[DxWare].1"));
  std::thread([&] {
    Sim.SpaceMouse->FeedButton(0, true);
    Sim.SpaceMouse->FeedButton(0, false);
  }).join();
  MainThread.RunPending();
  const QStringList lines = Engine.LogLines().Lines();
  EXPECT_TRUE(lines.contains(QStringLiteral("3DXWARE> BUTTON_DOWN : V3DK_1"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("SCRIPT> Running Macro: Fit")));
  // Stops the paused macro so it does not outlive the test.
  Engine.Macros().TerminateAllTasks();
}

// Pushes of the puck counted into taps on the engine's clock, also while the
// capture dialog is shown: taps are never captured.
TEST_F(EngineDxWareTest, TapsFireTheirMacrosEvenWhileCapturing) {
  ASSERT_TRUE(Engine.Scripts().NewMacro(QStringLiteral("Three")).Ok);
  Engine.Scripts().AddScriptLines(0, -1, {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("60000")});
  Engine.Scripts().AddTrigger(0, QStringLiteral("DXWARE_TAP"), QStringLiteral("3"));
  // Records whatever the dispatch would hand to a capture dialog in "down" mode. The test expects
  // it to stay empty.
  struct TCapture final : IButtonCapture {
    TButtonSelectType Mode() const override { return TButtonSelectType::stDown; }
    void Add(const QString& AButton) override { Added << AButton; }
    QStringList Added;
  } capture;
  Engine.Dispatch().SetCapture(&capture);
  const auto push = [&] {
    // A push on Tz past the tap sensitivity followed by a return to 0 makes one tap. The 100 ms
    // gap keeps pushes apart on the simulated clock.
    FeedFromWorker({0, 0, -100, 0, 0, 0});
    FeedFromWorker({0, 0, 0, 0, 0, 0});
    Sim.Timers->Advance(std::chrono::milliseconds(100));
  };
  push();
  push();
  push();
  EXPECT_EQ(Engine.DxWare().GetTapStr(), QStringLiteral("3"));
  // The count of 3 is reported only after the clock moves on. The report logs it, starts the macro
  // whose DXWARE_TAP trigger is "3", and shows "3 Taps".
  Sim.Timers->Advance(std::chrono::milliseconds(500));
  const QStringList lines = Engine.LogLines().Lines();
  EXPECT_TRUE(lines.contains(QStringLiteral("3DXWARE> Taps: 3"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("SCRIPT> Running Macro: Three")));
  EXPECT_EQ(Engine.DxWareAxisGroup().Buttons, QStringLiteral("3 Taps"));
  // After a further 2 s the count is reported as 0 and the shown text is cleared.
  Sim.Timers->Advance(std::chrono::milliseconds(2000));
  EXPECT_TRUE(Engine.LogLines().Lines().contains(QStringLiteral("3DXWARE> Taps: 0")));
  EXPECT_EQ(Engine.DxWareAxisGroup().Buttons, QString());
  EXPECT_TRUE(capture.Added.isEmpty());
  // The capture is a local, so the dispatch must let go of its pointer before the object is
  // destroyed.
  Engine.Dispatch().SetCapture(nullptr);
  Engine.Macros().TerminateAllTasks();
}

// A lost daemon lets go of the output its held key drives, fires no
// BUTTON_UP and brings the outputs to rest.
TEST_F(EngineDxWareTest, ALostDaemonLetsGoOfItsOutputsWithoutFiring) {
  ASSERT_TRUE(Engine.Scripts().NewMacro(QStringLiteral("Up")).Ok);
  Engine.Scripts().AddScriptLines(0, -1, {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("60000")});
  Engine.Scripts().AddTrigger(0, QStringLiteral("BUTTON_UP"), QStringLiteral("[DxWare].1"));
  // Output sources are edited on a copy of the output group and take effect through
  // ApplyOutputSources.
  TDeviceAxisGroup outputs = Engine.OutputAxisGroup();
  // Output button 7 follows 3D mouse button 2, the button fed as index 1.
  outputs.ButtonList()[6].SourceKey = QStringLiteral("[DxWare].2");  // output button 7
  Engine.ApplyOutputSources(outputs);
  std::thread([&] {
    Sim.SpaceMouse->FeedButton(0, true);
    Sim.SpaceMouse->FeedButton(1, true);
    Sim.SpaceMouse->Feed({300, 0, 0, 0, 0, 0});
  }).join();
  MainThread.RunPending();
  ASSERT_TRUE(LastJoyReport().ButtonPressed(7));
  ASSERT_NE(LastJoyReport().Axes[0], 16383);
  // Losing the connection releases output button 7 and centres axis X. It empties the held keys
  // and never fires the BUTTON_UP trigger on button 1.
  std::thread([&] { Sim.SpaceMouse->FeedLost(QStringLiteral("spacenavd closed the connection.")); }).join();
  MainThread.RunPending();
  EXPECT_FALSE(LastJoyReport().ButtonPressed(7));
  EXPECT_EQ(LastJoyReport().Axes[0], 16383) << "at rest";
  EXPECT_TRUE(Engine.DxWare().KeysPressed().isEmpty());
  EXPECT_FALSE(Engine.LogLines().Lines().contains(QStringLiteral("SCRIPT> Running Macro: Up")));
  Engine.Macros().TerminateAllTasks();
}

}  // namespace

namespace {

// The configuration reaches a 3D mouse that is already running: no
// reconnection, and the next motions use the new taps and smoothing.
TEST_F(EngineDxWareTest, ARunningDeviceTakesANewConfigurationAtOnce) {
  // Counts the notifications sent to profile observers: one per SetDxWareConfig call, as the
  // counts 1 and then 3 show.
  TObserverCounts voice;
  Engine.AddProfileObserver(voice);
  const auto journalBefore = Sim.Journal.size();
  const auto feedTz = [this](std::int32_t ATz) { FeedFromWorker({0, 0, ATz, 0, 0, 0}); };

  // The fields follow the order of the settings tuple checked below: enabled, show values,
  // smoothing, depth, tap sensitivity, tap minimum time and tap maximum time.
  TDxWareConfig config{true, true, false, 2, 120, 60, 400};
  Engine.SetDxWareConfig(config);
  ASSERT_TRUE(Engine.DxWare().Running());
  // An unchanged journal means the running device was not closed and reopened.
  EXPECT_EQ(Sim.Journal.size(), journalBefore) << "not reopened: " << Sim.Journal.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(voice.Voice, 1);
  feedTz(-100);  // enough for the default sensitivity of 50
  feedTz(0);
  EXPECT_EQ(Engine.DxWare().TapCount(), 0);
  // A Tz of -121 passes the new sensitivity of 120 and counts as a tap; the -100 push above did
  // not.
  feedTz(-121);
  feedTz(0);
  EXPECT_EQ(Engine.DxWare().TapCount(), 1);
  Sim.Timers->Advance(std::chrono::milliseconds(55));  // past the default minimum of 50
  feedTz(-121);
  feedTz(0);
  EXPECT_EQ(Engine.DxWare().TapCount(), 1) << "too soon for a minimum of 60";

  config.Smoothing = true;
  config.SmoothingDepth = 3;
  Engine.SetDxWareConfig(config);
  std::vector<std::int64_t> averages;
  for (const std::int32_t tx : {3, 6, 9, 12}) {
    FeedFromWorker({tx, 0, 0, 0, 0, 0});
    averages.push_back(Engine.DxWare().Motion().Axis(0).Adjusted);
  }
  // The change re-evaluated the axes twice at rest (settings, then curves),
  // so the buffers begin with two zeros; a depth of 2 would give 2, 4, 8, 10.
  EXPECT_EQ(averages, (std::vector<std::int64_t>{1, 3, 6, 9}));

  // Every configuration field is stored in the settings as well.
  const bwkTSettings& s = Engine.Settings();
  EXPECT_EQ(std::make_tuple(s.DxWareEnabled, s.Show3DxWareAxisValues, s.DxWareSmoothing, s.DxWareSmoothingDepth,
                            s.DxWareTapSensitivity, s.DxWareTapMinTime, s.DxWareTapMaxTime),
            std::make_tuple(true, true, true, 3, 120, 60, 400));
  config.Enabled = false;
  Engine.SetDxWareConfig(config);
  // Disabling through the configuration stops the device and clears the stored flag.
  EXPECT_FALSE(Engine.DxWare().Running());
  EXPECT_FALSE(Engine.Settings().DxWareEnabled);
  EXPECT_EQ(voice.Voice, 3);
  Engine.RemoveProfileObserver(voice);
}

}  // namespace
