/*
 * Tests TVoiceCommands, which turns recognised phrases into macro starts, setup actions,
 * highlights and beeps. The fixture adds three voice-triggered macros through TScriptOperations,
 * then disables one macro and one trigger directly in the profile before running the startup
 * timer. It switches beeps on with an empty beep file that exists, and routes the highlight,
 * selected-output and driver-memo callbacks into members. Each test calls Recognition and then
 * checks the new log lines, the running tasks, the highlights and the beep count.
 */
#include "app/VoiceCommands.h"
#include "tests/fixtures/OutputItems.h"
#include "tests/fixtures/SimEngine.h"

#include <QFile>
#include <QTest>

namespace {

// Joins a script command to its argument, as in the PAUSE line each macro gets.
const QChar F1(1);

// Macros "Gear" (voice "landing gear"), "Flaps" (voice "flaps", the macro
// disabled) and "Lights" (voice "lights", the trigger disabled), each a long
// pause so that it stays listed as running. Beeps on, with a beep file.
class VoiceCommandsTest : public TSimEngineTest {
protected:
  void SetUp() override {
    Engine.Create();
    Engine.Shown();
    Engine.Profiles().EnsureProfile();
    AddMacro("Gear", "landing gear");
    AddMacro("Flaps", "flaps");
    AddMacro("Lights", "lights");
    TSKWProfile& profile = *Engine.Profiles().Current();
    // Flaps is disabled at the macro level and Lights at the trigger level, so two different flags
    // are covered.
    profile.Macros.List[profile.Macros.List.IndexOf(QStringLiteral("Flaps"))].Enabled = false;
    profile.Macros.List[profile.Macros.List.IndexOf(QStringLiteral("Lights"))].Triggers.List[0].Enabled = false;
    Engine.tmrStartupTimerTimer();
    bwkTSettings& s = Engine.Settings();
    s.VoiceBeepOnSuccess = true;
    s.BeepPath = Root.path() + QStringLiteral("/beep.wav");
    // The file is only created and stays empty; the beep tests rely on the fact that it exists.
    QFile beep(s.BeepPath);
    ASSERT_TRUE(beep.open(QIODevice::WriteOnly));
    // Highlighted records every phrase shown; Selected answers the selected-output query, and
    // std::nullopt stands for no selection.
    Voice().FOnHighlight = [this](const QString& APhrase) { Highlighted << APhrase; };
    Voice().FSelectedOutputItem = [this] { return Selected; };
    Engine.FOnDriverMemo = [this](TDriverMemo AMemo, const QString& ALine) {
      // Only absolute mouse memos are kept, for the capture-mouse check.
      if (AMemo == TDriverMemo::dmMouseAbs) MouseMemo << ALine;
    };
    // The cursor starts past the lines the setup logged.
    FSeen = int(Engine.LogLines().Lines().size());
  }
  void TearDown() override { Engine.Macros().TerminateAllTasks(); }

  TVoiceCommands& Voice() { return Engine.VoiceCommands(); }

  void AddMacro(const char* AName, const char* APhrase) {
    ASSERT_TRUE(Engine.Scripts().NewMacro(QString::fromLatin1(AName)).Ok);
    const int macro = Engine.Profiles().Current()->Macros.List.IndexOf(QString::fromLatin1(AName));
    Engine.Scripts().AddScriptLines(macro, -1, {QStringLiteral("PAUSE") + F1 + QStringLiteral("60000")});
    Engine.Scripts().AddTrigger(macro, QStringLiteral("VOICE"), QString::fromLatin1(APhrase));
  }

  // The log lines since the last call, without their time stamps.
  QStringList NewLines() {
    QStringList lines;
    for (const QString& line : Engine.LogLines().Lines().mid(FSeen)) lines << line;
    FSeen = int(Engine.LogLines().Lines().size());
    return lines;
  }
  QStringList Running() {
    QStringList names;
    // Desc is the listed text: a macro's name, or the text of a binding action.
    for (const TMacroControl::TTaskRow& row : Engine.Macros().RunningTasks()) names << row.Desc;
    return names;
  }
  int Beeps() {
    // Each beep plays on a thread of its own.
    QTest::qWaitFor([this] { return Sim.MacroSim->Sound.Played().size() >= FBeepsSeen + 1; }, 200);
    const int beeps = int(Sim.MacroSim->Sound.Played().size()) - FBeepsSeen;
    FBeepsSeen += beeps;
    return beeps;
  }

  QStringList Highlighted;
  QStringList MouseMemo;
  std::optional<TAxisVals> Selected;

private:
  int FSeen = 0;
  int FBeepsSeen = 0;
};

TEST_F(VoiceCommandsTest, TriggersFollowThePrefixAndTheEnabledFlags) {
  struct TCase {
    const char* Prefix;
    const char* Heard;
    QStringList Logged;  // the voice lines
    bool Starts;         // "Gear" starts
  };
  // The prefix is matched without regard to letter case, and the heard text is trimmed and
  // lower-cased in the log; when a prefix is set but not spoken, nothing is logged.
  const TCase cases[] = {
      {"", "  Landing Gear ", {"VOICE> \"landing gear\""}, true},
      {"computer", "Computer Landing Gear", {"VOICE> \"computer landing gear\""}, true},
      {"Computer", "computer landing gear", {"VOICE> \"computer landing gear\""}, true},
      {"computer", "landing gear", {}, false},  // without the prefix: not meant for us
      {"", "flaps", {"VOICE> \"flaps\""}, false},   // the macro is disabled
      {"", "lights", {"VOICE> \"lights\""}, false},  // the trigger is disabled
      {"", "something else", {"VOICE> \"something else\""}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Heard);
    Engine.Settings().VoicePrefix = QLatin1String(c.Prefix);
    Highlighted.clear();
    Voice().Recognition(QLatin1String(c.Heard), true);
    QStringList voiceLines = NewLines().filter(QStringLiteral("VOICE> "));
    // Cuts off whatever comes before "VOICE> " on each line.
    for (QString& line : voiceLines) line = line.mid(line.indexOf(QStringLiteral("VOICE> ")));
    EXPECT_EQ(voiceLines, c.Logged);
    EXPECT_EQ(Running(), c.Starts ? QStringList{"Gear"} : QStringList{});
    EXPECT_EQ(Highlighted, c.Starts ? QStringList{"landing gear"} : QStringList{});
    EXPECT_EQ(Beeps(), c.Starts ? 1 : 0);
    // Tasks are terminated between cases so that Running sees only the current case's start.
    Engine.Macros().TerminateAllTasks();
  }
}

TEST_F(VoiceCommandsTest, MutedDoesNothingNotEvenTheLogLineNorABinding) {
  Engine.SetVoiceMuted(true);
  // A selected button is set so that the unlogged "Bind Button" shows that muting also blocks the
  // binding phrase.
  Selected = ButtonItem(4);
  Voice().Recognition(QStringLiteral("landing gear"), true);
  Voice().Recognition(QStringLiteral("Bind Button"), false);
  EXPECT_TRUE(NewLines().isEmpty());
  EXPECT_TRUE(Running().isEmpty());
  EXPECT_TRUE(Highlighted.isEmpty());
}

TEST_F(VoiceCommandsTest, TestModeBeepsAndHighlightsButStartsNothing) {
  Engine.Settings().VoiceTestOnly = true;
  Voice().Recognition(QStringLiteral("landing gear"), true);
  EXPECT_TRUE(Running().isEmpty());
  EXPECT_EQ(Highlighted, QStringList{"landing gear"});
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(VoiceCommandsTest, SetupPhrasesBindResetAndCapture) {
  Engine.Settings().VoicePrefix = QStringLiteral("computer");
  Selected = ButtonItem(4);
  Voice().Recognition(QStringLiteral("computer bind button"), true);
  // ButtonItem(4) is listed as B005, so item numbers count from 0 and output buttons from 1.
  EXPECT_EQ(Running(), QStringList{"Binding selected output button: B005"}) << "no target app needed when spoken";
  EXPECT_EQ(Highlighted, QStringList{"bind button"});
  EXPECT_EQ(Beeps(), 1);
  Engine.Macros().TerminateAllTasks();

  // An axis phrase with a button selected only highlights (and beeps).
  Highlighted.clear();
  Voice().Recognition(QStringLiteral("computer bind axis left"), true);
  EXPECT_TRUE(Running().isEmpty());
  EXPECT_EQ(Highlighted, QStringList{"bind axis left"});

  NewLines();
  Voice().Recognition(QStringLiteral("Computer Reset Drivers"), true);
  EXPECT_TRUE(NewLines().join(u'\n').contains(QStringLiteral("Keyboard driver reset.")));

  // A pointer at half of each dimension of the only screen gives 16384 for both coordinates in the
  // memo.
  Sim.Desktop->PointerNow = TPointerSample{QPoint(960, 540), {QRect(0, 0, 1920, 1080)}};
  Voice().Recognition(QStringLiteral("computer capture mouse"), true);
  ASSERT_FALSE(MouseMemo.isEmpty());
  EXPECT_EQ(MouseMemo.last(), QStringLiteral("Mouse Position = 16384, 16384"));
  EXPECT_EQ(Highlighted.last(), QStringLiteral("capture mouse"));
}

TEST_F(VoiceCommandsTest, TheOutputViewsBindingActionsComeThroughHere) {
  Engine.SetProfileTargetsEnabled(true);
  Engine.Profiles().Current()->TargetApp = QStringLiteral("Game");
  Engine.Settings().VoicePrefix = QStringLiteral("computer");  // not needed by the actions
  TOutputEdits edits(Engine);
  // Bind reaches the voice commands and is logged as the phrase "bind button"; ButtonItem(2) shows
  // up as B003.
  EXPECT_TRUE(edits.Bind(ButtonItem(2), std::nullopt).Caption.isEmpty());
  EXPECT_EQ(Running(), QStringList{"Binding selected output button: B003"});
  EXPECT_TRUE(NewLines().contains(QRegularExpression(QStringLiteral("VOICE> \"bind button\"$"))));
  Engine.Macros().TerminateAllTasks();

  Engine.SetVoiceMuted(true);
  EXPECT_TRUE(edits.Bind(ButtonItem(2), std::nullopt).Caption.isEmpty());
  EXPECT_TRUE(Running().isEmpty()) << "muting stops the binding actions too";
}

TEST_F(VoiceCommandsTest, NoBeepWithoutTheSettingOrTheFile) {
  // With the setting off no beep plays; with it on but the path pointing at a file that does not
  // exist, none plays either.
  Engine.Settings().VoiceBeepOnSuccess = false;
  Voice().Recognition(QStringLiteral("landing gear"), true);
  EXPECT_EQ(Beeps(), 0);
  Engine.Settings().VoiceBeepOnSuccess = true;
  Engine.Settings().BeepPath = Root.path() + QStringLiteral("/missing.wav");
  Voice().Recognition(QStringLiteral("landing gear"), true);
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
