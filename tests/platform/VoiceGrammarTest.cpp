/*
 * Tests the voice layer apart from any real recogniser. It covers splitting phrases into words,
 * building a grammar that drops phrases with unknown words while keeping each kept phrase's list
 * position, matching input names, and the language key text. It then drives the simulated
 * recogniser, whose results reach the callbacks only when the manual main thread runs. Last, it
 * pins the mapping from recogniser scores to confidence.
 */
#include "platform/Voice.h"
#include "platform/VoiceGrammar.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimVoice.h"

#include <gtest/gtest.h>

namespace {

TEST(VoicePhraseWords, LowerCasesSplitsAndDropsEdgePunctuation) {
  struct TCase {
    const char* Phrase;
    QStringList Words;
  };
  const TCase cases[] = {
      {"Gear, down!", {"gear", "down"}},
      {"  Landing \t GEAR  ", {"landing", "gear"}},
      {"don't stop", {"don't", "stop"}},  // an inner apostrophe is part of the word
      {"'quoted' (words)", {"quoted", "words"}},
      {"flaps - up", {"flaps", "up"}},  // a lone dash is no word
      {"...", {}},
      {"", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Phrase);
    EXPECT_EQ(VoicePhraseWords(QString::fromUtf8(c.Phrase)), c.Words);
  }
}

// Empty and punctuation-only phrases are dropped silently; only phrases with dictionary misses
// appear in Problem.
TEST(TVoiceGrammar, LeavesOutUnknownWordsAndEmptyPhrasesKeepingListPositions) {
  const QStringList phrases{"Gear, down!", "", "fly xyzzy now", "Flaps up", "?!", "warp plugh xyzzy"};
  const TVoiceGrammar grammar(phrases, [](const QString& AWord) { return AWord != "xyzzy" && AWord != "plugh"; });
  // Two of the six phrases survive, and their Index values (0 and 3) point into the original list
  // rather than counting the kept entries.
  ASSERT_EQ(grammar.Entries().size(), 2u);
  EXPECT_EQ(grammar.Entries()[0].Index, 0);
  EXPECT_EQ(grammar.Entries()[1].Index, 3);
  // Words lists each kept word once, in the order of the entries.
  EXPECT_EQ(grammar.Words(), (QStringList{"gear", "down", "flaps", "up"}));
  // One message naming each phrase and only its unknown words.
  EXPECT_EQ(grammar.Problem(),
            "Phrases left out, words not in the dictionary: \"fly xyzzy now\" (xyzzy); "
            "\"warp plugh xyzzy\" (plugh, xyzzy)");

  ASSERT_TRUE(grammar.Match("gear down"));
  EXPECT_EQ(grammar.Match("gear down")->Index, 0);
  EXPECT_EQ(grammar.Match("FLAPS UP")->Index, 3);
  // A match needs the whole word sequence: "gear" alone is not "gear down".
  EXPECT_FALSE(grammar.Match("gear"));
  // A left-out phrase cannot be matched even by its exact text.
  EXPECT_FALSE(grammar.Match("fly xyzzy now"));
  EXPECT_FALSE(grammar.Match(""));
}

TEST(TVoiceGrammar, SameWordsMatchTheFirstEntry) {
  // "lights on" and "Lights, ON." reduce to the same words, so both map to entry 0; "lights" is a
  // separate, shorter entry.
  const TVoiceGrammar grammar({"lights on", "Lights, ON.", "lights"}, [](const QString&) { return true; });
  EXPECT_TRUE(grammar.Problem().isEmpty());
  EXPECT_EQ(grammar.Match("lights on")->Index, 0);
  EXPECT_EQ(grammar.Match("lights")->Index, 2);
}

TEST(FindAudioInput, MatchesTrimmedIgnoringCaseFirstWins) {
  const QStringList inputs{"Built-in Audio Analog Stereo", " USB Headset ", "usb headset"};
  // " USB Headset " (index 1) is found before the later "usb headset" (index 2) because the first
  // match wins after trimming and case folding.
  EXPECT_EQ(FindAudioInput(inputs, "usb HEADSET"), 1);
  EXPECT_EQ(FindAudioInput(inputs, "  built-in audio analog stereo"), 0);
  // A prefix is not enough; the whole trimmed name must match.
  EXPECT_EQ(FindAudioInput(inputs, "USB"), -1);
  EXPECT_EQ(FindAudioInput({}, ""), -1);
}

TEST(VoiceLanguageKey, NameThenIdInBrackets) {
  EXPECT_EQ(VoiceLanguageKey({1033, "English (United States)"}), "English (United States) [1033]");
}

// Start hands the recogniser a recognition callback that collects into Heard and an error callback
// that collects into Errors, leaving the third callback empty.
struct TSimVoiceFixture : ::testing::Test {
  TManualMainThread MainThread;
  TSimAudioSource Source{{"Built-in Microphone", "USB Headset"}};
  TSimVoiceRecognizer Recognizer;
  std::vector<TVoiceRecognition> Heard;
  QStringList Errors;

  TResult<void> Start(const QString& AInput = "usb headset") {
    return Recognizer.Start(
        Source, AInput, MainThread,
        {[this](const TVoiceRecognition& A) { Heard.push_back(A); }, [this](const QString& A) { Errors << A; }, {}});
  }
};

TEST_F(TSimVoiceFixture, ReportsTheListEntryThroughTheMainThreadAboveTheThreshold) {
  // Language -1 here still ends with 1033, the installed one, after Start.
  Recognizer.SetPhrases({"Landing gear", "Gear, down!"}, -1);
  Recognizer.SetRejectionThreshold(80);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Source.OpenInput(), "USB Headset");
  EXPECT_EQ(Recognizer.Language(), 1033);

  std::thread worker([&] {
    // The threshold is inclusive: a confidence of exactly 80 passes, 79 does not.
    Recognizer.Hear("gear down", 80);       // at the threshold: accepted
    Recognizer.Hear("landing gear", 79);    // below: dropped
    Recognizer.Hear("open bay doors", 99);  // not in the grammar
  });
  worker.join();
  // Hear only queues work on the manual main thread, so nothing arrives until RunPending.
  EXPECT_TRUE(Heard.empty()) << "delivered before the main thread ran";
  MainThread.RunPending();
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].PhraseIndex, 1);
  // The reported phrase is the list text as given, punctuation and capitals kept, not the
  // normalised words.
  EXPECT_EQ(Heard[0].Phrase, "Gear, down!");
  EXPECT_EQ(Heard[0].Confidence, 80);
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TSimVoiceFixture, UnknownWordsAreNamedAndTheRestWorks) {
  Recognizer.UnknownWords = {"xyzzy"};
  // 9999 names no installed language, so the recogniser is expected to fall back to 1033.
  Recognizer.SetPhrases({"say xyzzy", "lights on"}, 9999);  // a language not installed uses the installed one
  ASSERT_TRUE(Start());
  Recognizer.Hear("lights on", 90);
  MainThread.RunPending();
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains("\"say xyzzy\" (xyzzy)")) << Errors[0].toStdString();
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].PhraseIndex, 1);
  EXPECT_EQ(Recognizer.Language(), 1033);
}

TEST_F(TSimVoiceFixture, StopDropsWhatWasNotDeliveredAndClosesTheInput) {
  Recognizer.SetPhrases({"lights on"}, -1);
  ASSERT_TRUE(Start());
  Recognizer.Hear("lights on", 90);
  Recognizer.Stop();
  EXPECT_FALSE(Source.IsOpen());
  // The old session's recognition is still queued when this Start runs; RunPending below must not
  // deliver it.
  ASSERT_TRUE(Start());  // a new session must not receive the old one's recognition
  MainThread.RunPending();
  EXPECT_TRUE(Heard.empty());
}

TEST_F(TSimVoiceFixture, StartFailsForAMissingInputOrAnInjectedError) {
  auto missing = Start("Webcam");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error().Code, TErrorCode::ecNotFound);
  EXPECT_EQ(missing.Error().Message, "Microphone Webcam not found.");
  // A failed Start leaves the recogniser not listening.
  EXPECT_FALSE(Recognizer.Listening());

  Recognizer.StartError = TError{TErrorCode::ecNotFound, "model missing"};
  EXPECT_FALSE(Start());
  // With an injected start error the chosen input must not stay open.
  EXPECT_FALSE(Source.IsOpen());
}

}  // namespace

namespace {

// The fitted mapping: the lowest in-grammar score seen (-0.71) must stay well
// above threshold 70, the highest out-of-grammar one (-1.31) well below it.
TEST(VoiceConfidence, MapsScoresAroundTheFittedBoundary) {
  struct TCase {
    double Score;
    int Confidence;
  };
  // Scores far outside the fitted range are clamped: any very low score gives 0, any very high one
  // 100.
  constexpr TCase cases[] = {{1.5, 100}, {-0.71, 88}, {-1.0, 70}, {-1.21, 50}, {-1.31, 40},
                             {-2.0, 4},  {-6.0, 0},   {-1e9, 0},  {1e9, 100}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Score);
    EXPECT_EQ(VoiceConfidence(c.Score), c.Confidence);
  }
  // The sweep from -4 to 2 in steps of 0.01 checks that confidence never drops as the score rises.
  int previous = 0;
  for (double score = -4.0; score <= 2.0; score += 0.01) {
    ASSERT_GE(VoiceConfidence(score), previous) << score;
    previous = VoiceConfidence(score);
  }
}

}  // namespace
