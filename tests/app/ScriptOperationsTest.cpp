/*
 * Tests TScriptOperations, which edits the current profile's macros, script lines and triggers,
 * against a profile kept in a temporary directory. The fixture builds the settings, a
 * TProfileOperations whose log texts are collected, and a TObserverCounts that tallies the
 * notifications each edit sends. Tests check the state in memory and also reload the profile file,
 * which shows that each edit is saved at once. A plain test at the end covers the static rules:
 * which lines are editable, the pause and repeat ranges, and the generated line lists.
 */
#include "app/ScriptOperations.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

// Joins a script command to its argument inside TScriptItem::Command, as in "PAUSE" + F1 + "200".
const QChar F1(1);

// Counts what the observers were told, as "voice triggers outputs".
class TObserverCounts final : public IProfileObservers {
public:
  void ReapplyVoice() override { ++Voice; }
  void TriggersChanged() override { ++Triggers; }
  void ApplyOutputAxisGroup() override { ++Outputs; }
  // Returns the tallies and then zeroes them, so each call reports only what happened since the
  // previous one; one ReapplyVoice and two ApplyOutputAxisGroup calls give "1 0 2".
  QString Take() {
    const QString counts = QStringLiteral("%1 %2 %3").arg(Voice).arg(Triggers).arg(Outputs);
    Voice = Triggers = Outputs = 0;
    return counts;
  }
  int Voice = 0, Triggers = 0, Outputs = 0;
};

class ScriptOperationsTest : public ::testing::Test {
protected:
  // The order matters: defaults first, then the profiles folder inside the temporary root is
  // created before loading and EnsureProfile, so Current() has a profile in every test.
  ScriptOperationsTest() {
    Settings.SetDefaults();
    Settings.ProfilesPath = Root.path() + QStringLiteral("/Profiles/");
    QDir().mkpath(Settings.ProfilesPath);
    Profiles.LoadAtStartup(0);
    Profiles.EnsureProfile();
  }
  // Renders a macro's script as one string per line, with disabled lines prefixed by "-", so a
  // test can compare the whole script at once.
  QStringList Lines(int AMacro) const {
    QStringList lines;
    for (int i = 0; i < Profiles.Current()->Macros.List[AMacro].Script.List.Count(); ++i) {
      const TScriptItem& item = Profiles.Current()->Macros.List[AMacro].Script.List[i];
      lines << (item.Enabled ? QString() : QStringLiteral("-")) + item.Command;
    }
    return lines;
  }
  // Loads a separate copy of the current profile's file, so an expectation on it shows the change
  // reached the file and not only memory; a failed load is reported without stopping the test.
  TSKWProfile SavedProfile() const {
    TSKWProfile saved(QStringLiteral("Default"), false);
    saved.FullPath = Profiles.Current()->FullPath;
    EXPECT_TRUE(saved.Load());
    return saved;
  }

  // Members are built in declaration order: Root must exist before Sim takes its path, Sim before
  // Profiles uses its files and clock, and Profiles and Observed before Scripts is built from
  // them.
  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
  bwkTSettings Settings;
  QStringList Logged;
  TProfileOperations Profiles{Settings, *Sim.Platform.Files, *Sim.Platform.Clock,
                              [this](TLogType, const QString& AText) { Logged << AText; }};
  TObserverCounts Observed;
  TScriptOperations Scripts{Profiles, Observed};
};

// New names are checked without regard to letter case. Given "ZETA", SortMacros returns 1, the
// index where "zeta" ends up after sorting. RenameMacro accepts a clashing name although
// DuplicateMacro refuses one.
TEST_F(ScriptOperationsTest, MacrosSortedChecksAndSaved) {
  ASSERT_TRUE(Scripts.NewMacro(QStringLiteral("zeta")).Ok);
  ASSERT_TRUE(Scripts.NewMacro(QStringLiteral("Alpha")).Ok);
  const TOutcome clash = Scripts.NewMacro(QStringLiteral("ALPHA"));
  EXPECT_EQ(clash.Lines, QStringList{QStringLiteral("The macro name already exists: ALPHA")});
  EXPECT_EQ(Logged.last(), QStringLiteral("**Macro name already exists"));
  EXPECT_EQ(Scripts.SortMacros(QStringLiteral("ZETA")), 1);
  EXPECT_EQ(Profiles.Current()->Macros.List.Key(0), QStringLiteral("Alpha"));

  EXPECT_EQ(Scripts.DuplicateMacro(0, QStringLiteral("zeta")).Lines, QStringList{QStringLiteral("Macro already exists: zeta")});
  Scripts.RenameMacro(0, QStringLiteral("zeta"));  // accepted: two macros may share a name
  EXPECT_EQ(Profiles.Current()->Macros.List[0].Name, QStringLiteral("zeta"));
  Scripts.ToggleMacro(1);
  EXPECT_FALSE(SavedProfile().Macros.List[1].Enabled) << "every change is saved at once";
  Scripts.DeleteMacro(0);
  EXPECT_EQ(SavedProfile().Macros.List.Count(), 1);
}

TEST_F(ScriptOperationsTest, LinesGoAfterTheSelectionAndMove) {
  ASSERT_TRUE(Scripts.NewMacro(QStringLiteral("M")).Ok);
  // With no selection (-1), the lines go to the end of the empty script and the result 0 is the
  // index of the first new line; ButtonDownUpLines(5, 200) gives a down line, a pause and an up
  // line, with the button written as B005.
  EXPECT_EQ(Scripts.AddScriptLines(0, -1, TScriptOperations::ButtonDownUpLines(5, 200)), 0);
  EXPECT_EQ(Lines(0), (QStringList{"OUTPUT_JOY_BUTTON_DOWN" + QString(F1) + "B005", "PAUSE" + QString(F1) + "200",
                                   "OUTPUT_JOY_BUTTON_UP" + QString(F1) + "B005"}));
  EXPECT_EQ(Scripts.AddScriptLines(0, 1, {QStringLiteral("LOCK")}), 2) << "with line 2 selected the new line is line 3";
  EXPECT_EQ(Lines(0).at(2), QStringLiteral("LOCK"));
  // At either end MoveScriptLine returns the index unchanged; otherwise it returns the line's new
  // position.
  EXPECT_EQ(Scripts.MoveScriptLine(0, 0, -1), 0) << "the first line does not move up";
  EXPECT_EQ(Scripts.MoveScriptLine(0, 3, +1), 3) << "the last line does not move down";
  EXPECT_EQ(Scripts.MoveScriptLine(0, 2, -1), 1);
  EXPECT_EQ(Lines(0).at(1), QStringLiteral("LOCK"));
  Scripts.ToggleScriptLine(0, 1);
  EXPECT_EQ(Lines(0).at(1), QStringLiteral("-LOCK"));
  Scripts.ReplaceScriptLine(0, 1, QStringLiteral("UNLOCK"));
  EXPECT_EQ(Lines(0).at(1), QStringLiteral("UNLOCK")) << "editing a disabled line enables it";
  Scripts.DeleteScriptLine(0, 1);
  // Four lines less the deleted one leaves three in the saved file.
  EXPECT_EQ(SavedProfile().Macros.List[0].Script.List.Count(), 3);
}

TEST_F(ScriptOperationsTest, EveryChangeIsToldToTheObservers) {
  // A macro change reaches the voice grammar, the trigger index and the
  // output mapping; a script line change the output mapping.
  struct TStep {
    const char* What;
    std::function<void()> Change;
    const char* Told;
  };
  // Steps build on one another, for example "toggle" at index 1 needs the macro made by
  // "duplicate", so their order cannot change; each Told lists the voice, trigger and output
  // counts.
  const TStep steps[] = {
      {"new", [&] { Scripts.NewMacro(QStringLiteral("M")); }, "1 1 1"},
      {"clash", [&] { Scripts.NewMacro(QStringLiteral("m")); }, "0 0 0"},
      {"rename", [&] { Scripts.RenameMacro(0, QStringLiteral("N")); }, "1 1 1"},
      {"duplicate", [&] { Scripts.DuplicateMacro(0, QStringLiteral("O")); }, "1 1 1"},
      {"toggle", [&] { Scripts.ToggleMacro(1); }, "0 0 0"},
      {"add", [&] { Scripts.AddScriptLines(0, -1, {QStringLiteral("LOCK"), QStringLiteral("UNLOCK")}); }, "0 0 1"},
      {"replace", [&] { Scripts.ReplaceScriptLine(0, 0, QStringLiteral("UNLOCK")); }, "0 0 1"},
      {"move", [&] { Scripts.MoveScriptLine(0, 1, -1); }, "0 0 1"},
      {"move past the end", [&] { Scripts.MoveScriptLine(0, 1, +1); }, "0 0 0"},
      {"toggle line", [&] { Scripts.ToggleScriptLine(0, 0); }, "0 0 1"},
      {"delete line", [&] { Scripts.DeleteScriptLine(0, 0); }, "0 0 1"},
      {"add trigger", [&] { Scripts.AddTrigger(0, QStringLiteral("BUTTON_DOWN"), QStringLiteral("[Pad].B01")); }, "0 1 0"},
      {"add voice trigger", [&] { Scripts.AddTrigger(0, QStringLiteral("VOICE"), QStringLiteral("gear")); }, "1 1 0"},
      {"edit trigger", [&] { Scripts.EditTrigger(0, 0, QStringLiteral("BUTTON_UP"), QStringLiteral("[Pad].B01")); }, "0 1 0"},
      {"toggle trigger", [&] { Scripts.ToggleTrigger(0, 0); }, "0 0 0"},
      {"edit a trigger that is not there", [&] { Scripts.EditTrigger(0, 7, QStringLiteral("VOICE"), QString()); }, "0 0 0"},
      {"delete trigger", [&] { Scripts.DeleteTrigger(0, 1); }, "1 1 0"},
      {"delete", [&] { Scripts.DeleteMacro(1); }, "1 1 1"},
  };
  // Take resets the counts, so each expectation sees only its own step's notifications.
  for (const TStep& step : steps) {
    step.Change();
    EXPECT_EQ(Observed.Take(), QLatin1String(step.Told)) << step.What;
  }
  // Every trigger change is in the file; an edit enables, a toggle does not.
  const TSKWProfile profile = SavedProfile();
  // Macro 0 ends with only the BUTTON_UP trigger: the voice trigger was deleted at index 1, and
  // the toggle turned off the trigger that the edit had enabled.
  const TTriggers& saved = profile.Macros.List[0].Triggers;
  ASSERT_EQ(saved.List.Count(), 1);
  const TTrigger& trigger = saved.List[0];
  EXPECT_EQ(trigger.Source + QLatin1Char(' ') + trigger.Data + (trigger.Enabled ? QStringLiteral(" on") : QStringLiteral(" off")),
            QStringLiteral("BUTTON_UP [Pad].B01 off"));
}

TEST(ScriptRules, EditableKindsRangesAndLines) {
  struct TCase {
    QString Line;
    bool Editable;
  };
  const TCase cases[] = {{"PAUSE" + QString(F1) + "5", true},   {"LOCK", false},
                         {"OUTPUT_JOY_HAT_DOWN" + QString(F1) + "2", false}, {"RUN_FILE" + QString(F1) + "x", true},
                         {"AXIS_ALL", false},                    {"KEYBOARDDRV_TEXT" + QString(F1) + "a", true},
                         {"nonsense", false},                    {"REPEAT_END", false}};
  // PAUSE, RUN_FILE and KEYBOARDDRV_TEXT lines are editable, while LOCK, AXIS_ALL, REPEAT_END, a
  // hat line and unknown text are not.
  for (const auto& c : cases) EXPECT_EQ(TScriptOperations::CanEditLine(c.Line), c.Editable) << c.Line.toStdString();

  // A pause takes 0 to 999999, and a repeat takes 2 to 999999; empty, negative and non-numeric
  // text is refused.
  for (const char* ok : {"0", "1", "999999"}) EXPECT_TRUE(TScriptOperations::IsValidPause(QLatin1String(ok))) << ok;
  for (const char* bad : {"", "1000000", "-1", "x"}) EXPECT_FALSE(TScriptOperations::IsValidPause(QLatin1String(bad))) << bad;
  for (const char* ok : {"2", "3", "999999"}) EXPECT_TRUE(TScriptOperations::IsValidRepeat(QLatin1String(ok))) << ok;
  for (const char* bad : {"1", "0", "1000000"}) EXPECT_FALSE(TScriptOperations::IsValidRepeat(QLatin1String(bad))) << bad;

  EXPECT_EQ(TScriptOperations::HatDownUpLines(7, 300),
            (QStringList{"OUTPUT_JOY_HAT_DOWN" + QString(F1) + "7", "PAUSE" + QString(F1) + "300", "OUTPUT_JOY_HAT_UP" + QString(F1) + "7"}));
  // Button numbers are written with three digits after B, so 127 becomes B127 and 5 becomes B005.
  EXPECT_EQ(TScriptOperations::ButtonLine(false, 127), "OUTPUT_JOY_BUTTON_UP" + QString(F1) + "B127");
}

}  // namespace
