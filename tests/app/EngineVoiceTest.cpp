/*
 * Drives the engine's voice control from start to end through the simulated recogniser, microphone
 * and main thread, and checks what it logs, which macros it starts and whether the microphone
 * stays open. Each test calls StartUp first, which creates the engine, records the phrase list the
 * engine publishes through FOnVoiceCommands, and starts it with the "Gear" macro. TearDown stops
 * any tasks still running so one test's macros do not carry into the next. Hear passes an
 * utterance to the recogniser and then runs the main thread's pending work, because results reach
 * the engine only there.
 */
#include "tests/fixtures/SimEngine.h"

namespace {

// Separates a script command from its argument in the lines handed to AddScriptLines.
const QChar F1(1);

// Voice over the simulated recogniser and microphone: a macro "Gear" with
// the voice trigger "landing gear" (a long pause, so that it stays listed).
class EngineVoiceTest : public TSimEngineTest {
protected:
  void StartUp(bool AVoice, const QString& AMic = TSimPlatform::SimMicrophone()) {
    Engine.Create();
    // The callback keeps only the latest list, so Commands holds the phrases of the most recent
    // load.
    Engine.FOnVoiceCommands = [this](const QStringList& ACommands) { Commands = ACommands; };
    StartWithVoiceMacro(AVoice, AMic);
  }
  void TearDown() override { Engine.Macros().TerminateAllTasks(); }

  // Keeps only log lines carrying the "VOICE> " marker and cuts everything up to and including it;
  // the 7 is the marker's length, so "x VOICE> Enabled." yields "Enabled.".
  QStringList VoiceLines() {
    QStringList lines;
    for (const QString& line : Engine.LogLines().Lines())
      if (line.contains(QStringLiteral("VOICE> "))) lines << line.mid(line.indexOf(QStringLiteral("VOICE> ")) + 7);
    return lines;
  }
  QStringList Running() {
    QStringList names;
    // Desc of each running task row is what the tests compare against macro names such as "Gear".
    for (const TMacroControl::TTaskRow& row : Engine.Macros().RunningTasks()) names << row.Desc;
    return names;
  }
  void Hear(const char* AText, int AConfidence) {
    Sim.Voice->Hear(QLatin1String(AText), AConfidence);
    // Without RunPending the recognition stays queued, and neither the log nor the task list
    // changes.
    MainThread.RunPending();
  }

  QStringList Commands;
};

TEST_F(EngineVoiceTest, OnListensForTheProfilesPhrasesAndStartsTheirMacros) {
  StartUp(true);
  ASSERT_TRUE(Sim.Voice->Listening());
  EXPECT_EQ(Sim.Audio->OpenInput(), TSimPlatform::SimMicrophone());
  EXPECT_EQ(VoiceLines().first(), QStringLiteral("Enabled."));
  EXPECT_EQ(VoiceLines().last(), QStringLiteral("Loaded phrase list."));
  EXPECT_EQ(Sim.Voice->RejectionThreshold(), 70) << "the setting's threshold once the list is loaded";
  EXPECT_TRUE(Commands.contains(QStringLiteral("landing gear")));

  Hear("landing gear", 60);  // below the threshold
  EXPECT_TRUE(Running().isEmpty());
  // Case and punctuation differ from the trigger yet it still matches, and the log shows the
  // phrase in its listed form.
  Hear("Landing, gear!", 90);
  EXPECT_EQ(Running(), QStringList{"Gear"});
  EXPECT_TRUE(VoiceLines().contains(QStringLiteral("\"landing gear\"")));

  // A trigger added while listening is heard in the next utterance.
  ASSERT_TRUE(Engine.Scripts().NewMacro(QStringLiteral("Flaps")).Ok);
  // The new macro gets a 60000 pause so it is still running when Running() is read; no reload is
  // called between AddTrigger and Hear.
  const int flaps = Engine.Profiles().Current()->Macros.List.IndexOf(QStringLiteral("Flaps"));
  Engine.Scripts().AddScriptLines(flaps, -1, {QStringLiteral("PAUSE") + F1 + QStringLiteral("60000")});
  Engine.Scripts().AddTrigger(flaps, QStringLiteral("VOICE"), QStringLiteral("flaps down"));
  Hear("flaps down", 90);
  EXPECT_TRUE(Running().contains(QStringLiteral("Flaps")));

  // Closing stops the recogniser, closes the microphone and logs "Disabled." last.
  Engine.CloseQuery();
  EXPECT_FALSE(Sim.Voice->Listening());
  EXPECT_FALSE(Sim.Audio->IsOpen());
  EXPECT_EQ(VoiceLines().last(), QStringLiteral("Disabled."));
}

TEST_F(EngineVoiceTest, OffNeverOpensTheMicrophone) {
  StartUp(false);
  EXPECT_FALSE(Sim.Voice->Listening());
  EXPECT_FALSE(Sim.Audio->IsOpen());
  EXPECT_TRUE(VoiceLines().isEmpty());
  Engine.CloseQuery();
  EXPECT_TRUE(VoiceLines().isEmpty()) << "off and not connected: nothing to say";
}

TEST_F(EngineVoiceTest, AStartupResetKeepsTheMicrophoneClosed) {
  // With Shift held during start-up the voice setting comes out false even though StartUp asks for
  // it on, and nothing is logged.
  Sim.Keyboard->ShiftDown = true;
  StartUp(true);
  EXPECT_FALSE(Engine.Settings().VoiceEnabled);
  EXPECT_FALSE(Sim.Audio->IsOpen());
  EXPECT_TRUE(VoiceLines().isEmpty());
}

TEST_F(EngineVoiceTest, FailuresLeaveVoiceOffWithTheirReason) {
  // The padded name is not found, and the error text keeps its spaces exactly as given.
  StartUp(true, QStringLiteral(" USB Headset "));
  EXPECT_EQ(VoiceLines(), (QStringList{"Error:Microphone  USB Headset  not found.", "Disabled."}));
  EXPECT_FALSE(Sim.Voice->Listening());

  // The name matches trimmed and in any case; now the decoder will not start.
  Engine.Settings().VoiceMic = QStringLiteral(" simulated microphone ");
  // Now the microphone is found, but the decoder start fails: two error lines are logged, the
  // phrase list still loads, and voice ends disabled; mid(2) skips the two lines of the first
  // failure.
  Sim.Voice->StartError = TError{TErrorCode::ecUnavailable, QStringLiteral("no acoustic model in /usr/share/x")};
  Engine.ReapplyVoice();
  EXPECT_EQ(VoiceLines().mid(2), (QStringList{"Enabled.", "Error:" + bwkTSAPI54::InitErrorText(),
                                              "Error:no acoustic model in /usr/share/x", "Loaded phrase list.",
                                              "Disabled."}));
  EXPECT_FALSE(Engine.VoiceComponent().Enabled());

  // Clearing StartError lets the next ReapplyVoice connect without recreating the engine.
  Sim.Voice->StartError.reset();
  Engine.ReapplyVoice();
  EXPECT_TRUE(Sim.Voice->Listening()) << "the next apply connects";
}

TEST_F(EngineVoiceTest, ALostMicrophoneEndsListeningWithOneLineAndTheNextApplyReconnects) {
  StartUp(true);
  EXPECT_EQ(Engine.VoiceStatus(), TVoiceStatus::vsListening);
  const qsizetype before = VoiceLines().size();
  // Fail must report success for the test to go on; the loss reaches the engine only when the main
  // thread runs.
  ASSERT_TRUE(Sim.Audio->Fail(TError{TErrorCode::ecUnavailable, QStringLiteral("Microphone Simulated was disconnected.")}));
  MainThread.RunPending();
  EXPECT_EQ(VoiceLines().mid(before), QStringList{"Error:Microphone Simulated was disconnected."});
  EXPECT_FALSE(Sim.Voice->Listening());
  EXPECT_FALSE(Engine.VoiceComponent().Enabled());
  EXPECT_EQ(Engine.VoiceStatus(), TVoiceStatus::vsNoMicrophone);
  // After the loss a heard phrase starts nothing until ReapplyVoice reconnects.
  Hear("landing gear", 90);
  EXPECT_TRUE(Running().isEmpty());

  Engine.ReapplyVoice();
  EXPECT_TRUE(Sim.Audio->IsOpen());
  EXPECT_EQ(Engine.VoiceStatus(), TVoiceStatus::vsListening);
  Hear("landing gear", 90);
  EXPECT_EQ(Running(), QStringList{"Gear"});
}

// The main thread catches up only after the input was lost: a phrase left
// out of the list is reported then, and what was heard before the loss and
// the loss itself still arrive behind it.
TEST_F(EngineVoiceTest, AnOlderReportHandledAfterTheLossDropsNothingBehindIt) {
  // The recogniser is told it does not know "zorblax", so a trigger containing it produces an
  // error when the phrase list loads.
  Sim.Voice->UnknownWords = {QStringLiteral("zorblax")};
  StartUp(true);
  // Drains the start-up work so that before counts only what follows.
  MainThread.RunPending();
  const qsizetype before = VoiceLines().size();
  // The trigger, the utterance and the loss are all queued before the main thread runs once; the
  // expected order is the reload, its unknown-word error, the heard phrase, then the loss.
  Engine.Scripts().AddTrigger(0, QStringLiteral("VOICE"), QStringLiteral("engage zorblax"));  // reported when run
  Sim.Voice->Hear(QStringLiteral("landing gear"), 90);
  ASSERT_TRUE(Sim.Audio->Fail(TError{TErrorCode::ecUnavailable, QStringLiteral("Microphone Simulated was disconnected.")}));
  MainThread.RunPending();
  const QStringList lines = VoiceLines().mid(before);
  ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("Loaded phrase list."));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Error:")) && lines[1].contains(QStringLiteral("zorblax")));
  EXPECT_EQ(lines.mid(2), (QStringList{"\"landing gear\"", "Error:Microphone Simulated was disconnected."}));
  EXPECT_EQ(Running(), QStringList{"Gear"});
  EXPECT_FALSE(Engine.VoiceComponent().Enabled());
  EXPECT_EQ(Engine.VoiceStatus(), TVoiceStatus::vsNoMicrophone);

  Engine.ReapplyVoice();
  EXPECT_EQ(Engine.VoiceStatus(), TVoiceStatus::vsListening) << "the next apply connects";
}

TEST_F(EngineVoiceTest, WhileDebuggingAPhraseBelowTheThresholdGetsItsScore) {
  StartUp(true);
  const qsizetype before = VoiceLines().size();
  Hear("Landing gear", 60);
  EXPECT_EQ(VoiceLines().size(), before) << "not debugging: nothing";
  // With debug on, a phrase below the threshold is logged with its score and the threshold; muting
  // then silences even that, and nothing runs in either case.
  Engine.SetDebug(true);
  Hear("Landing gear", 60);
  EXPECT_EQ(VoiceLines().mid(before), QStringList{"\"landing gear\" scored 60, below the threshold 70."});
  Engine.SetVoiceMuted(true);
  Hear("Landing gear", 60);
  EXPECT_EQ(VoiceLines().size(), before + 1) << "muted: nothing at all";
  EXPECT_TRUE(Running().isEmpty());
}

}  // namespace
