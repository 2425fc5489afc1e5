/*
 * Tests the functions behind editing the output joystick's sources: reading a chosen source text,
 * setting and clearing sources, item titles, and the binding scripts. It then tests TOutputEdits
 * on a running simulated engine, where each edit must be saved to the profile file, reach the
 * output mapping and tell profile observers. Binding scripts are command lines joined by F2, with
 * each command separated from its argument by F1. Axis sweeps step by 512 from the centre 16384,
 * clamped at 32767 at the top. The fixture starts the engine fully, then registers itself as an
 * observer and counts ApplyOutputAxisGroup calls.
 */
#include "app/OutputEdits.h"

#include "app/Engine.h"
#include "core/SKWProfile.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/OutputItems.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

namespace {

// F1 separates a command from its argument, and F2 separates script lines.
const QChar F1(1);
const QChar F2(2);

TEST(OutputEdits, ChosenTextGivesSourceNumberAndDevice) {
  struct TCase {
    QString Text;
    int Number;
    QString Device;
  };
  const TCase cases[] = {
      {"[DxWare].Button 1", 0, "[DxWare]"},  // 3D mouse keys never carry a number
      {"[DxWare].12", 0, "[DxWare]"},
      {"[Pad].B05", 5, "[Pad]"},
      {"[Pad].H090", 90, "[Pad]."},  // the last four characters go, whatever the name
      {"[Pad].Bxy", 0, "[Pad]"},  // no number at the end: bound all the same, no failure
      {"ab", 0, ""},
  };
  // Outside DxWare the device is the text minus its last four characters, so "[Pad].B05" (9
  // characters) gives "[Pad]" and "ab" gives "". DxWare text gives "[DxWare]" and number 0. A
  // button source leaves HatSourceNum at -1, and a hat source leaves ButtonSourceNum at -1.
  for (const TCase& c : cases) {
    TDeviceAxisGroup group;
    SetButtonSource(group.ButtonList()[4], c.Text);
    const TAxisVals& button = group.ButtonList()[4];
    EXPECT_EQ(button.ButtonSourceNum, c.Number) << c.Text.toStdString();
    EXPECT_EQ(button.SourceKey, c.Text);
    EXPECT_EQ(button.SourceDevice, c.Device) << c.Text.toStdString();
    EXPECT_EQ(button.HatSourceNum, -1);

    SetButtonSource(group.HatList()[2], c.Text);
    EXPECT_EQ(group.HatList()[2].HatSourceNum, c.Number);
    EXPECT_EQ(group.HatList()[2].ButtonSourceNum, -1);
  }
  TDeviceAxisGroup group;
  SetButtonSource(group.ButtonList()[0], QStringLiteral("[Pad].B05"));
  // nullopt clears the key and device and puts the number back to -1.
  SetButtonSource(group.ButtonList()[0], std::nullopt);
  EXPECT_EQ(group.ButtonList()[0].ButtonSourceNum, -1);
  EXPECT_TRUE(group.ButtonList()[0].SourceKey.isEmpty());
  EXPECT_TRUE(group.ButtonList()[0].SourceDevice.isEmpty());
}

TEST(OutputEdits, AxisSourcesComeFromTheListAndClearWithTheirTitle) {
  // Six 3D mouse axes are offered, Tx first and Rz last.
  std::vector<TExistingAxisItem> list = ExistingAxisList();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].Title, QStringLiteral("[DxWare].Tx"));
  EXPECT_EQ(list[5].Title, QStringLiteral("[DxWare].Rz"));
  EXPECT_EQ(list[5].SourceID, TAxisID::aidRz);
  EXPECT_EQ(list[5].SourceDevice, QStringLiteral("[DxWare]"));

  TDeviceAxisGroup group;
  // Besides copying the item's title, device and source id onto the slider, SetAxisSource writes
  // the destination axis back into the list item.
  SetAxisSource(group, TAxisID::aidSlider, &list[5]);
  EXPECT_EQ(list[5].DestID, TAxisID::aidSlider);
  const TAxisVals& slider = group.AxisSlider();
  EXPECT_EQ(slider.SourceKey, QStringLiteral("[DxWare].Rz"));
  EXPECT_EQ(slider.Title, QStringLiteral("[DxWare].Rz"));
  EXPECT_EQ(slider.SourceDevice, QStringLiteral("[DxWare]"));
  EXPECT_EQ(slider.SourceID, TAxisID::aidRz);

  // An item with just the slider's id and an empty title finds the slider; clearing empties its
  // title along with its key and device.
  ClearSource(group, AxisItem(TAxisID::aidSlider, QString()));
  EXPECT_TRUE(slider.Title.isEmpty());
  EXPECT_TRUE(slider.SourceKey.isEmpty());
  EXPECT_TRUE(slider.SourceDevice.isEmpty());
}

TEST(OutputEdits, ClearSourceTakesTheOutputOfTheDisplayItem) {
  TDeviceAxisGroup group;
  SetButtonSource(group.ButtonList()[4], QStringLiteral("[Pad].B01"));  // output button 5
  SetButtonSource(group.ButtonList()[5], QStringLiteral("[Pad].B02"));
  SetButtonSource(group.HatList()[2], QStringLiteral("[Pad].H090"));
  ClearSource(group, ButtonItem(4));  // display item 4 stands for output button 5
  EXPECT_EQ(group.ButtonList()[4].ButtonSourceNum, -1);
  EXPECT_EQ(group.ButtonList()[5].SourceKey, QStringLiteral("[Pad].B02"));
  ClearSource(group, HatItem(2));
  EXPECT_EQ(group.HatList()[2].HatSourceNum, -1);
  ClearSource(group, TAxisVals(TAxisID::aidNone));  // nothing selected: nothing happens

  TDeviceAxisGroup all;
  // One axis, button 128 (index 127) and hat 7 are set so ClearAllSources is seen to reach axes,
  // buttons and hats.
  all.SetAxisTitleByID(TAxisID::aidWheel, "[DxWare].Tx", "[DxWare]", TAxisID::aidTx);
  SetButtonSource(all.ButtonList()[127], QStringLiteral("[Pad].B01"));
  SetButtonSource(all.HatList()[7], QStringLiteral("[Pad].H315"));
  ClearAllSources(all);
  EXPECT_TRUE(all.AxisWheel().SourceDevice.isEmpty());
  EXPECT_EQ(all.ButtonList()[127].ButtonSourceNum, -1);
  EXPECT_EQ(all.HatList()[7].HatSourceNum, -1);
  EXPECT_TRUE(all.HatList()[7].SourceKey.isEmpty());
}

TEST(OutputEdits, ItemTitlesShowTheSourceOrTheMacrosThatPressTheOutput) {
  TSKWProfile profile(QStringLiteral("P"), false);
  // Fire presses output button B003 and hat 2 in its script; MacrosUsingOutputs collects which
  // macros use which outputs.
  const int macro = profile.AddMacro(QStringLiteral("Fire"), true);
  profile.Macros.List[macro].Script.List.Add(
      QString(), std::make_unique<TScriptItem>(TScriptItem{true, QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + "B003"}));
  profile.Macros.List[macro].Script.List.Add(
      QString(), std::make_unique<TScriptItem>(TScriptItem{true, QStringLiteral("OUTPUT_JOY_HAT_DOWN") + F1 + "2"}));
  TDeviceAxisGroup group;
  SetButtonSource(group.ButtonList()[0], QStringLiteral("[Pad].B05"));
  SetButtonSource(group.HatList()[1], QStringLiteral("[DxWare].Button 1"));
  const TOutputUsers users = profile.MacrosUsingOutputs();
  // A title is the output name, "=", then the source key if one is set, otherwise "Macros: [name]"
  // for the macros using it, otherwise nothing. Hat index k shows as k×45 in three digits, so
  // index 2 is H090; with nullptr only a source can show.
  EXPECT_EQ(OutputItemTitle(group.ButtonList()[0], &users), QStringLiteral("B001=[Pad].B05"));
  EXPECT_EQ(OutputItemTitle(group.ButtonList()[2], &users), QStringLiteral("B003=Macros: [Fire]"));
  EXPECT_EQ(OutputItemTitle(group.ButtonList()[127], &users), QStringLiteral("B128="));
  EXPECT_EQ(OutputItemTitle(group.HatList()[1], &users), QStringLiteral("H045=[DxWare].Button 1"));
  EXPECT_EQ(OutputItemTitle(group.HatList()[2], &users), QStringLiteral("H090=Macros: [Fire]"));
  EXPECT_EQ(OutputItemTitle(group.HatList()[2], nullptr), QStringLiteral("H090="));
}

TEST(OutputEdits, ButtonAndHatBindingScripts) {
  // The button script presses, pauses 300 and releases. Item 4 is named B005, one-based and three
  // digits. The hat script uses the raw index 6, while its description shows H270 (6×45).
  const std::optional<TBindScript> button = ButtonOrHatBindScript(ButtonItem(4));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Commands, QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + "B005" + F2 + "PAUSE" + F1 + "300" + F2 +
                                  "OUTPUT_JOY_BUTTON_UP" + F1 + "B005");
  EXPECT_EQ(button->Desc, QStringLiteral("Binding selected output button: B005"));
  const std::optional<TBindScript> hat = ButtonOrHatBindScript(HatItem(6));
  ASSERT_TRUE(hat);
  EXPECT_EQ(hat->Commands, QStringLiteral("OUTPUT_JOY_HAT_DOWN") + F1 + "6" + F2 + "PAUSE" + F1 + "300" + F2 +
                               "OUTPUT_JOY_HAT_UP" + F1 + "6");
  EXPECT_EQ(hat->Desc, QStringLiteral("Binding selected output hat: H270"));
  // Axis items and empty items give no button or hat script.
  EXPECT_FALSE(ButtonOrHatBindScript(AxisItem(TAxisID::aidTx, "Tx")));
  EXPECT_FALSE(ButtonOrHatBindScript(TAxisVals(TAxisID::aidNone)));
}

// The AXIS_ALL line of the nine words, the selected one replaced by AValue.
QString Step(std::array<std::uint16_t, 9> AWords, int AAxis, int AValue) {
  AWords[AAxis] = static_cast<std::uint16_t>(AValue);
  QString line = QStringLiteral("AXIS_ALL");
  for (std::uint16_t w : AWords) line += F1 + QString::number(w);
  return line;
}

TEST(OutputEdits, AxisSweepsHoldTheOtherAxesAndPauseBetweenHalves) {
  const std::array<std::uint16_t, 9> merged{100, 200, 300, 400, 500, 600, 700, 800, 900};
  const std::optional<TBindScript> left = AxisBindScript(AxisItem(TAxisID::aidTy, "[DxWare].Ty"), TBindSide::bsLeft, merged);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->Desc, QStringLiteral("Binding selected output axis left: [DxWare].Ty"));
  QStringList expected{QStringLiteral("LOCK")};
  // Left on Ty (word 1) runs 33 lines from 16384 down by 512 to 0, pauses 1000, then climbs back
  // over the same 33 values: 66 AXIS_ALL lines between LOCK and UNLOCK.
  for (int k = 0; k <= 32; ++k) expected << Step(merged, 1, 16384 - 512 * k);
  expected << QStringLiteral("PAUSE") + F1 + "1000";
  for (int k = 32; k >= 0; --k) expected << Step(merged, 1, 16384 - 512 * k);
  expected << QStringLiteral("UNLOCK");
  EXPECT_EQ(left->Commands.split(F2), expected);
  EXPECT_EQ(left->Commands.count(QStringLiteral("AXIS_ALL")), 66);

  // Wheel is word 8; the 69 lines are LOCK, 33 outward, the pause, 33 back, and UNLOCK.
  const std::optional<TBindScript> right = AxisBindScript(AxisItem(TAxisID::aidWheel, "W"), TBindSide::bsRight, merged);
  ASSERT_TRUE(right);
  const QStringList rightLines = right->Commands.split(F2);
  ASSERT_EQ(rightLines.size(), 69);
  EXPECT_EQ(rightLines[1], Step(merged, 8, 16384));
  EXPECT_EQ(rightLines[33], Step(merged, 8, 32767));  // 16384 + 512 * 32 is clamped to the top
  EXPECT_EQ(rightLines[34], QStringLiteral("PAUSE") + F1 + "1000");
  EXPECT_EQ(right->Desc, QStringLiteral("Binding selected output axis right: W"));

  const std::optional<TBindScript> both = AxisBindScript(AxisItem(TAxisID::aidTx, "X"), TBindSide::bsBoth, merged);
  ASSERT_TRUE(both);
  const QStringList bothLines = both->Commands.split(F2);
  // Both sides run the left half and then the right half, each 33 lines out and 33 back around its
  // own pause: 1 + 132 + 2 + 1 = 136 lines.
  ASSERT_EQ(bothLines.size(), 1 + 4 * 33 + 2 + 1);
  EXPECT_EQ(bothLines[34], QStringLiteral("PAUSE") + F1 + "1000");
  EXPECT_EQ(bothLines[67], Step(merged, 0, 16384));   // back at the centre
  EXPECT_EQ(bothLines[68], Step(merged, 0, 16384));   // and out to the right
  EXPECT_EQ(bothLines[101], QStringLiteral("PAUSE") + F1 + "1000");
  EXPECT_EQ(bothLines.last(), QStringLiteral("UNLOCK"));
  EXPECT_EQ(both->Desc, QStringLiteral("Binding selected output axis both: X"));
  // A button item is not an axis, so there is no sweep.
  EXPECT_FALSE(AxisBindScript(ButtonItem(0), TBindSide::bsBoth, merged));
}

class OutputEditsEngineTest : public TSimEngineTest, private IProfileObservers {
protected:
  // Create, Shown and the start-up timer are run by hand so a profile is current. Registering only
  // afterwards keeps start-up notifications out of Told.
  OutputEditsEngineTest() {
    Engine.Create();
    Engine.Shown();
    Engine.tmrStartupTimerTimer();
    Engine.AddProfileObserver(*this);
  }
  ~OutputEditsEngineTest() override { Engine.CloseQuery(); }
  // Loads a fresh profile from the current profile's file, so checks see what was written to disk
  // rather than the engine's copy.
  TSKWProfile Saved() {
    TSKWProfile saved(QStringLiteral("x"), false);
    saved.FullPath = Engine.Profiles().Current()->FullPath;
    EXPECT_TRUE(saved.Load());
    return saved;
  }
  // Only ApplyOutputAxisGroup is counted; the other observer calls are ignored.
  void ReapplyVoice() override {}
  void TriggersChanged() override {}
  void ApplyOutputAxisGroup() override { ++Told; }
  int Told = 0;
  TOutputEdits Edits{Engine};
};

TEST_F(OutputEditsEngineTest, EveryEditIsSavedAndDrivesTheMapping) {
  ASSERT_NE(Engine.Profiles().Current(), nullptr);
  std::vector<TExistingAxisItem> list = ExistingAxisList();
  Edits.SetAxisSource(TAxisID::aidTx, &list[2]);  // Tx follows the 3D mouse's Tz
  // Once Tx follows Tz, a Tz of 350 on the range -350..350 drives merged word 0 to the top, 32767.
  Engine.OutputMapping().CalcJoyPos({0, 0, 350, 0, 0, 0}, -350, 350);
  EXPECT_EQ(Engine.OutputMapping().Merge()[0], 32767);
  EXPECT_EQ(Saved().OutputAxisGroup.AxisTX().SourceKey, QStringLiteral("[DxWare].Tz"));
  EXPECT_EQ(Engine.OutputAxisGroup().Axis(TAxisID::aidTx)->Title, QStringLiteral("[DxWare].Tz"));

  Edits.SetButtonSource(ButtonItem(9), QStringLiteral("[Pad].B07"));
  EXPECT_EQ(Saved().OutputAxisGroup.ButtonList()[9].ButtonSourceNum, 7);
  EXPECT_EQ(Engine.OutputAxisGroup().ButtonList()[9].SourceDevice, QStringLiteral("[Pad]"));
  Edits.SetButtonSource(HatItem(4), QStringLiteral("[DxWare].Button 2"));
  EXPECT_EQ(Saved().OutputAxisGroup.HatList()[4].HatSourceNum, 0);

  Edits.ClearSource(ButtonItem(9));
  EXPECT_EQ(Saved().OutputAxisGroup.ButtonList()[9].ButtonSourceNum, -1);
  Edits.ClearAllSources();
  const TSKWProfile saved = Saved();
  EXPECT_TRUE(saved.OutputAxisGroup.Axis(TAxisID::aidTx)->SourceDevice.isEmpty());
  EXPECT_EQ(saved.OutputAxisGroup.HatList()[4].HatSourceNum, -1);
  // With no source the word rests at 16383.
  EXPECT_EQ(Engine.OutputMapping().Merge()[0], 16383);  // no source: the centre
  // Five edits were made: the axis source, two button sources, one clear and the clear-all.
  EXPECT_EQ(Told, 5);  // the display retitles its items after each edit
}

TEST_F(OutputEditsEngineTest, BindingNeedsEnabledTargetsAndATargetApp) {
  TSKWProfile& profile = *Engine.Profiles().Current();
  // Each pass lacks one condition: first targets are off with an app set, then targets are on with
  // no app. Both refuse with the same message, start no task and log nothing.
  for (const auto& [enabled, app] : {std::pair{false, QStringLiteral("Game")}, std::pair{true, QString()}}) {
    Engine.SetProfileTargetsEnabled(enabled);
    profile.TargetApp = app;
    const TOutcome outcome = Edits.Bind(ButtonItem(0), std::nullopt);
    EXPECT_EQ(outcome.Caption, QStringLiteral("Binding"));
    EXPECT_EQ(outcome.Lines, QStringList{QStringLiteral("You must set and enable the profile target app first.")});
    EXPECT_TRUE(Engine.Macros().RunningTasks().isEmpty());
  }
  EXPECT_FALSE(Engine.LogLines().Lines().join('\n').contains(QStringLiteral("Binding selected")));
}

TEST_F(OutputEditsEngineTest, BindingRunsTheScriptAsAMacro) {
  Engine.SetProfileTargetsEnabled(true);
  Engine.Profiles().Current()->TargetApp = QStringLiteral("Game");
  // The target app's window is made the foreground window so the bound macro can run.
  Sim.MacroSim->Windows.AddWindow(QStringLiteral("Game"));
  Sim.MacroSim->Windows.SetForeground(QStringLiteral("Game"));
  // Success returns an empty caption.
  const TOutcome outcome = Edits.Bind(HatItem(2), std::nullopt);
  EXPECT_TRUE(outcome.Caption.isEmpty());
  const QList<TMacroControl::TTaskRow> rows = Engine.Macros().RunningTasks();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].Desc, QStringLiteral("Binding selected output hat: H090"));
  const QStringList lines = Engine.LogLines().Lines();
  // The description line must be followed by a line ending in "Begin".
  const int at = lines.indexOf(QRegularExpression(QStringLiteral(".*Binding selected output hat: H090$")));
  ASSERT_GE(at, 0) << lines.join('\n').toStdString();
  ASSERT_LT(at + 1, lines.size());
  EXPECT_TRUE(lines[at + 1].endsWith(QStringLiteral("Begin")));
  // The macro presses and releases the hat on the virtual joystick.
  for (int i = 0; i < 500 && !Engine.Macros().RunningTasks().isEmpty(); ++i) {
    MainThread.RunPending();
    QTest::qWait(2);
  }
  MainThread.RunPending();
  EXPECT_TRUE(Engine.Macros().RunningTasks().isEmpty());
  EXPECT_TRUE(Engine.LogLines().Lines().last().endsWith(QStringLiteral("End")))
      << Engine.LogLines().Lines().join('\n').toStdString();
}

}  // namespace
