// What listening costs and how quickly a spoken phrase starts its macro,
// with PocketSphinx hearing flite's speech from WAV files.
//
//   decode:  the recogniser alone, the file fed as fast as the decoder takes
//            it: every utterance's two-pass decode time and score for 12,
//            100 and 1,000 phrases, and the whole run against the audio.
//   latency: the engine (headless, Qt main loop) listening to a file paced
//            in real time; 20 utterances in each of flite's voices awb and
//            rms ("landing gear down", "flaps up"), grammars of 15 and 1,000
//            phrases. The time from the phrase's end (its last sample at or
//            above -40 dBFS) to the macro's start ("Running Macro: "), p50,
//            p99 and the worst, split at the decoder's verdict; then
//            "landing ... gear down" with 300 ms of silence inside.
//   idle:    the engine listening to 20 s of paced silence (digital zero,
//            then noise at -60 dBFS): the process's CPU time over the wall
//            time; then the same with the main window (offscreen) on the
//            Voice page.
//   rebuild: a new phrase list of 10, 100 and 1,000 phrases while listening:
//            the time from SetPhrases until the decoder uses it, and the
//            grammar build alone.
//   stall:   the main thread's longest gap between the ticks of a 1 ms timer
//            while the engine hears 40 utterances with 1,000 phrases.
//
//   bench_voice [--only decode|latency|idle|rebuild|stall] [--repeats N]
//   (defaults: every part; 10 of each phrase in each voice)
//
// Figures are printed, never judged: the goals are a p99 latency of at most
// 300 ms and an idle listener below 3 % of one core.
//
// Seen on a 2-core machine shared with two other builds (load 2-5): latency
// with 15 phrases p50 about 200 ms, p99 350-450 ms; with 1,000 phrases p50
// 290-380 ms, p99 480-610 ms. About 100 ms of it is the wait for the end of
// speech and the rest the two passes (p50 90-125 ms with 15 phrases, 180-240
// ms with 1,000); the hop to the main thread is under 1 ms. The phrase with
// a 300 ms pause inside is never heard: the pause ends the utterance. Idle
// 1.0-1.3 % of one core, headless or with the window. Rebuild p50 0.3 ms
// (10 phrases), 1.5-2 ms (100), 22-42 ms (1,000), worst 150 ms; in use after
// that plus up to one 20 ms chunk. The main thread's longest gaps, up to
// 200 ms under that load, were waits for a core: it ran 0.1 ms of them.
#include "app/ScriptOperations.h"
#include "app/VoicePhrases.h"
#include "bench/AxisChain.h"
#include "platform/QtMainThread.h"
#include "platform/Timers.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/WavAudioSource.h"
#include "ui/MainWindow.h"

#include "tests/platform/VoiceAudio.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

double MsBetween(TClock::time_point AFrom, TClock::time_point ATo) {
  return std::chrono::duration<double, std::milli>(ATo - AFrom).count();
}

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

// -40 dBFS: quieter samples are not speech.
constexpr int SpeechFloor = 328;

bool Loud(std::int16_t A) { return std::abs(int(A)) >= SpeechFloor; }

// ASamples without the quiet before the first and after the last loud sample.
std::vector<std::int16_t> Trimmed(const std::vector<std::int16_t>& ASamples) {
  const auto first = std::find_if(ASamples.begin(), ASamples.end(), Loud);
  const auto last = std::find_if(ASamples.rbegin(), ASamples.rend(), Loud).base();
  return first < last ? std::vector<std::int16_t>(first, last) : std::vector<std::int16_t>();
}

double Percentile(std::vector<double> AValues, double AShare) {
  if (AValues.empty()) return 0.0;
  std::sort(AValues.begin(), AValues.end());
  return AValues[std::min(AValues.size() - 1, std::size_t(AShare * double(AValues.size() - 1) + 0.5))];
}

// Spoken phrases laid out in one recording, each one's end known.
struct TRecording {
  struct TPhrase {
    QString Text, Macro, Voice;
    double EndSeconds = 0;  // the last loud sample
  };
  std::vector<std::int16_t> Audio;
  std::vector<TPhrase> Phrases;

  double Seconds() const { return double(Audio.size()) / VoiceSampleRate; }
  // AParts are spoken one after the other with AGapMs of silence between
  // them (each trimmed to its loud samples), then AAfterMs of silence.
  bool Add(const QStringList& AParts, const QString& AVoice, const QString& AMacro, int AGapMs, int AAfterMs,
           const QString& AFolder) {
    for (int i = 0; i < AParts.size(); ++i) {
      QString whyNot;
      const auto spoken = SpeakPhrase(AParts[i], AVoice, AFolder, whyNot);
      if (!spoken) {
        std::printf("flite failed: %s\n", qPrintable(whyNot));
        return false;
      }
      if (i > 0) AppendSilence(Audio, AGapMs);
      const std::vector<std::int16_t> loud = Trimmed(*spoken);
      Audio.insert(Audio.end(), loud.begin(), loud.end());
    }
    Phrases.push_back({AParts.join(' '), AMacro, AVoice, Seconds()});
    AppendSilence(Audio, AAfterMs);
    return true;
  }
};

// A WAV source that notes when it was opened: its pacing counts from then.
class TClockedSource final : public IAudioSource {
 public:
  explicit TClockedSource(const QString& APath) : FInner(APath, TWavAudioSource::TPacing::wpRealTime) {}
  QStringList Inputs() const override { return FInner.Inputs(); }
  TResult<void> Open(const QString& AInput, TAudioSink ASink) override {
    Opened = TClock::now();
    ++Opens;
    return FInner.Open(AInput, std::move(ASink));
  }
  void Close() override { FInner.Close(); }
  TClock::time_point Opened;  // main thread
  int Opens = 0;

 private:
  TWavAudioSource FInner;
};

void RunLoopFor(std::chrono::milliseconds ATime) {
  QEventLoop loop;
  QTimer::singleShot(ATime, &loop, &QEventLoop::quit);
  loop.exec();
}

// A 1 ms timer on the main thread; the longest gap between its ticks.
class TStallWatch {
 public:
  TStallWatch() {
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      const auto now = TClock::now();
      const double cpu = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      const double gap = MsBetween(FLast, now);
      Gaps.push_back(gap);
      if (gap >= LongGapMs) LongGaps.push_back({now, gap, 1000 * (cpu - FLastCpu)});
      if (gap > Longest) {
        Longest = gap;
        LongestEnded = now;
        LongestRanMs = 1000 * (cpu - FLastCpu);
      }
      FLast = now;
      FLastCpu = cpu;
    });
    FLast = TClock::now();
    FLastCpu = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    FTimer.start(1);
  }
  std::vector<double> Gaps;
  double Longest = 0;
  TClock::time_point LongestEnded;
  double LongestRanMs = 0;  // how much of the longest gap the main thread ran
  static constexpr double LongGapMs = 20;
  struct TGap {
    TClock::time_point Ended;
    double Ms, RunMs;  // its length, and how much of it the main thread ran
  };
  std::vector<TGap> LongGaps;

 private:
  QTimer FTimer;
  TClock::time_point FLast;
  double FLastCpu = 0;
};

// The engine over the simulated platform with Qt timers, listening with
// PocketSphinx to a WAV file paced in real time. The profile has the macros
// "Gear" ("landing gear down") and "Flaps" ("flaps up") and enough other
// voice triggers on a third macro for APhrases phrases in all.
class TVoiceRig {
 public:
  TVoiceRig(TQtMainThread& AMainThread, const QString& AWavPath, int APhrases, bool AWindow) {
    auto recognizer = std::make_unique<TSphinxRecognizer>();
    Recognizer = recognizer.get();
    Recognizer->SetUtteranceObserver([this](const TSphinxUtterance& A) {
      const std::lock_guard guard(FLock);
      FDecoded.push_back({TClock::now(), A});
    });
    auto source = std::make_unique<TClockedSource>(AWavPath);
    Source = source.get();
    FPlatform.Sim.Platform.VoiceRecognizer = std::move(recognizer);
    FPlatform.Sim.Platform.AudioSource = std::move(source);
    FEngine = std::make_unique<TEngine>(FPlatform.Sim.Platform, AMainThread);
    if (AWindow) {
      FWindow = std::make_unique<TfrmMain>(*FEngine);  // runs the engine's creation
    } else {
      FEngine->Create();
    }
    bwkTSettings& settings = FEngine->Settings();
    settings.VoiceEnabled = true;
    settings.VoiceMic = Source->Inputs().value(0);
    settings.LogShowScript = settings.LogShowVoice = true;
    TScriptOperations& scripts = FEngine->Scripts();
    FEngine->Profiles().EnsureProfile();
    const auto addMacro = [&](const QString& AName, const QStringList& APhrases) {
      scripts.NewMacro(AName);
      const int index = scripts.SortMacros(AName);
      scripts.AddScriptLines(index, -1, {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("1")});
      for (const QString& phrase : APhrases) scripts.AddTrigger(index, QStringLiteral("VOICE"), phrase);
    };
    addMacro(QStringLiteral("Gear"), {QStringLiteral("landing gear down")});
    addMacro(QStringLiteral("Flaps"), {QStringLiteral("flaps up")});
    const int others = APhrases - int(VoicePhraseList(settings, FEngine->Profiles().Current()).size());
    addMacro(QStringLiteral("Other"), PhraseList(others + 2).mid(2));
    Phrases = int(VoicePhraseList(settings, FEngine->Profiles().Current()).size());
    FEngine->FOnLogLine = [this, previous = FEngine->FOnLogLine](const QString& ALine) {
      static const QString running = QStringLiteral("SCRIPT> Running Macro: ");
      if (ALine.startsWith(running)) Started.push_back({TClock::now(), ALine.mid(running.size())});
      if (previous) previous(ALine);
    };
    if (FWindow) {
      auto* main = FWindow->findChild<QTabWidget*>(QStringLiteral("pcMain"));
      auto* input = FWindow->findChild<QTabWidget*>(QStringLiteral("pcInput"));
      main->setCurrentWidget(input);
      input->setCurrentIndex(0);  // Voice
      FWindow->show();            // the start-up timer runs 200 ms later
    } else {
      FEngine->Shown();
      FEngine->tmrStartupTimerTimer();
    }
    const auto until = TClock::now() + std::chrono::seconds(10);
    while (FEngine->State() != TEngineState::esRunning && TClock::now() < until)
      RunLoopFor(std::chrono::milliseconds(5));
  }
  ~TVoiceRig() {
    FEngine->Macros().TerminateAllTasks();
    FEngine->FOnLogLine = nullptr;
    FWindow.reset();
    FEngine.reset();
  }

  QString Problem() const {
    if (FEngine->State() != TEngineState::esRunning) return QStringLiteral("the engine did not come up");
    if (Source->Opens != 1) return QStringLiteral("the microphone was opened %1 times").arg(Source->Opens);
    if (!Recognizer->Listening()) return QStringLiteral("the recogniser is not listening");
    return {};
  }
  struct TDecoded {
    TClock::time_point At;
    TSphinxUtterance Utterance;
  };
  std::vector<TDecoded> Decoded() {
    const std::lock_guard guard(FLock);
    return FDecoded;
  }

  TSphinxRecognizer* Recognizer = nullptr;
  TClockedSource* Source = nullptr;
  int Phrases = 0;
  std::vector<std::pair<TClock::time_point, QString>> Started;  // main thread

 private:
  bench::TBenchPlatform FPlatform{true, nullptr};
  std::unique_ptr<TEngine> FEngine;
  std::unique_ptr<TfrmMain> FWindow;
  std::mutex FLock;
  std::vector<TDecoded> FDecoded;
};

struct TLatencyFigures {
  int Phrases = 0, Heard = 0, Spoken = 0;
  std::vector<double> ToStart, ToVerdict;  // ms after the phrase's end
  std::map<QString, std::vector<double>> ToStartByVoice;
  std::vector<double> DecodeMs;  // the verdict's two passes
  std::vector<double> Gaps;      // the main thread's timer gaps
  double LongestGapAt = 0;       // when the longest ended, seconds into the audio
  double LongestGapRanMs = 0;    // how much of it the main thread ran
  QStringList LongGaps;          // each gap of 20 ms or more, after which phrase's end
  QStringList Misses;
};

// Plays ARecording to the engine with APhrases phrases and pairs each
// phrase with the first start of its macro after its end (and the decoder's
// verdict on it, the first after its end).
std::optional<TLatencyFigures> Listen(TQtMainThread& AMainThread, const TRecording& ARecording, const QString& APath,
                                      int APhrases) {
  WriteVoiceWav(APath, ARecording.Audio);
  TVoiceRig rig(AMainThread, APath, APhrases, false);
  if (const QString problem = rig.Problem(); !problem.isEmpty()) {
    std::printf("  cannot measure: %s\n", qPrintable(problem));
    return std::nullopt;
  }
  TStallWatch watch;
  const auto ends = rig.Source->Opened + std::chrono::milliseconds(int(ARecording.Seconds() * 1000) + 1500);
  while (TClock::now() < ends) RunLoopFor(std::chrono::milliseconds(100));
  TLatencyFigures figures;
  figures.Phrases = rig.Phrases;
  figures.Spoken = int(ARecording.Phrases.size());
  figures.Gaps = watch.Gaps;
  figures.LongestGapAt = MsBetween(rig.Source->Opened, watch.LongestEnded) / 1000;
  figures.LongestGapRanMs = watch.LongestRanMs;
  for (const auto& [ended, gap, ran] : watch.LongGaps) {
    const double at = MsBetween(rig.Source->Opened, ended) / 1000 - gap / 1000;
    QString after = QStringLiteral("before the first phrase's end");
    for (const TRecording::TPhrase& phrase : ARecording.Phrases)
      if (phrase.EndSeconds <= at)
        after = QStringLiteral("%1 ms after a phrase's end").arg(1000 * (at - phrase.EndSeconds), 0, 'f', 0);
    figures.LongGaps << QStringLiteral("%1 ms from %2 s (%3), the main thread ran %4 ms of it")
                            .arg(gap, 0, 'f', 1)
                            .arg(at, 0, 'f', 2)
                            .arg(after)
                            .arg(ran, 0, 'f', 1);
  }
  const std::vector<TVoiceRig::TDecoded> decoded = rig.Decoded();
  std::size_t started = 0, verdict = 0;
  for (std::size_t i = 0; i < ARecording.Phrases.size(); ++i) {
    const TRecording::TPhrase& phrase = ARecording.Phrases[i];
    const auto end = rig.Source->Opened + std::chrono::microseconds(std::int64_t(phrase.EndSeconds * 1e6));
    const auto next =
        i + 1 < ARecording.Phrases.size()
            ? rig.Source->Opened + std::chrono::microseconds(std::int64_t(ARecording.Phrases[i + 1].EndSeconds * 1e6))
            : TClock::time_point::max();
    // What the decoder heard since the previous phrase's end; the last verdict after this one's.
    QStringList heard;
    double lastVerdict = -1, decodeMs = 0;
    for (; verdict < decoded.size() && decoded[verdict].At < next; ++verdict) {
      const TSphinxUtterance& utterance = decoded[verdict].Utterance;
      heard << QStringLiteral("%1 %2")
                   .arg(utterance.Heard.isEmpty() ? QStringLiteral("(nothing)") : utterance.Heard)
                   .arg(utterance.Confidence);
      if (decoded[verdict].At >= end) {
        lastVerdict = MsBetween(end, decoded[verdict].At);
        decodeMs = utterance.DecodeMs;
      }
    }
    while (started < rig.Started.size() && rig.Started[started].first < end) ++started;
    if (started < rig.Started.size() && rig.Started[started].first < next &&
        rig.Started[started].second == phrase.Macro) {
      figures.ToStart.push_back(MsBetween(end, rig.Started[started].first));
      figures.ToStartByVoice[phrase.Voice].push_back(figures.ToStart.back());
      if (lastVerdict >= 0) {
        figures.ToVerdict.push_back(lastVerdict);
        figures.DecodeMs.push_back(decodeMs);
      }
      ++figures.Heard;
      ++started;
    } else {
      figures.Misses << QStringLiteral("\"%1\" heard as [%2]").arg(phrase.Text, heard.join(QStringLiteral(", ")));
    }
  }
  return figures;
}

void PrintGaps(const TLatencyFigures& A) {
  std::printf("    main thread, 1 ms timer: %zu ticks, gap p50 %.2f ms, p99 %.2f ms, longest %.1f ms", A.Gaps.size(),
              Percentile(A.Gaps, 0.5), Percentile(A.Gaps, 0.99), Percentile(A.Gaps, 1.0));
  std::printf(" (ended %.1f s into the audio; the main thread ran %.1f ms of it)\n", A.LongestGapAt, A.LongestGapRanMs);
}

void PrintLatency(const char* ATitle, const TLatencyFigures& A) {
  std::printf("  %s, %d phrases: %d of %d started their macro\n", ATitle, A.Phrases, A.Heard, A.Spoken);
  if (!A.ToStart.empty()) {
    std::printf("    phrase end -> macro start: p50 %.0f ms, p99 %.0f ms, worst %.0f ms\n", Percentile(A.ToStart, 0.5),
                Percentile(A.ToStart, 0.99), Percentile(A.ToStart, 1.0));
    std::printf(
        "    of which the decoder's verdict p50 %.0f ms, p99 %.0f ms, its two passes p50 %.0f ms, p99 %.0f ms\n",
        Percentile(A.ToVerdict, 0.5), Percentile(A.ToVerdict, 0.99), Percentile(A.DecodeMs, 0.5),
        Percentile(A.DecodeMs, 0.99));
  }
  for (const auto& [voice, latencies] : A.ToStartByVoice)
    std::printf("    voice %s: %zu started, p50 %.0f ms, p99 %.0f ms\n", qPrintable(voice), latencies.size(),
                Percentile(latencies, 0.5), Percentile(latencies, 0.99));
  for (const QString& miss : A.Misses) std::printf("    missed: %s\n", qPrintable(miss));
  PrintGaps(A);
}

// The two phrases in both voices, ARepeats times each, a second apart.
std::optional<TRecording> Commands(int ARepeats, const QString& AFolder) {
  TRecording recording;
  AppendSilence(recording.Audio, 1000);
  for (int i = 0; i < ARepeats; ++i)
    for (const char* voice : {"awb", "rms"})
      if (!recording.Add({QStringLiteral("landing gear down")}, voice, QStringLiteral("Gear"), 0, 1000, AFolder) ||
          !recording.Add({QStringLiteral("flaps up")}, voice, QStringLiteral("Flaps"), 0, 1000, AFolder))
        return std::nullopt;
  return recording;
}

int BenchLatency(TQtMainThread& AMainThread, int ARepeats, const QString& AFolder) {
  const auto commands = Commands(ARepeats, AFolder);
  if (!commands) return 1;
  std::printf("latency: %zu phrases in %.0f s of audio, paced in real time\n", commands->Phrases.size(),
              commands->Seconds());
  for (int phrases : {15, 1000}) {
    const auto figures = Listen(AMainThread, *commands, AFolder + "/latency.wav", phrases);
    if (!figures) return 1;
    PrintLatency("commands", *figures);
  }
  TRecording paused;
  AppendSilence(paused.Audio, 1000);
  for (int i = 0; i < 3; ++i)
    for (const char* voice : {"awb", "rms"})
      if (!paused.Add({QStringLiteral("landing"), QStringLiteral("gear down")}, voice, QStringLiteral("Gear"), 300,
                      1500, AFolder))
        return 1;
  const auto figures = Listen(AMainThread, paused, AFolder + "/paused.wav", 15);
  if (!figures) return 1;
  PrintLatency("\"landing\", 300 ms of silence, \"gear down\"", *figures);
  return 0;
}

int BenchStall(TQtMainThread& AMainThread, int ARepeats, const QString& AFolder) {
  const auto commands = Commands(ARepeats, AFolder);
  if (!commands) return 1;
  const auto figures = Listen(AMainThread, *commands, AFolder + "/stall.wav", 1000);
  if (!figures) return 1;
  std::printf("stall: %d utterances decoded with %d phrases (%d started their macro)\n", figures->Spoken,
              figures->Phrases, figures->Heard);
  PrintGaps(*figures);
  for (const QString& gap : figures->LongGaps) std::printf("    gap of %s\n", qPrintable(gap));
  return 0;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int BenchIdle(TQtMainThread& AMainThread, const QString& AFolder) {
  constexpr int Seconds = 20;
  std::vector<std::int16_t> silence, noise;
  AppendSilence(silence, (Seconds + 5) * 1000);
  AppendNoise(noise, (Seconds + 5) * 1000, 57);  // uniform: RMS 33, -60 dBFS
  const QString silencePath = AFolder + "/silence.wav", noisePath = AFolder + "/noise.wav";
  WriteVoiceWav(silencePath, silence);
  WriteVoiceWav(noisePath, noise);
  std::printf("idle: listening with 15 phrases for %d s, the process's CPU time over the wall time\n", Seconds);
  for (bool window : {false, true})
    for (const QString& path : {silencePath, noisePath}) {
      TVoiceRig rig(AMainThread, path, 15, window);
      if (const QString problem = rig.Problem(); !problem.isEmpty()) {
        std::printf("  cannot measure: %s\n", qPrintable(problem));
        return 1;
      }
      RunLoopFor(std::chrono::milliseconds(1000));  // start-up settles
      const double cpuBefore = ProcessCpuSeconds();
      const auto wallBefore = TClock::now();
      RunLoopFor(std::chrono::seconds(Seconds));
      const double cpu = ProcessCpuSeconds() - cpuBefore;
      const double wall = MsBetween(wallBefore, TClock::now()) / 1000;
      std::printf("  %-8s %-21s %.2f s CPU in %.1f s: %.2f %% of one core%s\n", window ? "window" : "headless",
                  path == silencePath ? "digital silence" : "noise at -60 dBFS", cpu, wall, 100 * cpu / wall,
                  rig.Recognizer->Listening() ? "" : " (stopped listening early)");
    }
  return 0;
}

int BenchRebuild(const QString& AFolder) {
  std::vector<std::int16_t> silence;
  AppendSilence(silence, 120 * 1000);
  const QString path = AFolder + "/rebuild.wav";
  WriteVoiceWav(path, silence);
  TSphinxRecognizer recognizer;
  std::mutex lock;
  std::condition_variable applied;
  int builds = 0;
  double buildMs = 0;
  TClock::time_point appliedAt;
  recognizer.SetGrammarObserver([&](int, double AMs) {
    const std::lock_guard guard(lock);
    ++builds;
    buildMs = AMs;
    appliedAt = TClock::now();
    applied.notify_all();
  });
  recognizer.SetPhrases(PhraseList(15), -1);
  TManualMainThread mainThread;
  TWavAudioSource source(path, TWavAudioSource::TPacing::wpRealTime);
  if (!recognizer.Start(source, QFileInfo(path).fileName(), mainThread, {})) return 1;
  const auto waitFor = [&](int ABuilds) {
    std::unique_lock guard(lock);
    return applied.wait_for(guard, std::chrono::seconds(30), [&] { return builds >= ABuilds; });
  };
  if (!waitFor(1)) return 1;
  // The audio queued while the decoder started is worked off by then: a chunk comes every 20 ms.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::printf("rebuild: a new phrase list while listening to paced silence, 10 times each\n");
  for (int count : {10, 100, 1000}) {
    std::vector<double> total, build;
    for (int i = 0; i < 10; ++i) {
      // Somewhere else in the 20 ms between chunks each time: a new list waits for the next one.
      std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * i % 20));
      const int before = builds;
      const auto start = TClock::now();
      recognizer.SetPhrases(PhraseList(count), -1);
      if (!waitFor(before + 1)) {
        std::printf("  %d phrases: never applied\n", count);
        return 1;
      }
      const std::lock_guard guard(lock);
      total.push_back(MsBetween(start, appliedAt));
      build.push_back(buildMs);
    }
    std::printf("  %4d phrases: in use after p50 %.1f ms, worst %.1f ms; the build alone p50 %.1f ms, worst %.1f ms\n",
                count, Percentile(total, 0.5), *std::max_element(total.begin(), total.end()), Percentile(build, 0.5),
                *std::max_element(build.begin(), build.end()));
  }
  recognizer.Stop();
  return 0;
}

int BenchDecode(const QString& AFolder) {
  std::vector<std::int16_t> audio;
  AppendSilence(audio, 500);
  for (const char* phrase : {"landing gear down", "what time is it", "flaps up", "please pass the salt"}) {
    QString whyNot;
    const auto spoken = SpeakPhrase(phrase, "rms", AFolder, whyNot);
    if (!spoken) {
      std::printf("flite failed: %s\n", qPrintable(whyNot));
      return 1;
    }
    audio.insert(audio.end(), spoken->begin(), spoken->end());
    AppendSilence(audio, 1000);
  }
  const QString path = AFolder + "/bench.wav";
  WriteVoiceWav(path, audio);
  std::printf("decode: %.1f s of audio, 4 utterances (2 in the list)\n", double(audio.size()) / VoiceSampleRate);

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
    const auto start = TClock::now();
    if (!recognizer.Start(source, "bench.wav", mainThread, {})) return 1;
    while (recognizer.Listening()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double wholeMs = MsBetween(start, TClock::now());
    recognizer.Stop();
    std::printf("%4d phrases: whole run %.0f ms (start-up and live endpointing included)\n", count, wholeMs);
    for (const TSphinxUtterance& u : utterances)
      std::printf("  %-22s %5.2f s  decode %6.1f ms  score %6.2f  confidence %3d\n",
                  qPrintable(u.Heard.isEmpty() ? QStringLiteral("(nothing)") : u.Heard), u.Frames / 100.0, u.DecodeMs,
                  u.MinScore, u.Confidence);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QString only;
  int repeats = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = QString::fromLatin1(argv[++i]);
    } else if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc) {
      repeats = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_voice [--only decode|latency|idle|rebuild|stall] [--repeats N]\n");
      return 2;
    }
  }
  if (repeats < 1 || !(only.isEmpty() || QStringList{"decode", "latency", "idle", "rebuild", "stall"}.contains(only))) {
    std::fprintf(stderr, "bench_voice: bad option value\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a file
  bench::PrepareWindowRun();
  QApplication application(argc, argv);
  if (TSphinxRecognizer().Languages().empty() || !SpeechToolsMissing().isEmpty()) {
    std::printf("skipped: needs pocketsphinx-en-us, flite and sox\n");
    return 0;
  }
  QTemporaryDir dir;
  TQtMainThread mainThread(&application);
  const auto wanted = [&](const char* APart) { return only.isEmpty() || only == QLatin1String(APart); };
  int status = 0;
  if (wanted("decode")) status |= BenchDecode(dir.path());
  if (wanted("rebuild")) status |= BenchRebuild(dir.path());
  if (wanted("latency")) status |= BenchLatency(mainThread, repeats, dir.path());
  if (wanted("stall")) status |= BenchStall(mainThread, repeats, dir.path());
  if (wanted("idle")) status |= BenchIdle(mainThread, dir.path());
  std::fflush(stdout);
  return status;
}
