/*
 * Runs the engine against a simulated stick "Pad" whose readings come from a worker thread. After
 * delivery on the main thread, they pass through the device's current curve group into the virtual
 * joystick report and the FOnDigitalAxes callback. The fixture declares the stick before the
 * engine is created, stores it in the profile with a halving current group, and binds outputs X
 * and Y to it. The tests cover the startup connection and its log, folding of queued readings,
 * live curve and group changes, pausing, closing, unplugging and replugging. They also cover the
 * device actions with their effect on the profile file, and the smoothing timer.
 */
#include "core/ProfileFile.h"
#include "drivers/JoyReport.h"
#include "platform/Hid.h"
#include "platform/sim/SimMacroServices.h"
#include "tests/fixtures/SimEngine.h"

#include <QFile>
#include <QTest>

#include <thread>

namespace {

using namespace std::chrono_literals;

// A stick "Pad" with X and Y (range -1000..1000) and a slider, bound in the
// profile to output X (Tx) and output Y (Slider), output Z unbound; its
// current curve group halves X.
class EngineJoystickTest : public TSimEngineTest {
protected:
  void SetUp() override {
    TJoystickDescription pad;
    pad.Product = QStringLiteral("Pad");
    // Each declared axis is an index with a flag and a range bound. Axis 0 is X, 1 is Y and 6 is
    // the slider, which gets range -500..500.
    pad.Axes[0] = {true, 1000};
    pad.Axes[1] = {true, 1000};
    pad.Axes[6] = {true, 500};
    Sim.Joysticks->Declare(pad);
    Engine.Create();
    Engine.Shown();
    Engine.Profiles().EnsureProfile();
    TSKWProfile& profile = *Engine.Profiles().Current();
    auto device = std::make_unique<TInputDevice>();
    device->Name = QStringLiteral("pad");  // the profile's spelling; products match regardless of case
    device->CurveGroups.List.Add(QStringLiteral("Default"), std::make_unique<TCurveGroup>(QStringLiteral("Default"), TCurveType::ctDevice));
    auto half = std::make_unique<TCurveGroup>(QStringLiteral("Half"), TCurveType::ctDevice);
    half->Curves[half->Curves.IndexOf(QStringLiteral("TX"))].ControlPoints.fill(0.5f);
    device->CurveGroups.List.Add(QStringLiteral("Half"), std::move(half));
    // Index 1 selects Half as the current group, so X is halved.
    device->CurveGroups.CurrentIndex = 1;
    // The name is copied first because the two arguments of Add may be evaluated in either order.
    // If the unique_ptr were moved first, reading device->Name in the same call would dereference
    // null.
    const QString name = device->Name;
    profile.Devices.List.Add(name, std::move(device));
    Bind(profile, TAxisID::aidTx, QStringLiteral("[Pad]"), TAxisID::aidTx);
    Bind(profile, TAxisID::aidTy, QStringLiteral("[Pad]"), TAxisID::aidSlider);
    Bind(profile, TAxisID::aidTz, QString(), TAxisID::aidNone);  // a new profile may bind it to the 3D mouse
    Engine.FOnDigitalAxes = [this](const QString& AProduct, const std::array<std::int64_t, 6>& ACurved) {
      Digital.emplace_back(AProduct, ACurved);
    };
    Engine.tmrStartupTimerTimer();
    Digital.clear();  // the curves applied at connection evaluated once
  }

  static void Bind(TSKWProfile& AProfile, TAxisID AOutput, const QString& ADevice, TAxisID ASource) {
    TAxisVals& axis = *AProfile.OutputAxisGroup.Axis(AOutput);
    axis.SourceDevice = ADevice;
    // A source with no device gets an empty key. Otherwise the key is the device followed by "."
    // and the axis id's numeric value.
    axis.SourceKey = ADevice.isEmpty() ? QString() : ADevice + QStringLiteral(".") + QString::number(int(ASource));
    axis.SourceID = ASource;
  }

  // Feeds one reading from a thread of its own, as a device reader does, and delivers it.
  void FeedFromWorker(const TJoystickValues& AValues) {
    std::thread reader([&] { Sim.Joysticks->Feed(QStringLiteral("Pad"), AValues); });
    reader.join();
    MainThread.RunPending();
  }

  std::vector<std::pair<QString, std::array<std::int64_t, 6>>> Digital;
};

TEST_F(EngineJoystickTest, StartupConnectsTheProfilesDevicesAndLogsIt) {
  EXPECT_EQ(Engine.Joysticks().Products(), QStringList{QStringLiteral("Pad")});
  EXPECT_TRUE(Sim.Journal.contains(QStringLiteral("joysticks: connect Pad")));
  const QStringList lines = Engine.LogLines().Lines();
  const QStringList expected{"DEVICES> Disconnecting from all targeted devices...", "DEVICES> Disconnected.",
                             "DEVICES> Connnecting to targeted devices...", "DEVICES> Connecting to Pad...",
                             "DEVICES> Connected.", "DEVICES> Connected to 1 devices."};
  // The block is located by its first line and then compared as one run, so lines logged before it
  // do not matter.
  const qsizetype at = lines.indexOf(expected.first());
  ASSERT_GE(at, 0) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(lines.mid(at, expected.size()), expected);
}

TEST_F(EngineJoystickTest, AReadingFromAWorkerDrivesTheVirtualJoystickThroughTheCurve) {
  // The readings hold nine values; index 6 is the slider.
  FeedFromWorker({600, 0, 0, 0, 0, 0, 250, 0, 0});
  const TDriverDataJoy sent = LastJoyReport();
  // X: 600 halved by the curve is 300; 300 * 32767 / 2000 + 16383 = 21298.05.
  EXPECT_EQ(sent.Axes[0], 21298);
  // Y follows the slider (range -500..500, identity curve): 250 * 32.767 + 16383 = 24574.75.
  EXPECT_EQ(sent.Axes[1], 24575);
  EXPECT_EQ(sent.Axes[2], 16383) << "an output with no source stays centred";
  ASSERT_EQ(Digital.size(), 1u);
  EXPECT_EQ(Digital[0].first, QStringLiteral("Pad"));
  // The six digital values carry X's 300 but not the slider's 250.
  EXPECT_EQ(Digital[0].second, (std::array<std::int64_t, 6>{300, 0, 0, 0, 0, 0}));
}

TEST_F(EngineJoystickTest, ReadingsFoldWhileTheMainThreadIsBusy) {
  std::thread reader([&] {
    // Eleven readings, 0 to 1000, are queued before the main thread runs. Only one delivery
    // results, and it carries the last reading, 1000, halved to 500.
    for (int x = 0; x <= 1000; x += 100) Sim.Joysticks->Feed(QStringLiteral("Pad"), {x, 0, 0, 0, 0, 0, 0, 0, 0});
  });
  reader.join();
  MainThread.RunPending();
  ASSERT_EQ(Digital.size(), 1u) << "one delivery for the readings queued together";
  EXPECT_EQ(Digital[0].second[0], 500);
}

TEST_F(EngineJoystickTest, ADeviceCurveAppliesAtOnce) {
  FeedFromWorker({600, 0, 0, 0, 0, 0, 0, 0, 0});
  Digital.clear();
  TCurve steep;
  steep.Axis = QStringLiteral("TX");
  steep.ControlPoints.fill(1.5f);
  const TDevices& devices = Engine.Profiles().Current()->Devices;
  // Applying a curve to device 0 recomputes from the last reading, 600, with no new feed: 600
  // times 1.5 gives 900.
  Engine.Joysticks().ApplyCurveToController(devices, 0, steep);
  ASSERT_EQ(Digital.size(), 1u) << "recomputed from the last reading";
  EXPECT_EQ(Digital[0].second[0], 900);
  // -1 is the selected device: none is selected, so nothing happens.
  steep.ControlPoints.fill(1.0f);
  Engine.Joysticks().ApplyCurveToController(devices, -1, steep);
  EXPECT_EQ(Digital.size(), 1u);
  // The name differs in case from the product and still selects it. The identity curve then gives
  // back 600.
  Engine.Joysticks().SetSelectedDevice(QStringLiteral("PAD"));
  Engine.Joysticks().ApplyCurveToController(devices, -1, steep);
  ASSERT_EQ(Digital.size(), 2u);
  EXPECT_EQ(Digital[1].second[0], 600);
}

// A macro's switch to another of the device's groups, between two readings, changes the next word.
TEST_F(EngineJoystickTest, ACurveGroupMacroChangesTheNextWord) {
  FeedFromWorker({600, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(LastJoyReport().Axes[0], 21298);
  // A switch is a targeted command: it runs only with the target in front.
  Engine.SetProfileTargetsEnabled(true);
  Engine.Profiles().Current()->TargetApp = QStringLiteral("Game");
  Sim.MacroSim->Windows.AddWindow(QStringLiteral("Game"));
  Sim.MacroSim->Windows.SetForeground(QStringLiteral("Game"));
  ASSERT_TRUE(Engine.Scripts().NewMacro(QStringLiteral("Calm")).Ok);
  Engine.Scripts().AddScriptLines(0, -1, {QStringLiteral("AXIS_CURVE_GROUP") + QChar(1) + QStringLiteral("[Pad].Default")});
  Engine.Macros().StartMacro(0, QStringLiteral("Calm"));
  // Pumps the main thread in 2 ms waits until the macro ends. The bound of 500 turns a stuck macro
  // into a failure instead of a hang.
  for (int i = 0; i < 500 && !Engine.Macros().RunningTasks().isEmpty(); ++i) {
    MainThread.RunPending();
    QTest::qWait(2);
  }
  MainThread.RunPending();
  // The switch selected group 0, Default.
  EXPECT_EQ(Engine.Profiles().Current()->Devices.List[0].CurveGroups.CurrentIndex, 0);
  FeedFromWorker({601, 0, 0, 0, 0, 0, 0, 0, 0});
  // The identity curve: 601 * 32767 / 2000 + 16383 = 26229.48.
  EXPECT_EQ(LastJoyReport().Axes[0], 26229);
}

TEST_F(EngineJoystickTest, MotionIsIgnoredWhileDevicesArePaused) {
  ASSERT_TRUE(Engine.Scripts().NewMacro(QStringLiteral("Hold")).Ok);
  // LOCK pauses device input. The loop below waits until the pause is in effect before feeding.
  Engine.Scripts().AddScriptLines(0, -1, {QStringLiteral("LOCK")});
  Engine.Macros().StartMacro(0, QStringLiteral("Hold"));
  for (int i = 0; i < 500 && !Engine.Macros().DevicePaused(); ++i) {
    MainThread.RunPending();
    QTest::qWait(2);
  }
  ASSERT_TRUE(Engine.Macros().DevicePaused());
  // Clearing first means an empty last report proves the reading sent nothing.
  Sim.Hid->ClearReports();
  FeedFromWorker({600, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(Sim.Hid->LastReport(HidProductJoystick).isEmpty());
  EXPECT_TRUE(Digital.empty());
}

TEST_F(EngineJoystickTest, AnOutputWhoseDeviceIsNotConnectedGoesToTheLowEnd) {
  FeedFromWorker({600, 0, 0, 0, 0, 0, 250, 0, 0});
  Engine.Joysticks().CloseAll();
  EXPECT_FALSE(Sim.Joysticks->IsOpen(QStringLiteral("Pad")));
  // RunPending returning 0 shows that nothing was queued for the closed device.
  Sim.Joysticks->Feed(QStringLiteral("Pad"), {0, 0, 0, 0, 0, 0, 0, 0, 0});  // closed: goes nowhere
  EXPECT_EQ(MainThread.RunPending(), 0);
  // Sends the current state without a new reading. Outputs bound to a closed device sit at 0,
  // while the unbound Z stays at the centre.
  Engine.DriverLinks().Joystick().SendJoyState();
  const TDriverDataJoy sent = LastJoyReport();
  EXPECT_EQ(sent.Axes[0], 0);
  EXPECT_EQ(sent.Axes[1], 0);
  EXPECT_EQ(sent.Axes[2], 16383);
}

TEST_F(EngineJoystickTest, UnpluggedDeviceKeepsItsLastValuesAndIgnoresLaterOnes) {
  FeedFromWorker({600, 0, 0, 0, 0, 0, 0, 0, 0});
  // The unplug is delivered on the main thread, after which the device is no longer active.
  Sim.Joysticks->Unplug(QStringLiteral("Pad"));
  MainThread.RunPending();
  EXPECT_FALSE(Engine.Joysticks().IsActive(QStringLiteral("Pad")));
  FeedFromWorker({-600, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Digital.size(), 1u);
  Engine.DriverLinks().Joystick().SendJoyState();
  // The report still carries the value from before the unplug, 21298.
  EXPECT_EQ(LastJoyReport().Axes[0], 21298);
  // The next reconnect finds it gone.
  Engine.ConnectDevices();
  // The reconnect no longer finds the unplugged device, so its outputs drop to 0.
  EXPECT_TRUE(Engine.Joysticks().Products().isEmpty());
  Engine.DriverLinks().Joystick().SendJoyState();
  EXPECT_EQ(LastJoyReport().Axes[0], 0);
}

// Add, Edit, Delete and Reconnect All as the window's device actions do them.
TEST_F(EngineJoystickTest, DeviceOperationsReconnectAndKeepTheProfile) {
  TJoystickDescription throttle;
  throttle.Product = QStringLiteral("Throttle");
  throttle.Axes[2] = {true, 1000};
  throttle.Axes[6] = {true, 1000};
  Sim.Joysticks->Declare(throttle);
  Sim.Joysticks->DeclareOther(QStringLiteral("Gaming Mouse"));
  // Passing true lists only joystick candidates; passing false adds other devices such as the
  // mouse.
  EXPECT_EQ(Engine.ListDeviceCandidates(true), (QStringList{"Pad", "Throttle"}));
  EXPECT_EQ(Engine.ListDeviceCandidates(false), (QStringList{"Gaming Mouse", "Pad", "Throttle"}));

  const TSKWProfile& profile = *Engine.Profiles().Current();
  // The profile stores "pad", so adding "PAD" counts as a duplicate and returns -1.
  EXPECT_EQ(Engine.AddDevice(QStringLiteral("PAD")), -1) << "in the profile already";
  const qsizetype before = Engine.LogLines().Lines().size();
  const int index = Engine.AddDevice(QStringLiteral("Throttle"));
  ASSERT_EQ(index, 1);
  EXPECT_EQ(Engine.Joysticks().Products(), (QStringList{"Pad", "Throttle"}));
  EXPECT_EQ(Engine.Joysticks().SelectedDevice(), QStringLiteral("Throttle"));
  const TCurveGroups& groups = profile.Devices.List[index].CurveGroups;
  ASSERT_EQ(groups.List.Count(), 1);
  EXPECT_EQ(groups.List.Key(0), QStringLiteral("Default"));
  EXPECT_EQ(groups.CurrentIndex, 0);
  QStringList curves;
  for (int i = 0; i < groups.List[0].Curves.Count(); ++i) curves << groups.List[0].Curves[i].Axis;
  // Throttle declares axes 2 and 6, so its Default group gets curves for TZ and Slider only.
  EXPECT_EQ(curves, (QStringList{"TZ", "Slider"})) << "one curve per axis it has";
  EXPECT_EQ(Engine.Joysticks().ButtonsPressed(QStringLiteral("Pad")), QStringList());
  // Adding logs a full connection twice, once before and once after its curve group is made.
  EXPECT_EQ(Engine.LogLines().Lines().mid(before).count(QStringLiteral("DEVICES> Connected to 2 devices.")), 2)
      << "connected before and after its curve group";

  // Stored smoothing reaches the live device now and after every connection.
  Engine.EditDevice(index, true, true, 4);
  const TJoyMotion* motion = Engine.Joysticks().FindMotion(QStringLiteral("Throttle"));
  ASSERT_NE(motion, nullptr);
  EXPECT_TRUE(motion->Smoothing());
  EXPECT_EQ(motion->Axis(2).Buffer.Depth(), 4);
  Engine.ReconnectAll();
  motion = Engine.Joysticks().FindMotion(QStringLiteral("Throttle"));
  ASSERT_NE(motion, nullptr);
  EXPECT_TRUE(motion->Smoothing()) << "not only after the Edit dialog";
  EXPECT_EQ(motion->Axis(2).Buffer.Depth(), 4);

  // The file holds what the profile holds.
  const auto reread = [&] {
    QFile file(Engine.Profiles().Store().FileOf(profile.Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    TSKWProfile read(QString(), false);
    EXPECT_TRUE(ReadProfileJson(file.readAll(), read).Ok());
    return read;
  }();
  ASSERT_EQ(reread.Devices.List.Count(), 2);
  EXPECT_TRUE(reread.Devices.List[1].Smoothing);
  EXPECT_EQ(reread.Devices.List[1].SmoothingDepth, 4);
  EXPECT_TRUE(reread.Devices.List[1].ShowAxisValues);
  EXPECT_EQ(reread.Devices.List[1].CurveGroups.List.Count(), 1);

  const qsizetype atDelete = Engine.LogLines().Lines().size();
  // Removing device 0 takes "pad" out of the profile and the live list, and the file is rewritten
  // with one device.
  Engine.DeleteDevice(0);
  const QStringList deleteLines = Engine.LogLines().Lines().mid(atDelete, 2);
  EXPECT_EQ(deleteLines, (QStringList{"DEVICES> Removing device: pad...", "DEVICES> Removed."}));
  EXPECT_EQ(Engine.Joysticks().Products(), QStringList{QStringLiteral("Throttle")});
  EXPECT_EQ(Engine.Joysticks().SelectedDevice(), QStringLiteral("Throttle")) << "the first device left";
  QFile file(Engine.Profiles().Store().FileOf(profile.Name));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TSKWProfile afterDelete(QString(), false);
  ASSERT_TRUE(ReadProfileJson(file.readAll(), afterDelete).Ok());
  EXPECT_EQ(afterDelete.Devices.List.Count(), 1);
}

// A reconnect pauses device events and gives back the pause it found.
TEST_F(EngineJoystickTest, AReconnectKeepsAScriptsLock) {
  // ReconnectAll must hand back the pause state it found, paused or not.
  Engine.Macros().SetDevicePaused(true);
  Engine.ReconnectAll();
  EXPECT_TRUE(Engine.Macros().DevicePaused());
  Engine.Macros().SetDevicePaused(false);
  Engine.ReconnectAll();
  EXPECT_FALSE(Engine.Macros().DevicePaused());
}

TEST_F(EngineJoystickTest, SmoothingSettlesEvery30msWhileTheStickRests) {
  // Smoothing of depth 3 is set directly on the live device.
  Engine.Joysticks().SetSmoothing(QStringLiteral("Pad"), true);
  Engine.Joysticks().SetSmoothingDepth(QStringLiteral("Pad"), 3);
  FeedFromWorker({900, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(Digital.size(), 1u);
  EXPECT_EQ(Digital.back().second[0], 450) << "average of one reading, halved";
  // The first re-evaluation comes exactly at 30 ms and repeats the same average.
  Sim.Timers->Advance(29ms);
  EXPECT_EQ(Digital.size(), 1u);
  Sim.Timers->Advance(1ms);
  ASSERT_EQ(Digital.size(), 2u);
  EXPECT_EQ(Digital.back().second[0], 450);
  // A new reading restarts the timer: the average then moves one step per tick.
  Sim.Timers->Advance(20ms);
  // The new reading lands 20 ms into the period and restarts the timer. No tick follows at 29 ms
  // after it, only at 30 ms.
  FeedFromWorker({0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Digital.back().second[0], 300) << "(900 + 900 + 0) / 3, halved";
  Sim.Timers->Advance(29ms);
  EXPECT_EQ(Digital.size(), 3u);
  Sim.Timers->Advance(1ms);
  EXPECT_EQ(Digital.back().second[0], 150) << "(900 + 0 + 0) / 3, halved";
  Sim.Timers->Advance(30ms);
  EXPECT_EQ(Digital.back().second[0], 0);
  EXPECT_EQ(LastJoyReport().Axes[0], 16383);
  // With smoothing off, the timer stops delivering.
  Engine.Joysticks().SetSmoothing(QStringLiteral("Pad"), false);
  const std::size_t settled = Digital.size();
  Sim.Timers->Advance(100ms);
  EXPECT_EQ(Digital.size(), settled);
}

// Pulled out while it holds a mapped button and a button with a release trigger, then
// plugged back in: the engine connects it by itself, as a reconnect would.
TEST_F(EngineJoystickTest, APluggedBackDeviceReconnectsByItselfWithWhatTheProfileStores) {
  TSKWProfile& profile = *Engine.Profiles().Current();
  // One macro starts on pressing B01 and the other on releasing it. Each pauses long enough to
  // still be running when checked.
  for (const auto& [name, source] : {std::pair{"Fire", "BUTTON_DOWN"}, std::pair{"Let go", "BUTTON_UP"}}) {
    ASSERT_TRUE(Engine.Scripts().NewMacro(QString::fromLatin1(name)).Ok);
    const int macro = profile.Macros.List.IndexOf(QString::fromLatin1(name));
    Engine.Scripts().AddScriptLines(macro, -1, {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("60000")});
    profile.AddTrigger(macro, QString::fromLatin1(source), QStringLiteral("[Pad].B01"), true);
  }
  // The triggers were added straight to the profile, so the dispatch is told to reload them.
  Engine.Dispatch().TriggersChanged();
  TDeviceAxisGroup outputs = Engine.OutputAxisGroup();
  // Output button 5 follows stick button 3.
  outputs.ButtonList()[4].SourceKey = QStringLiteral("[Pad].B03");  // output button 5
  outputs.ButtonList()[4].ButtonSourceNum = 3;
  Engine.ApplyOutputSources(outputs);
  // Set on the profile only, not on the live device, so only a connection can make them take
  // effect.
  profile.Devices.List[0].Smoothing = true;  // as the Edit dialog stores them
  profile.Devices.List[0].SmoothingDepth = 4;

  // Returns the names of the macros logged as started since the previous call. 23 is the length of
  // the "SCRIPT> Running Macro: " prefix.
  auto started = [this, seen = Engine.LogLines().Lines().size()]() mutable {
    QStringList names;
    for (const QString& line : Engine.LogLines().Lines().mid(seen))
      if (line.startsWith(QStringLiteral("SCRIPT> Running Macro: "))) names << line.mid(23);
    seen = Engine.LogLines().Lines().size();
    return names;
  };
  const auto press = [this](std::initializer_list<int> AButtons) {
    TJoystickButtons buttons;
    // Button n sets bit n - 1 of the held set.
    for (int button : AButtons) buttons.Held.set(std::size_t(button - 1));
    Sim.Joysticks->FeedButtons(QStringLiteral("Pad"), buttons);
    MainThread.RunPending();
  };
  press({1});
  // Pressing 3 while 1 is held starts nothing new and sets output button 5.
  press({1, 3});
  EXPECT_EQ(started(), QStringList{QStringLiteral("Fire")});
  EXPECT_TRUE(LastJoyReport().ButtonPressed(5));

  Sim.Joysticks->Unplug(QStringLiteral("Pad"));
  MainThread.RunPending();
  EXPECT_FALSE(LastJoyReport().ButtonPressed(5)) << "the output it held is let go";
  EXPECT_TRUE(started().isEmpty()) << "and no release fires a trigger";
  Engine.Macros().TerminateAllTasks();
  MainThread.RunPending();
  ASSERT_FALSE(Engine.Macros().IsMacroRunning(QStringLiteral("Fire")));

  const qsizetype before = Engine.LogLines().Lines().size();
  TJoystickDescription pad;
  pad.Product = QStringLiteral("Pad");
  pad.Axes[0] = {true, 1000};
  // The replug offers only axis X, which is all the test reads back.
  Sim.Joysticks->Replug(pad);
  MainThread.RunPending();
  QStringList deviceLines;
  for (const QString& line : Engine.LogLines().Lines().mid(before))
    if (line.startsWith(QStringLiteral("DEVICES> "))) deviceLines << line;
  EXPECT_EQ(deviceLines, (QStringList{"DEVICES> Connecting to Pad...", "DEVICES> Connected."}));
  EXPECT_TRUE(Engine.Joysticks().IsActive(QStringLiteral("Pad")));
  EXPECT_EQ(Engine.Joysticks().Products(), QStringList{QStringLiteral("Pad")}) << "replaced, not listed twice";
  // Two connects: one at startup and one after the replug.
  EXPECT_EQ(Sim.Journal.filter(QStringLiteral("joysticks: connect")).size(), 2);

  // Its stored smoothing (depth 4: 600, 600, 600, 0 average 450; depth 2 would give 300) and
  // its current curve group (halving X).
  Digital.clear();
  for (int i = 0; i < 3; ++i) FeedFromWorker({600, 0, 0, 0, 0, 0, 0, 0, 0});
  FeedFromWorker({0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(Digital.size(), 4u);
  EXPECT_EQ(Digital.back().second[0], 225);

  // Pressing button 1 after the replug fires its trigger again.
  press({1});
  EXPECT_EQ(started(), QStringList{QStringLiteral("Fire")});
  Engine.Macros().TerminateAllTasks();
}

// A replug heard of after the device was removed from the profile, or after the devices were
// closed, connects nothing.
TEST_F(EngineJoystickTest, AReplugOfADeviceNoLongerTargetedConnectsNothing) {
  TJoystickDescription pad;
  pad.Product = QStringLiteral("Pad");
  Sim.Joysticks->Unplug(QStringLiteral("Pad"));
  MainThread.RunPending();
  // The replug is queued, but the device is removed before the main thread processes it, so it
  // finds nothing to connect.
  Sim.Joysticks->Replug(pad);  // queued behind ...
  Engine.Joysticks().RemoveDevice(QStringLiteral("Pad"));  // ... what the user does first
  MainThread.RunPending();
  EXPECT_TRUE(Engine.Joysticks().Products().isEmpty());
  Engine.Joysticks().CloseAll();
  Sim.Joysticks->Unplug(QStringLiteral("Pad"));
  Sim.Joysticks->Replug(pad);
  // After CloseAll, neither the unplug nor the replug queues any work, and the journal still holds
  // only the startup connect.
  EXPECT_EQ(MainThread.RunPending(), 0);
  EXPECT_EQ(Sim.Journal.filter(QStringLiteral("joysticks: connect")).size(), 1);
}

}  // namespace
