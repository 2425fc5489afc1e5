/*
 * Runs the PocketSphinx recognizer on synthesized speech and checks what it hears. Phrases are
 * spoken by a named voice, written to a WAV file and played through a WAV source at fast pacing.
 * They are decoded on the recognizer's own thread, and the results are posted to a manual main
 * thread that delivers them only when the test runs its pending tasks. The cases cover the
 * recognizer matching and rejecting phrases, naming unknown words, swapping phrase lists
 * mid-stream and dropping overlong speech. Others check finding the installed model, an input that
 * fails and the reported level. Tests skip when the model or the speech synthesis is not
 * available.
 */
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/WavAudioSource.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimVoice.h"
#include "platform/VoiceGrammar.h"

#include "tests/platform/VoiceAudio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <numeric>
#include <future>
#include <mutex>
#include <thread>

namespace {

// Said in the order given; the phrase list spells them with capitals and punctuation.
const QStringList InGrammar{"landing gear down", "landing gear up", "flaps up",          "flaps down",
                            "open cargo door",   "lights on",       "lights off",        "engage autopilot",
                            "fire missiles",     "eject",           "target next enemy", "request landing"};
// Same phrases as InGrammar, index for index. A result must return the entry exactly as written
// here, capitals and punctuation included, and its index here.
const QStringList PhraseList{"Landing gear, DOWN!", "landing gear up", "Flaps up.",         "flaps down",
                             "Open cargo door",     "lights on",       "lights off",        "Engage autopilot",
                             "fire missiles",       "Eject!",          "target next enemy", "request landing"};
// Ten entries against twelve in-grammar phrases, so the last two in-grammar phrases are spoken
// back to back.
const QStringList OutOfGrammar{"what time is it",          "the weather is nice today", "please pass the salt",
                               "my name is john",          "turn the radio up",         "how far is the moon",
                               "call my mother tomorrow",  "this coffee is cold",       "good morning everyone",
                               "where did i leave my keys"};

// Waits, without running the main thread's tasks, until the decoder thread
// has finished (the input ended or failed).
void WaitWhileListening(const TSphinxRecognizer& ARecognizer) {
  // The 120 s deadline ends the wait if the decoder never finishes, so a stuck test fails on its
  // expectations instead of hanging. Listening is polled every 10 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (ARecognizer.Listening() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Heard, Errors and Ended come from callbacks that should run on the main thread. Utterances comes
// from the observer on the decoder thread. The two flags record any delivery or decoding on the
// wrong thread.
struct TDecoded {
  std::vector<TVoiceRecognition> Heard;
  QStringList Errors;
  std::vector<TSphinxUtterance> Utterances;
  bool Ended = false;
  bool DeliveredOffMainThread = false;
  bool DecodedOnMainThread = false;
};

class TSphinxFixture : public ::testing::Test {
 protected:
  // A non-empty reason from SpokenRecognitionMissing skips the whole test before any audio is
  // made.
  void SetUp() override {
    if (const QString missing = SpokenRecognitionMissing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  }

  // The phrases spoken by AVoice, each followed by 1 s of silence.
  std::vector<std::int16_t> Speak(const QStringList& APhrases, const QString& AVoice) {
    QString whyNot;
    std::optional<std::vector<std::int16_t>> audio = SpeakPhrases(APhrases, AVoice, Dir.path(), whyNot);
    // Records the failure but returns empty audio, so the caller's own checks decide whether to go
    // on.
    if (!audio) ADD_FAILURE() << whyNot.toStdString();
    return audio.value_or(std::vector<std::int16_t>());
  }

  // Runs AAudio through ARecognizer as fast as it decodes. The main thread
  // runs nothing until the whole input is decoded, then everything posted.
  TDecoded Decode(TSphinxRecognizer& ARecognizer, const std::vector<std::int16_t>& AAudio) {
    TDecoded decoded;
    // Guards Utterances and the decoding flag, which the observer writes from the decoder thread.
    std::mutex lock;
    ARecognizer.SetUtteranceObserver([&](const TSphinxUtterance& A) {
      const std::lock_guard guard(lock);
      if (MainThread.IsMainThread()) decoded.DecodedOnMainThread = true;
      decoded.Utterances.push_back(A);
    });
    const QString path = Dir.filePath("input.wav");
    EXPECT_TRUE(WriteVoiceWav(path, AAudio));
    // Fast pacing feeds the file as quickly as the decoder takes it, not in real time.
    TWavAudioSource source(path, TWavAudioSource::TPacing::wpFast);
    const auto onMain = [&] {
      if (!MainThread.IsMainThread()) decoded.DeliveredOffMainThread = true;
    };
    // The callbacks in order are recognition, error, level (left empty here) and end of input.
    const TResult<void> started = ARecognizer.Start(source, "input.wav", MainThread,
                                                    {[&](const TVoiceRecognition& A) {
                                                       onMain();
                                                       decoded.Heard.push_back(A);
                                                     },
                                                     [&](const QString& A) {
                                                       onMain();
                                                       decoded.Errors << A;
                                                     },
                                                     {},
                                                     [&] {
                                                       onMain();
                                                       decoded.Ended = true;
                                                     }});
    EXPECT_TRUE(started) << (started ? "" : started.Error().Message.toStdString());
    // Order matters. First wait for the decoder to finish, then run the posted tasks so every
    // callback fires on this thread, and only then Stop.
    WaitWhileListening(ARecognizer);
    MainThread.RunPending();
    ARecognizer.Stop();
    return decoded;
  }

  QTemporaryDir Dir;
  TManualMainThread MainThread;
};

// Prints one line per decoded utterance for inspection: the text or "(nothing)", score,
// confidence, frames, decode time and whether it was reported. It asserts nothing.
void PrintUtterances(const char* ATitle, const std::vector<TSphinxUtterance>& AUtterances) {
  for (const TSphinxUtterance& u : AUtterances)
    std::printf("[%s] %-28s score %7.2f confidence %3d frames %4d decode %6.1f ms%s\n", ATitle,
                qPrintable(u.Heard.isEmpty() ? QStringLiteral("(nothing)") : u.Heard), u.MinScore, u.Confidence,
                u.Frames, u.DecodeMs, u.Reported ? " reported" : "");
}

// Parameterized by voice name, so the same corpus runs once per voice.
class TSphinxCorpus : public TSphinxFixture, public ::testing::WithParamInterface<const char*> {};

// Every in-grammar phrase is heard as its list entry, in order; out-of-grammar
// speech and noise between them start nothing.
TEST_P(TSphinxCorpus, AcceptsEveryPhraseOfTheListAndNothingElse) {
  const QString voice = QString::fromLatin1(GetParam());
  QStringList said;
  // Interleaves speech: each in-grammar phrase is followed by the out-of-grammar one at the same
  // index while those last.
  for (int i = 0; i < InGrammar.size(); ++i) {
    said << InGrammar[i];
    if (i < OutOfGrammar.size()) said << OutOfGrammar[i];
  }
  std::vector<std::int16_t> audio = Speak(said, voice);
  ASSERT_FALSE(audio.empty());
  // Adds 1500 ms of noise peaking at 6000, then 1000 ms of silence, so noise alone must start no
  // recognition.
  AppendNoise(audio, 1500, 6000);
  AppendSilence(audio, 1000);

  TSphinxRecognizer recognizer;
  recognizer.SetPhrases(PhraseList, -1);
  recognizer.SetRejectionThreshold(70);
  const TDecoded decoded = Decode(recognizer, audio);
  PrintUtterances(GetParam(), decoded.Utterances);

  EXPECT_TRUE(decoded.Ended);
  EXPECT_TRUE(decoded.Errors.isEmpty()) << decoded.Errors.join('\n').toStdString();
  // Decoded while the main thread only waited; delivered when it ran its tasks.
  EXPECT_FALSE(decoded.DecodedOnMainThread);
  EXPECT_FALSE(decoded.DeliveredOffMainThread);
  // The indexes must be exactly 0 to 11 in order: every phrase heard once, none twice, and nothing
  // extra from other speech or noise.
  std::vector<int> indexes;
  for (const TVoiceRecognition& r : decoded.Heard) {
    indexes.push_back(r.PhraseIndex);
    EXPECT_EQ(r.Phrase, PhraseList[r.PhraseIndex]);
    EXPECT_GE(r.Confidence, 70);
  }
  std::vector<int> expected(InGrammar.size());
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(indexes, expected);
}

INSTANTIATE_TEST_SUITE_P(FliteVoices, TSphinxCorpus, ::testing::Values("awb", "rms"));

}  // namespace

namespace {

TEST_F(TSphinxFixture, UnknownWordsAreNamedOnceAndTheRestOfTheListWorks) {
  const std::vector<std::int16_t> audio = Speak({"flaps up", "lights on"}, "awb");
  TSphinxRecognizer recognizer;
  // The empty entry and the two with invented words still occupy indexes. One error names every
  // phrase that has unknown words, with those words, while "flaps up" and "lights on" keep indexes
  // 1 and 3.
  recognizer.SetPhrases({"Engage zorbleflux drive", "flaps up", "", "lights on", "qwxv zorbleflux"}, 1033);
  const TDecoded decoded = Decode(recognizer, audio);
  ASSERT_EQ(decoded.Errors.size(), 1) << decoded.Errors.join('\n').toStdString();
  EXPECT_TRUE(decoded.Errors[0].contains("\"Engage zorbleflux drive\" (zorbleflux)"))
      << decoded.Errors[0].toStdString();
  EXPECT_TRUE(decoded.Errors[0].contains("\"qwxv zorbleflux\" (qwxv, zorbleflux)")) << decoded.Errors[0].toStdString();
  ASSERT_EQ(decoded.Heard.size(), 2u);
  EXPECT_EQ(decoded.Heard[0].PhraseIndex, 1);
  EXPECT_EQ(decoded.Heard[1].PhraseIndex, 3);
}

// The decoder takes a new list up between utterances: the second utterance
// is heard with the list set while the first was being decoded. The grammar
// observer hears of each list as it takes effect.
TEST_F(TSphinxFixture, APhraseListChangedBetweenUtterancesAppliesToTheNext) {
  const std::vector<std::int16_t> audio = Speak({"flaps up", "open cargo door", "flaps up"}, "rms");
  TSphinxRecognizer recognizer;
  recognizer.SetPhrases({"landing gear down", "Flaps up"}, -1);
  std::promise<void> firstDecoded, listChanged;
  auto listChangedFuture = listChanged.get_future();
  int seen = 0;
  std::vector<TSphinxUtterance> utterances;
  recognizer.SetUtteranceObserver([&](const TSphinxUtterance& A) {
    utterances.push_back(A);
    // Blocking the decoder thread after the first utterance makes the new list land exactly
    // between the first and second utterances, instead of racing the decoder.
    if (++seen == 1) {
      firstDecoded.set_value();
      listChangedFuture.wait();  // the decoder thread holds here until the test has set the new list
    }
  });
  // The first list is expected to take effect before any utterance {2, 0}, and the second after
  // one utterance {3, 1}.
  std::vector<std::pair<int, int>> applied;  // each list's size, and the utterances decoded before it took effect
  recognizer.SetGrammarObserver([&](int APhrases, double ABuildMs) {
    EXPECT_GE(ABuildMs, 0.0);
    applied.emplace_back(APhrases, seen);
  });
  const QString path = Dir.filePath("change.wav");
  ASSERT_TRUE(WriteVoiceWav(path, audio));
  TWavAudioSource source(path, TWavAudioSource::TPacing::wpFast);
  std::vector<TVoiceRecognition> heard;
  ASSERT_TRUE(
      recognizer.Start(source, "change.wav", MainThread, {[&](const TVoiceRecognition& A) { heard.push_back(A); }}));
  ASSERT_EQ(firstDecoded.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  // The new list drops "Flaps up", so the third utterance is decoded but not reported, and "Open
  // cargo door!" is heard at index 0 of the new list.
  recognizer.SetPhrases({"Open cargo door!", "lights on", "lights off"}, -1);
  listChanged.set_value();
  WaitWhileListening(recognizer);
  MainThread.RunPending();
  recognizer.Stop();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].Phrase, "Flaps up");
  EXPECT_EQ(heard[1].Phrase, "Open cargo door!");
  EXPECT_EQ(heard[1].PhraseIndex, 0);
  ASSERT_EQ(utterances.size(), 3u);
  EXPECT_FALSE(utterances[2].Reported) << "flaps up is no longer in the list";
  EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{2, 0}, {3, 1}}));
}

// Speech without a pause longer than the limit is dropped whole; what follows is heard.
TEST_F(TSphinxFixture, AnUtteranceOverTenSecondsIsDropped) {
  QString sentence;
  // About 27 s, more than twice the limit: the cut repeats while the speech goes on.
  for (int i = 0; i < 8; ++i) sentence += QStringLiteral("lights off and the quick brown fox jumps over the lazy dog ");
  std::vector<std::int16_t> audio = Speak({sentence, "lights off"}, "awb");
  // The check of more than 22 s confirms the speech really runs past twice the 10 s limit.
  ASSERT_GT(audio.size(), std::size_t(22 * VoiceSampleRate));
  TSphinxRecognizer recognizer;
  recognizer.SetPhrases({"lights off", "lights on"}, -1);
  recognizer.SetRejectionThreshold(0);  // even a poor fit would be reported
  const TDecoded decoded = Decode(recognizer, audio);
  PrintUtterances("long", decoded.Utterances);
  // The bound 100 * (10 + 1) = 1100 frames allows the limit plus one second, so no decoded
  // utterance may run much past the cut.
  for (const TSphinxUtterance& u : decoded.Utterances) EXPECT_LE(u.Frames, 100 * (10 + 1));
  ASSERT_EQ(decoded.Heard.size(), 1u);
  EXPECT_EQ(decoded.Heard[0].Phrase, "lights off");
}

TEST(TSphinxRecognizer, InstalledModelIsUsEnglish) {
  // Languages lists the models found on the default model path. Empty means no model, and the test
  // skips.
  const auto languages = TSphinxRecognizer().Languages();
  if (languages.empty()) GTEST_SKIP() << "the PocketSphinx US English model is not installed (pocketsphinx-en-us)";
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(VoiceLanguageKey(languages[0]), "English (United States) [1033]");
}

TEST(TSphinxRecognizer, MissingModelFailsToStartAndListsNoLanguage) {
  QTemporaryDir dir;
  // An empty temporary directory serves as the model path, so no model can be found.
  TSphinxRecognizer recognizer(dir.path());
  EXPECT_TRUE(recognizer.Languages().empty());
  TSimAudioSource source({"Microphone"});
  TManualMainThread mainThread;
  const TResult<void> started = recognizer.Start(source, "Microphone", mainThread, {});
  ASSERT_FALSE(started);
  EXPECT_EQ(started.Error().Code, TErrorCode::ecNotFound);
  EXPECT_TRUE(started.Error().Message.contains(dir.path())) << started.Error().Message.toStdString();
  // A failed Start leaves the source closed and the recognizer not listening.
  EXPECT_FALSE(source.IsOpen());
  EXPECT_FALSE(recognizer.Listening());
}

TEST(TSphinxRecognizer, AFailingInputIsReportedAndStopsListening) {
  if (TSphinxRecognizer().Languages().empty()) GTEST_SKIP() << "the PocketSphinx US English model is not installed";
  TSphinxRecognizer recognizer;
  TSimAudioSource source({"USB Headset"});
  TManualMainThread mainThread;
  QStringList errors;
  // The simulated source only has "USB Headset", so "Webcam" is refused. The lower-case name then
  // matches, so input names compare regardless of letter case.
  ASSERT_FALSE(recognizer.Start(source, "Webcam", mainThread, {}));
  ASSERT_TRUE(recognizer.Start(source, "usb headset", mainThread, {{}, [&](const QString& A) { errors << A; }}));
  const std::vector<std::int16_t> quiet(TWavAudioSource::ChunkSamples, 0);
  // One chunk of silence, then a failure. The recognizer must stop listening on its own and post
  // the failure message once as an error.
  EXPECT_TRUE(source.Feed(quiet));
  EXPECT_TRUE(source.Fail({TErrorCode::ecUnavailable, "the headset was unplugged"}));
  WaitWhileListening(recognizer);
  EXPECT_FALSE(recognizer.Listening());
  mainThread.RunPending();
  EXPECT_EQ(errors, QStringList{"the headset was unplugged"});
  recognizer.Stop();
  EXPECT_FALSE(source.IsOpen());
}

}  // namespace

namespace {

TEST(TSphinxRecognizer, ReportsTheInputLevelTenTimesASecond) {
  if (TSphinxRecognizer().Languages().empty()) GTEST_SKIP() << "the PocketSphinx US English model is not installed";
  TSphinxRecognizer recognizer;
  TSimAudioSource source({"Microphone"});
  TManualMainThread mainThread;
  std::vector<int> levels;
  ASSERT_TRUE(recognizer.Start(source, "Microphone", mainThread, {{}, {}, [&](int A) { levels.push_back(A); }}));
  std::vector<std::int16_t> audio;
  // 300 ms of silence then 300 ms of noise, fed in chunks of ChunkSamples. At ten levels a second
  // this gives three reports for each part.
  AppendSilence(audio, 300);
  AppendNoise(audio, 300, 30000);
  for (std::size_t at = 0; at < audio.size(); at += TWavAudioSource::ChunkSamples)
    source.Feed(std::span<const std::int16_t>(audio).subspan(at, TWavAudioSource::ChunkSamples));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Levels arrive only through the main thread's tasks, so the loop keeps running them until six
  // have come or 30 s pass.
  while (levels.size() < 6 && std::chrono::steady_clock::now() < deadline) {
    mainThread.RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  recognizer.Stop();
  // Silence is 0; uniform noise up to 30000 has an RMS of 17320, -5.5 dB of full scale: 91.
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 91, 91, 91}));
}

}  // namespace
