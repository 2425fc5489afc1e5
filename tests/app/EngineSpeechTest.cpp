#include "app/Engine.h"
#include "app/VoiceCommands.h"
#include "drivers/JoyReport.h"
#include "platform/Hid.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/WavAudioSource.h"
#include "platform/sim/SimPlatform.h"

#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/OutputItems.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/platform/VoiceAudio.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace {

const QChar F1(1);
const QString MicrophoneFile = QStringLiteral("speech.wav");

struct TVoiceMacro {
  QString Name;
  QString Phrase;  // its voice trigger
};

// The engine over the simulated platform, but hearing through PocketSphinx
// with a WAV file of flite speech as its microphone. Every macro is a long
// pause, so that what was started stays listed as running.
class EngineSpeechTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (const QString missing = SpokenRecognitionMissing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  }
  void TearDown() override {
    if (Engine) Engine->Macros().TerminateAllTasks();
  }

  // APhrases spoken by AVoice after half a second of silence, each followed by AGapMs of silence.
  std::vector<std::int16_t> Speak(const QStringList& APhrases, const QString& AVoice, int AGapMs = 1000) {
    QString whyNot;
    std::optional<std::vector<std::int16_t>> audio = SpeakPhrases(APhrases, AVoice, Root.path(), whyNot, AGapMs);
    if (!audio) ADD_FAILURE() << whyNot.toStdString();
    return audio.value_or(std::vector<std::int16_t>());
  }

  // Makes AAudio the microphone, builds the engine over the real recogniser
  // and shows a profile holding AMacros; the start-up step starts listening.
  // ASetUp adjusts the settings and the engine before that.
  void StartListening(const std::vector<std::int16_t>& AAudio, const std::vector<TVoiceMacro>& AMacros,
                      TWavAudioSource::TPacing APacing, const std::function<void()>& ASetUp = {}) {
    ASSERT_FALSE(AAudio.empty());
    const QString path = Root.filePath(MicrophoneFile);
    ASSERT_TRUE(WriteVoiceWav(path, AAudio));
    auto recognizer = std::make_unique<TSphinxRecognizer>();
    Recognizer = recognizer.get();
    Recognizer->SetUtteranceObserver([this](const TSphinxUtterance& AUtterance) {
      const std::lock_guard guard(FLock);
      if (MainThread.IsMainThread()) FDecodedOnMainThread = true;
      FUtterances.push_back(AUtterance);
    });
    Sim.Platform.VoiceRecognizer = std::move(recognizer);
    Sim.Platform.AudioSource = std::make_unique<TWavAudioSource>(path, APacing);
    Engine = std::make_unique<TEngine>(Sim.Platform, MainThread);

    Engine->Create();
    Engine->Settings().VoiceEnabled = true;
    Engine->Settings().VoiceMic = MicrophoneFile;
    Engine->FOnDriverMemo = [this](TDriverMemo AMemo, const QString& ALine) {
      if (AMemo == TDriverMemo::dmMouseAbs) MouseMemo << ALine;
    };
    Engine->Shown();
    Engine->Profiles().EnsureProfile();
    for (const TVoiceMacro& macro : AMacros) AddMacro(macro);
    if (ASetUp) ASetUp();
    Engine->tmrStartupTimerTimer();
    ASSERT_TRUE(Recognizer->Listening()) << VoiceLines().join('\n').toStdString();
  }

  void AddMacro(const TVoiceMacro& AMacro) {
    ASSERT_TRUE(Engine->Scripts().NewMacro(AMacro.Name).Ok);
    const int macro = Engine->Profiles().Current()->Macros.List.IndexOf(AMacro.Name);
    Engine->Scripts().AddScriptLines(macro, -1, {QStringLiteral("PAUSE") + F1 + QStringLiteral("60000")});
    Engine->Scripts().AddTrigger(macro, QStringLiteral("VOICE"), AMacro.Phrase);
  }

  // Runs the main thread's tasks until ACondition holds or the input has
  // ended; false when neither happened in time.
  bool RunUntil(const std::function<bool()>& ACondition) {
    return WaitUntil(
        [&] {
          MainThread.RunPending();
          return ACondition() || !Recognizer->Listening();
        },
        120000);
  }
  // Runs the main thread's tasks until the whole file has been heard. The
  // recogniser posts everything it heard before it stops listening, so one
  // more round after that delivers the rest.
  void HearToTheEnd() {
    ASSERT_TRUE(RunUntil([] { return false; })) << "the recogniser is still listening";
    MainThread.RunPending();
    PrintUtterances();
  }

  // The voice log lines (without their time stamps), in order.
  QStringList VoiceLines() const {
    QStringList lines;
    for (const QString& line : Engine->LogLines().Lines())
      if (line.contains(QStringLiteral("VOICE> "))) lines << line.mid(line.indexOf(QStringLiteral("VOICE> ")) + 7);
    return lines;
  }
  QStringList Heard() const { return VoiceLines().filter(QRegularExpression(QStringLiteral("^\".*\"$"))); }
  QStringList Errors() const { return VoiceLines().filter(QRegularExpression(QStringLiteral("^Error:"))); }
  // The running macro tasks in the order they started.
  QStringList Running() const {
    QList<TMacroControl::TTaskRow> rows = Engine->Macros().RunningTasks();
    std::sort(rows.begin(), rows.end(), [](const auto& A, const auto& B) { return A.Id < B.Id; });
    QStringList names;
    for (const TMacroControl::TTaskRow& row : rows) names << row.Desc;
    return names;
  }

  void PrintUtterances() {
    const std::lock_guard guard(FLock);
    for (const TSphinxUtterance& u : FUtterances)
      std::printf("  %-30s confidence %3d frames %4d%s\n",
                  qPrintable(u.Heard.isEmpty() ? QStringLiteral("(nothing)") : u.Heard), u.Confidence, u.Frames,
                  u.Reported ? " reported" : "");
  }
  std::size_t Decoded() {
    const std::lock_guard guard(FLock);
    return FUtterances.size();
  }
  bool DecodedOnMainThread() {
    const std::lock_guard guard(FLock);
    return FDecodedOnMainThread;
  }

  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
  TManualMainThread MainThread;
  TSphinxRecognizer* Recognizer = nullptr;  // the platform's
  std::unique_ptr<TEngine> Engine;          // built once the microphone is in place
  QStringList MouseMemo;

private:
  std::mutex FLock;
  std::vector<TSphinxUtterance> FUtterances;
  bool FDecodedOnMainThread = false;
};

QString Quoted(const QString& AText) { return QLatin1Char('"') + AText + QLatin1Char('"'); }

class EngineSpeechCorpus : public EngineSpeechTest, public ::testing::WithParamInterface<const char*> {};

// Every phrase of the profile starts its own macro, once and in the order
// said; other speech and noise start nothing. The decoding is never done on
// the main thread.
TEST_P(EngineSpeechCorpus, EachPhraseStartsItsMacroAndNothingElseStartsAny) {
  const std::vector<TVoiceMacro> macros{
      {"Gear Down", "Landing gear down"}, {"Gear Up", "landing gear up"},   {"Flaps", "flaps down"},
      {"Eject", "Eject!"},                {"Autopilot", "engage autopilot"}, {"Missiles", "fire missiles"},
      {"Target", "target next enemy"}};
  const QStringList said{"landing gear up",   "what time is it",  "flaps down",
                         "target next enemy", "please pass the salt", "engage autopilot",
                         "fire missiles",     "turn the radio up", "eject",
                         "landing gear down"};
  std::vector<std::int16_t> audio = Speak(said, QString::fromLatin1(GetParam()));
  AppendNoise(audio, 1500, 6000);
  AppendSilence(audio, 1000);
  StartListening(audio, macros, TWavAudioSource::TPacing::wpFast);
  HearToTheEnd();

  // Logged as the trigger spells it ("Eject!"), started in the order said.
  const QStringList expected{"landing gear up", "flaps down", "target next enemy", "engage autopilot",
                             "fire missiles",   "eject!",     "landing gear down"};
  QStringList quoted;
  for (const QString& phrase : expected) quoted << Quoted(phrase);
  EXPECT_EQ(Heard(), quoted);
  EXPECT_EQ(Running(), (QStringList{"Gear Up", "Flaps", "Target", "Autopilot", "Missiles", "Eject", "Gear Down"}));
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
  EXPECT_GE(Decoded(), std::size_t(expected.size()));
  EXPECT_FALSE(DecodedOnMainThread());
}

INSTANTIATE_TEST_SUITE_P(Voices, EngineSpeechCorpus, ::testing::Values("awb", "rms"));

// With a prefix only phrases led by it are meant for the program.
TEST_F(EngineSpeechTest, WithAPrefixOnlyPrefixedPhrasesFire) {
  const std::vector<std::int16_t> audio = Speak({"landing gear down", "computer landing gear down"}, "awb");
  StartListening(audio, {{"Gear Down", "landing gear down"}}, TWavAudioSource::TPacing::wpFast,
                 [this] { Engine->Settings().VoicePrefix = QStringLiteral("computer"); });
  HearToTheEnd();
  EXPECT_EQ(Heard(), QStringList{Quoted("computer landing gear down")});
  EXPECT_EQ(Running(), QStringList{"Gear Down"});
}

// The setup commands spoken: the selected output button's binding macro,
// a reset of every driver, the mouse position in the absolute mouse's log.
TEST_F(EngineSpeechTest, SetupCommandsBindResetAndCaptureTheMouse) {
  const std::vector<std::int16_t> audio = Speak({"bind button", "reset drivers", "capture mouse"}, "awb");
  StartListening(audio, {{"Gear Down", "landing gear down"}}, TWavAudioSource::TPacing::wpFast, [this] {
    Engine->VoiceCommands().FSelectedOutputItem = [] { return std::optional<TAxisVals>(ButtonItem(4)); };
    Sim.Desktop->PointerNow = TPointerSample{QPoint(480, 810), {QRect(0, 0, 1920, 1080)}};
    // The binding's button lines act on an output: they run with the target in front.
    Engine->SetProfileTargetsEnabled(true);
    Engine->Profiles().Current()->TargetApp = QStringLiteral("Game");
    Sim.MacroSim->Windows.AddWindow(QStringLiteral("Game"));
    Sim.MacroSim->Windows.SetForeground(QStringLiteral("Game"));
  });
  HearToTheEnd();
  EXPECT_EQ(Heard(), (QStringList{Quoted("bind button"), Quoted("reset drivers"), Quoted("capture mouse")}));

  // The binding macro presses output button 5 for a moment.
  const QStringList log = Engine->LogLines().Lines();
  EXPECT_EQ(log.filter(QStringLiteral("Binding selected output button:")).size(), 1) << log.join('\n').toStdString();
  EXPECT_TRUE(log.filter(QStringLiteral("Binding selected output button:")).value(0).endsWith(QStringLiteral("B005")));
  ASSERT_TRUE(WaitUntil([this] {
    MainThread.RunPending();
    return Running().isEmpty();
  }, 30000)) << "the binding macro still runs";
  std::vector<bool> button5;  // pressed in each joystick report, in order
  for (const QByteArray& report : Sim.Hid->Reports(HidProductJoystick)) {
    TDriverDataJoy state;
    if (report.size() > 2 && TDriverDataJoy::Unpack(report.mid(2), state)) button5.push_back(state.ButtonPressed(5));
  }
  EXPECT_NE(std::find(button5.begin(), button5.end(), true), button5.end()) << "button 5 was never pressed";
  EXPECT_FALSE(button5.empty() || button5.back()) << "button 5 was left pressed";

  // Every driver was reset.
  EXPECT_TRUE(Sim.Hid->Reports(HidProductJoystick).contains(JoyResetReport())) << "the virtual joystick was not reset";
  const QString logText = log.join('\n');
  for (const char* reset : {"Joystick driver reset.", "Mouse abs driver reset.", "Keyboard driver reset."})
    EXPECT_TRUE(logText.contains(QLatin1String(reset))) << reset;
  EXPECT_EQ(MouseMemo.filter(QStringLiteral("Mouse Position")), QStringList{"Mouse Position = 8192, 24576"});
}

// Heard in real time, like a microphone: a trigger added after the first
// utterance is listened for from the next one on.
TEST_F(EngineSpeechTest, ATriggerAddedWhileListeningIsHeardInTheNextUtterance) {
  // The long gap leaves the main thread ample time to add the trigger
  // before the second utterance begins.
  const std::vector<std::int16_t> audio = Speak({"landing gear down", "flaps down"}, "awb", 4000);
  StartListening(audio, {{"Gear Down", "landing gear down"}}, TWavAudioSource::TPacing::wpRealTime);
  ASSERT_TRUE(RunUntil([this] { return !Running().isEmpty(); }));
  ASSERT_EQ(Running(), QStringList{"Gear Down"});
  ASSERT_TRUE(Recognizer->Listening()) << "the input ended before the trigger was added";
  AddMacro({"Flaps", "flaps down"});
  HearToTheEnd();
  EXPECT_EQ(Heard(), (QStringList{Quoted("landing gear down"), Quoted("flaps down")}));
  EXPECT_EQ(Running(), (QStringList{"Gear Down", "Flaps"}));
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
}

// A phrase the dictionary cannot spell is named in one error line; the
// others are still heard. Real time, so that the line arrives while the
// recogniser still listens.
TEST_F(EngineSpeechTest, AnUnknownWordIsReportedOnceAndTheRestStillWorks) {
  const std::vector<std::int16_t> audio = Speak({"landing gear down"}, "awb");
  StartListening(audio, {{"Gear Down", "landing gear down"}, {"Warp", "engage zorblaxian drive"}},
                 TWavAudioSource::TPacing::wpRealTime);
  HearToTheEnd();
  ASSERT_EQ(Errors().size(), 1) << VoiceLines().join('\n').toStdString();
  EXPECT_TRUE(Errors().first().contains(QStringLiteral("zorblaxian"))) << Errors().first().toStdString();
  EXPECT_FALSE(Errors().first().contains(QStringLiteral("landing"))) << Errors().first().toStdString();
  EXPECT_EQ(Heard(), QStringList{Quoted("landing gear down")});
  EXPECT_EQ(Running(), QStringList{"Gear Down"});
}

// The main thread runs nothing until the whole file is decoded, so the
// phrase left out is reported after listening ended: what was heard still
// arrives behind it.
TEST_F(EngineSpeechTest, AMainThreadBehindTheDecoderStillGetsEverythingHeard) {
  const std::vector<std::int16_t> audio = Speak({"landing gear down"}, "awb");
  StartListening(audio, {{"Gear Down", "landing gear down"}, {"Warp", "engage zorblaxian drive"}},
                 TWavAudioSource::TPacing::wpFast);
  ASSERT_TRUE(WaitUntil([this] { return !Recognizer->Listening(); }, 120000));
  MainThread.RunPending();
  ASSERT_EQ(Errors().size(), 1) << VoiceLines().join('\n').toStdString();
  EXPECT_TRUE(Errors().first().contains(QStringLiteral("zorblaxian"))) << Errors().first().toStdString();
  EXPECT_EQ(Heard(), QStringList{Quoted("landing gear down")});
  EXPECT_EQ(Running(), QStringList{"Gear Down"});
}

}  // namespace
