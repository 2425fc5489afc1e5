// Decoding cost of the PocketSphinx recogniser by phrase-list size: flite
// speaks in-grammar and other phrases, the WAV source feeds them as fast as
// the decoder takes them, and every utterance's two-pass decode time and
// score are printed, with the whole run's time against the audio's length.
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/WavAudioSource.h"
#include "platform/sim/SimPlatform.h"

#include "tests/platform/VoiceAudio.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Count phrases of dictionary words, "landing gear down" and "flaps up" among them.
QStringList PhraseList(int ACount) {
  const QStringList verbs{"select", "open", "close", "arm", "check", "test", "reset", "lock", "raise", "lower"};
  const QStringList sides{"red", "green", "blue", "left", "right", "upper", "lower", "forward", "rear", "main"};
  const QStringList things{"door", "light", "valve", "pump", "switch", "panel", "hatch", "radio", "flap", "engine"};
  QStringList phrases{"landing gear down", "flaps up"};
  for (const QString& verb : verbs)
    for (const QString& side : sides)
      for (const QString& thing : things)
        if (phrases.size() < ACount) phrases << verb + ' ' + side + ' ' + thing;
  return phrases;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (TSphinxRecognizer().Languages().empty() || !SpeechToolsMissing().isEmpty()) {
    std::printf("skipped: needs pocketsphinx-en-us, flite and sox\n");
    return 0;
  }
  QTemporaryDir dir;
  std::vector<std::int16_t> audio;
  AppendSilence(audio, 500);
  for (const char* phrase : {"landing gear down", "what time is it", "flaps up", "please pass the salt"}) {
    QString whyNot;
    const auto spoken = SpeakPhrase(phrase, "rms", dir.path(), whyNot);
    if (!spoken) {
      std::printf("flite failed: %s\n", qPrintable(whyNot));
      return 1;
    }
    audio.insert(audio.end(), spoken->begin(), spoken->end());
    AppendSilence(audio, 1000);
  }
  const QString path = dir.filePath("bench.wav");
  WriteVoiceWav(path, audio);
  std::printf("audio: %.1f s, 4 utterances (2 in the list)\n", double(audio.size()) / VoiceSampleRate);

  for (int count : {12, 100, 1000}) {
    TSphinxRecognizer recognizer;
    recognizer.SetPhrases(PhraseList(count), -1);
    std::mutex lock;
    std::vector<TSphinxUtterance> utterances;
    recognizer.SetUtteranceObserver([&](const TSphinxUtterance& A) {
      const std::lock_guard guard(lock);
      utterances.push_back(A);
    });
    TManualMainThread mainThread;
    TWavAudioSource source(path, TWavAudioSource::TPacing::wpFast);
    const auto start = std::chrono::steady_clock::now();
    if (!recognizer.Start(source, "bench.wav", mainThread, {})) return 1;
    while (recognizer.Listening()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double wholeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    recognizer.Stop();
    std::printf("%4d phrases: whole run %.0f ms (start-up and live endpointing included)\n", count, wholeMs);
    for (const TSphinxUtterance& u : utterances)
      std::printf("  %-22s %5.2f s  decode %6.1f ms  score %6.2f  confidence %3d\n",
                  qPrintable(u.Heard.isEmpty() ? QStringLiteral("(nothing)") : u.Heard), u.Frames / 100.0, u.DecodeMs,
                  u.MinScore, u.Confidence);
  }
  return 0;
}
