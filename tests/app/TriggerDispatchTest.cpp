/*
 * Tests TTriggerDispatch, which turns joystick buttons, hats, digital axes and tap events into
 * macro starts, output-button drives and entries for a capture dialog. The fixture declares two
 * joysticks, creates and shows the engine, adds one triggered macro for each case, and then runs
 * the startup timer. Press feeds a button state and runs the pending main-thread work, so dispatch
 * has happened before the assertions. Started and NewLines read the engine log with separate
 * cursors, so each call sees only what happened since that reader's previous call.
 */
#include "app/TriggerDispatch.h"
#include "tests/fixtures/SimEngine.h"

#include <QTest>

namespace {

using namespace std::chrono_literals;

// "Pad" (Tx, Rx) and "Throttle Quadrant" connected; macros "Single" (B01
// down), "Pair" (B01+B02 together), "Hat" (H090 down), "Let go" (B01 up),
// "Left" (DIGITAL -RX), each a long pause so that it stays listed as running.
class TriggerDispatchTest : public TSimEngineTest {
protected:
  void SetUp() override {
    // Axes 0 and 3 are declared on both devices; these are the positions the digital-axis test
    // feeds as ATx and ARx.
    for (const char* product : {"Pad", "Throttle Quadrant"}) {
      TJoystickDescription stick{QString::fromLatin1(product), {}};
      stick.Axes[0] = {true, 1000};
      stick.Axes[3] = {true, 1000};
      Sim.Joysticks->Declare(stick);
    }
    // Create, Shown and EnsureProfile come first because the profile must exist before devices and
    // macros are added; the startup timer runs last, once every macro is in place.
    Engine.Create();
    Engine.Shown();
    Engine.Profiles().EnsureProfile();
    TSKWProfile& profile = *Engine.Profiles().Current();
    for (const char* product : {"Pad", "Throttle Quadrant"}) profile.AddDevice(QString::fromLatin1(product));
    AddMacro("Single", "BUTTON_DOWN", "[Pad].B01");
    AddMacro("Pair", "BUTTON_MULTI", "[pad].b01+[pad].b02");  // letter case does not count
    AddMacro("Hat", "BUTTON_DOWN", "[Pad].H090");
    AddMacro("Let go", "BUTTON_UP", "[Pad].B01");
    AddMacro("Left", "DIGITAL", "-RX");
    AddMacro("Hundred", "BUTTON_DOWN", "[Pad].B100");
    Engine.tmrStartupTimerTimer();
  }
  // Every macro is a 60-second pause, so its task is still running at the end of a test and must
  // be terminated here.
  void TearDown() override { Engine.Macros().TerminateAllTasks(); }

  void AddMacro(const char* AName, const char* ASource, const char* AData) {
    ASSERT_TRUE(Engine.Scripts().NewMacro(QString::fromLatin1(AName)).Ok);
    TSKWProfile& profile = *Engine.Profiles().Current();
    const int macro = profile.Macros.List.IndexOf(QString::fromLatin1(AName));
    // The PAUSE of 60000 keeps the macro listed as running. The trigger is added straight to the
    // profile, so TriggersChanged must be called to rebuild the dispatch index.
    Engine.Scripts().AddScriptLines(macro, -1, {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("60000")});
    profile.AddTrigger(macro, QString::fromLatin1(ASource), QString::fromLatin1(AData), true);
    Engine.Dispatch().TriggersChanged();
  }

  // Buttons are numbered from 1 and set bit button-1 of Held, so {1, 2} sets bits 0 and 1; an AHat
  // of -1 means no hat position, and 2 is the position later reported as H090.
  void Press(const char* AProduct, std::initializer_list<int> AButtons, int AHat = -1) {
    TJoystickButtons buttons;
    for (int button : AButtons) buttons.Held.set(std::size_t(button - 1));
    buttons.Hat = AHat;
    Sim.Joysticks->FeedButtons(QString::fromLatin1(AProduct), buttons);
    // Feeding only queues work, and RunPending delivers it, so the log and the outputs are current
    // when the test looks.
    MainThread.RunPending();
  }

  // The macros started since the last call, in order.
  QStringList Started() {
    QStringList started;
    for (const QString& line : Engine.LogLines().Lines().mid(FSeen))
      if (line.startsWith(QStringLiteral("SCRIPT> Running Macro: "))) started << line.mid(23);
    // The cursor moves to the end of the log even when nothing matched, so the next call starts
    // after these lines.
    FSeen = int(Engine.LogLines().Lines().size());
    return started;
  }
  QStringList NewLines(const QString& APrefix) {
    QStringList lines;
    for (const QString& line : Engine.LogLines().Lines().mid(FLinesSeen))
      if (line.startsWith(APrefix)) lines << line;
    // This cursor is separate from FSeen, so Started and NewLines can both read the same stretch
    // of the log.
    FLinesSeen = int(Engine.LogLines().Lines().size());
    return lines;
  }

  int FSeen = 0;
  int FLinesSeen = 0;
};

TEST_F(TriggerDispatchTest, ButtonsFireTheirTriggersByWhatIsHeld) {
  // Both readers are moved past the setup's log lines before the first press.
  Started();
  NewLines(QStringLiteral("DEVICES> BUTTON"));
  Press("Pad", {2});
  EXPECT_TRUE(Started().isEmpty()) << "B02 alone has no trigger";
  Press("Pad", {1, 2});
  EXPECT_EQ(Engine.Dispatch().GetCombinedPressedStr(), QStringLiteral("[Pad].B01+[Pad].B02"));
  EXPECT_EQ(Started(), QStringList{QStringLiteral("Pair")}) << "BUTTON_DOWN of B01 is blocked by B02 held";
  Press("Pad", {1});
  EXPECT_TRUE(Started().isEmpty()) << "no BUTTON_UP while the device still holds B01";
  Press("Pad", {});
  EXPECT_EQ(Started(), QStringList{QStringLiteral("Let go")});
  Press("Pad", {1});
  EXPECT_EQ(Started(), QStringList{QStringLiteral("Single")});
  Press("Pad", {}, 2);
  // Going from B01 held to only the hat releases B01 and presses H090 in one frame, which starts
  // Let go before Hat.
  EXPECT_EQ(Started(), (QStringList{"Let go", "Hat"}));
  Press("Pad", {100}, 2);
  EXPECT_TRUE(Started().isEmpty()) << "B100 is held but fires nothing";
  EXPECT_EQ(Engine.Joysticks().GetButtonsPressedStr(QStringLiteral("Pad")), QStringLiteral("B100+H090"));
  // One line for each change, presses and releases alike, in the order the frames produced them;
  // H090 appears once because it stays held.
  EXPECT_EQ(NewLines(QStringLiteral("DEVICES> BUTTON")),
            (QStringList{"DEVICES> BUTTON_DOWN : [Pad].B02", "DEVICES> BUTTON_DOWN : [Pad].B01",
                         "DEVICES> BUTTON_UP : [Pad].B02", "DEVICES> BUTTON_UP : [Pad].B01",
                         "DEVICES> BUTTON_DOWN : [Pad].B01", "DEVICES> BUTTON_UP : [Pad].B01",
                         "DEVICES> BUTTON_DOWN : [Pad].H090"}));
  // Another device's buttons join the combined string after the first's.
  Press("Throttle Quadrant", {3});
  EXPECT_EQ(Engine.Dispatch().GetCombinedPressedStr(), QStringLiteral("[Pad].B100+[Pad].H090+[Throttle Quadrant].B03"));
}

TEST_F(TriggerDispatchTest, AMappedButtonDrivesItsOutputAndStartsNoMacro) {
  TDeviceAxisGroup outputs = Engine.OutputAxisGroup();
  outputs.ButtonList()[4].SourceKey = QStringLiteral("[Pad].B01");  // output button 5
  outputs.ButtonList()[4].ButtonSourceNum = 1;
  Engine.ApplyOutputSources(outputs);
  Started();
  Press("Pad", {1});
  EXPECT_TRUE(Started().isEmpty());
  // ButtonPressed takes the 1-based output number, 5, which is index 4 of ButtonList.
  EXPECT_TRUE(LastJoyReport().ButtonPressed(5));
  Press("Pad", {});
  EXPECT_TRUE(Started().isEmpty()) << "nor its release";
  EXPECT_FALSE(LastJoyReport().ButtonPressed(5));
}

// A device that goes away lets go of the outputs its held buttons drive;
// nothing was released by hand, so no BUTTON_UP fires.
TEST_F(TriggerDispatchTest, AVanishedDeviceLetsGoOfItsOutputsWithoutFiring) {
  TDeviceAxisGroup outputs = Engine.OutputAxisGroup();
  outputs.ButtonList()[4].SourceKey = QStringLiteral("[Pad].B03");  // output button 5
  outputs.ButtonList()[4].ButtonSourceNum = 3;
  outputs.HatList()[2].SourceKey = QStringLiteral("[Pad].H090");  // the hat's right
  Engine.ApplyOutputSources(outputs);
  // B01 is held as well but has no mapping; hat position 2 drives the hat output sourced from
  // H090, which the report shows as Hat 2.
  Press("Pad", {3, 1}, 2);
  ASSERT_TRUE(LastJoyReport().ButtonPressed(5));
  ASSERT_EQ(LastJoyReport().Hat, 2);
  Started();
  Sim.Joysticks->Unplug(QStringLiteral("Pad"));
  // The unplug is also queued, so RunPending must run before the report is checked.
  MainThread.RunPending();
  EXPECT_FALSE(LastJoyReport().ButtonPressed(5));
  EXPECT_EQ(LastJoyReport().Hat, 255) << "centred";
  EXPECT_TRUE(Started().isEmpty()) << "no Let go";
  EXPECT_TRUE(Engine.Joysticks().ButtonsPressed(QStringLiteral("Pad")).isEmpty());
  // An empty combined string shows that the vanished device's held state was dropped entirely.
  EXPECT_EQ(Engine.Dispatch().GetCombinedPressedStr(), QString());
}

// The mute button flips VoiceMuted and still lets its press fire the Single trigger. Its setting
// is matched with letter case, unlike trigger data.
TEST_F(TriggerDispatchTest, TheVoiceMuteButtonTogglesAndTheEventGoesOn) {
  Engine.Settings().VoiceMuteToggle = QStringLiteral("[Pad].B01");
  const bool muted = Engine.Settings().VoiceMuted;
  Started();
  Press("Pad", {1});
  EXPECT_NE(Engine.Settings().VoiceMuted, muted);
  EXPECT_EQ(Started(), QStringList{QStringLiteral("Single")});
  Press("Pad", {});
  Engine.Settings().VoiceMuteToggle = QStringLiteral("[pad].b01");
  Press("Pad", {1});
  // The state still differs from the starting value, so the lower-case setting did not match and
  // the second press toggled nothing.
  EXPECT_NE(Engine.Settings().VoiceMuted, muted) << "compared with letter case";
}

// While the capture dialog is shown, presses go to it alone.
TEST_F(TriggerDispatchTest, CaptureTakesPressesOnly) {
  // Reports a mode the test can switch, and records each entry it is given.
  struct TCapture final : IButtonCapture {
    TButtonSelectType Mode() const override { return FMode; }
    void Add(const QString& AButton) override { Added << AButton; }
    TButtonSelectType FMode = TButtonSelectType::stDown;
    QStringList Added;
  } capture;
  // While a capture is set, presses go to it; it is cleared with nullptr before the assertions so
  // that later presses dispatch normally.
  Engine.Dispatch().SetCapture(&capture);
  Started();
  Press("Pad", {2});
  Press("Pad", {1, 2});
  Press("Pad", {});
  capture.FMode = TButtonSelectType::stMulti;
  Press("Pad", {1, 2});
  Engine.Dispatch().SetCapture(nullptr);
  // B01 goes down before B02 within one frame: the combination grows press by press.
  EXPECT_EQ(capture.Added, (QStringList{"[Pad].B02", "[Pad].B01", "[Pad].B01", "[Pad].B01+[Pad].B02"}))
      << "the first held entry, in sorted order; releases ignored";
  EXPECT_TRUE(Started().isEmpty());
}

TEST_F(TriggerDispatchTest, DigitalAxesTypeTheirKeysOrLookUpTheDirection) {
  TSKWProfile& profile = *Engine.Profiles().Current();
  TCurveGroups& groups = profile.Devices.List[profile.Devices.List.IndexOf(QStringLiteral("Pad"))].CurveGroups;
  // A new device curve group whose TX is digital, with "[A_DN]" on its negative side and
  // "trigger_sync" on its positive side.
  auto keys = std::make_unique<TCurveGroup>(QStringLiteral("Keys"), TCurveType::ctDevice);
  TCurve& tx = keys->Curves[keys->Curves.IndexOf(QStringLiteral("TX"))];
  tx.Digital = true;
  tx.Digital_Char_Neg = QStringLiteral("[A_DN]");
  tx.Digital_Char_Pos = QStringLiteral("trigger_sync");
  groups.List.Add(QStringLiteral("Keys"), std::move(keys));
  // Selecting the group makes its digital settings active for Pad.
  Engine.SelectDeviceCurveGroup(profile.Devices.List.IndexOf(QStringLiteral("Pad")), groups.List.IndexOf(QStringLiteral("Keys")));
  Started();
  // Feeds both axes, delivers the work, and returns the first key sender's current key, which is
  // empty when no key is held.
  auto feed = [&](std::int32_t ATx, std::int32_t ARx) {
    Sim.Joysticks->Feed(QStringLiteral("Pad"), {ATx, 0, 0, ARx, 0, 0, 0, 0, 0});
    MainThread.RunPending();
    return Engine.KeySenders().Entries().at(0).CurrentKey;
  };
  // -300 types nothing and -400 types the negative key, so the threshold lies between these two
  // values.
  EXPECT_EQ(feed(-300, 0), QString()) << "leaving rest types nothing yet";
  EXPECT_EQ(feed(-400, 0), QStringLiteral("[A_DN]"));
  EXPECT_EQ(feed(0, 0), QString()) << "back at rest: released";
  Sim.Timers->Advance(TTriggerDispatch::JoyActivateInterval);  // what the connections' first motions asked for
  feed(0, 0);
  EXPECT_FALSE(Engine.Dispatch().JoyActivatePending()) << "a digital axis matched";
  // TX at 300 does nothing, but at 310 the trigger_sync side looks up a DIGITAL trigger named
  // after the deflected RX, and -200 on RX matches the "-RX" of Left.
  feed(300, -200);
  EXPECT_TRUE(Started().isEmpty());
  feed(310, -200);
  EXPECT_EQ(Started(), QStringList{QStringLiteral("Left")}) << "the first deflected of RX .. TZ names the trigger";
  feed(320, -200);
  feed(0, 0);
  feed(300, -200);
  feed(310, -200);
  EXPECT_TRUE(Started().isEmpty()) << "trigger_sync: not while its macro runs";

  // Throttle Quadrant has no digital curves, so its motion schedules the delayed activation
  // instead.
  Sim.Joysticks->Feed(QStringLiteral("Throttle Quadrant"), {5, 0, 0, 0, 0, 0, 0, 0, 0});
  MainThread.RunPending();
  EXPECT_TRUE(Engine.Dispatch().JoyActivatePending()) << "no digital axis: the target comes to the front 100 ms later";
  Engine.CloseQuery();
  EXPECT_FALSE(Engine.Dispatch().JoyActivatePending()) << "stopped at close";
}

TEST_F(TriggerDispatchTest, TapsLogLookUpAndShow) {
  // The trigger is added straight to the profile, so TriggersChanged is needed before the tap can
  // find it.
  Engine.Profiles().Current()->AddTrigger(0, QStringLiteral("DXWARE_TAP"), QStringLiteral("2"), true);
  Engine.Dispatch().TriggersChanged();
  Started();
  // With V3DK_FIT the label names Fit and the tap count; a count of 1 uses the singular "Tap"; a
  // count of 0 clears the label but is still logged.
  Engine.Dispatch().DxWareTap(2, {QStringLiteral("V3DK_FIT")});
  EXPECT_EQ(Started().size(), 1);
  EXPECT_EQ(Engine.DxWareAxisGroup().Buttons, QStringLiteral("Fit + 2 Taps"));
  Engine.Dispatch().DxWareTap(1, {});
  EXPECT_EQ(Engine.DxWareAxisGroup().Buttons, QStringLiteral("1 Tap"));
  Engine.Dispatch().DxWareTap(0, {});
  EXPECT_EQ(Engine.DxWareAxisGroup().Buttons, QString());
  EXPECT_TRUE(Engine.LogLines().Lines().contains(QStringLiteral("3DXWARE> Taps: 0")));
}

// The index answers as the profile's own scan after every kind of change.
TEST_F(TriggerDispatchTest, TheIndexAgreesWithTheScan) {
  TSKWProfile& profile = *Engine.Profiles().Current();
  const QList<std::pair<QString, QString>> queries{{"BUTTON_DOWN", "[pad].b01"}, {"button_multi", "[PAD].B01+[PAD].B02"},
                                                   {"DIGITAL", "-rx"}, {"BUTTON_UP", "[Pad].B01"}, {"VOICE", "gear"}};
  // Asks the profile's own scan and the dispatch index the same queries, and both must agree on
  // whether a macro is found and on its name.
  auto agree = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    for (const auto& [source, data] : queries) {
      int scanIndex = -1, indexIndex = -1;
      QString scanName, indexName;
      // The scan is given lower-cased source and data while the index gets them as typed, so the
      // index has to ignore letter case by itself.
      const bool scan = profile.FindMacroByTrigger(source.toLower(), data.toLower(), scanIndex, scanName);
      const bool indexed = Engine.Dispatch().FindMacroForTrigger(source, data, indexIndex, indexName);
      EXPECT_EQ(indexed, scan) << source.toStdString();
      if (scan && indexed) {
        EXPECT_EQ(indexName, scanName);
      }
    }
  };
  agree("start");
  const int single = profile.Macros.List.IndexOf(QStringLiteral("Single"));
  profile.Macros.List[single].Triggers.List[0].Enabled = false;  // a toggle: no rebuild
  agree("trigger toggled");
  // The whole Pair macro is disabled in place, without any notification.
  profile.Macros.List[profile.Macros.List.IndexOf(QStringLiteral("Pair"))].Enabled = false;
  agree("macro toggled");
  AddMacro("Another", "BUTTON_DOWN", "[Pad].B01");
  agree("added");
  Engine.Scripts().RenameMacro(profile.Macros.List.IndexOf(QStringLiteral("Another")), QStringLiteral("AAA"));
  agree("renamed, the list sorted anew");
  // The trigger is deleted through the profile directly, and TriggersChanged is not called.
  profile.DeleteTrigger(profile.Macros.List.IndexOf(QStringLiteral("Left")), 0);
  agree("deleted without telling the index");
}

}  // namespace
