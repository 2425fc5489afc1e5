#include "platform/linux/SphinxRecognizer.h"

#include "platform/MainThread.h"
#include "platform/VoiceGrammar.h"

#include <pocketsphinx.h>
#include <sphinxbase/fsg_model.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

const char* const PhoneSearch = "phones";
const char* const GrammarSearch = "cmd";

// The phones of the US English model; each becomes a one-phone word of the
// free loop the grammar's words are compared with.
const char* const Phones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D", "DH", "EH", "ER", "EY",
                              "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M", "N",  "NG", "OW", "OY",
                              "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V", "W",  "Y",  "Z",  "ZH"};

const TVoiceLanguage ModelLanguage{1033, QStringLiteral("English (United States)")};

// The files the decoder cannot start without; the first one missing, or empty.
QString MissingModelFile(const QString& AFolder) {
  const QString hmm = AFolder + QStringLiteral("/en-us/");
  for (const QString& path : {hmm + "mdef", hmm + "means", hmm + "variances", hmm + "transition_matrices",
                              hmm + "feat.params", hmm + "noisedict", AFolder + "/cmudict-en-us.dict"})
    if (!QFileInfo(path).isFile()) return path;
  return {};
}

constexpr int PreRollSamples = VoiceSampleRate / 2;
constexpr std::size_t MaxUtteranceSamples = std::size_t(TSphinxRecognizer::MaxUtteranceSeconds) * VoiceSampleRate;
// Audio waiting for the decoder; a source faster than real time (a file) waits for room.
constexpr std::size_t MaxQueuedSamples = std::size_t(5) * VoiceSampleRate;
constexpr int LevelEverySamples = VoiceSampleRate / 10;

struct TSegment {
  QString Word;
  int First = 0, Last = 0;  // frames, inclusive
  double Score = 0;         // acoustic, ln units
};

}  // namespace

QString DefaultSphinxModelFolder() { return QStringLiteral("/usr/share/pocketsphinx/model/en-us"); }

class TSphinxRecognizer::TSession {
 public:
  TSession(QString AModelFolder, QStringList APhrases, int AThreshold, IMainThread& AMainThread, TVoiceSink ASink,
           std::function<void(const TSphinxUtterance&)> AObserver, std::function<void(int, double)> AGrammarObserver)
      : FModelFolder(std::move(AModelFolder)),
        FPending(std::move(APhrases)),
        FThreshold(AThreshold),
        FMainThread(AMainThread),
        FSink(std::move(ASink)),
        FObserver(std::move(AObserver)),
        FGrammarObserver(std::move(AGrammarObserver)) {}

  // The source's thread.
  TAudioSink AudioSink() {
    return {[this](std::span<const std::int16_t> A) { Push({std::vector<std::int16_t>(A.begin(), A.end())}); },
            [this](const TError& A) {
              Push({{}, TItem::ikError, A.Message});
            },
            [this] {
              Push({{}, TItem::ikEnd});
            }};
  }
  void StartThread() {
    FThread = std::jthread([this](std::stop_token AStop) { Run(AStop); });
  }
  // Main thread: nothing is pushed, decoded or delivered any more.
  void Stop() {
    FAlive->store(false);
    {
      const std::lock_guard lock(FLock);
      FStopping = true;
    }
    FChanged.notify_all();
  }
  void Join() {
    if (FThread.joinable()) {
      FThread.request_stop();
      FThread.join();
    }
  }
  void SetPhrases(QStringList APhrases) {
    const std::lock_guard lock(FLock);
    FPending = std::move(APhrases);
  }
  void SetThreshold(int AValue) { FThreshold.store(AValue); }
  bool Running() const { return FRunning.load(); }

 private:
  struct TItem {
    enum TKind { ikSamples, ikError, ikEnd };
    std::vector<std::int16_t> Samples;
    TKind Kind = ikSamples;
    QString Message;
  };

  void Push(TItem AItem) {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FStopping || FQueuedSamples < MaxQueuedSamples; });
    if (FStopping) return;
    FQueuedSamples += AItem.Samples.size();
    FQueue.push_back(std::move(AItem));
    FChanged.notify_all();
  }
  std::optional<TItem> Pop(const std::stop_token& AStop) {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, AStop, [&] { return FStopping || !FQueue.empty(); });
    if (FStopping || AStop.stop_requested()) return std::nullopt;
    TItem item = std::move(FQueue.front());
    FQueue.pop_front();
    FQueuedSamples -= item.Samples.size();
    FChanged.notify_all();
    return item;
  }
  // Runs ATask on the main thread unless the session was stopped by then.
  void Post(std::function<void()> ATask) {
    FMainThread.Post([alive = FAlive, task = std::move(ATask)] {
      if (alive->load()) task();
    });
  }
  void PostError(const QString& AMessage) {
    if (FSink.OnError) Post([onError = FSink.OnError, AMessage] { onError(AMessage); });
  }

  void Run(std::stop_token AStop);
  // The decoder thread's last step: later audio is dropped instead of
  // queueing until the source waits for room that never comes.
  void Finish() {
    {
      const std::lock_guard lock(FLock);
      FStopping = true;
      FQueue.clear();
    }
    FChanged.notify_all();
    FRunning = false;
  }
  bool InitDecoder();
  void ApplyPhrases();
  void BuildGrammar();
  std::vector<TSegment> Pass(const char* ASearch, const std::vector<std::int16_t>& AAudio, QString* AHyp);
  void Decode(const std::vector<std::int16_t>& AAudio);
  void Level(std::span<const std::int16_t> ASamples);
  // Ends the live utterance, decodes AUtterance when given, takes up a new
  // phrase list and listens for the next utterance.
  void Restart(const std::vector<std::int16_t>* AUtterance = nullptr) {
    ps_end_utt(FDecoder);
    FLiveSamples = 0;
    if (AUtterance) Decode(*AUtterance);
    ApplyPhrases();
    ps_set_search(FDecoder, PhoneSearch);
    ps_start_utt(FDecoder);
  }

  const QString FModelFolder;
  std::mutex FLock;  // the queue and the pending phrase list
  std::condition_variable_any FChanged;
  std::deque<TItem> FQueue;
  std::size_t FQueuedSamples = 0;
  bool FStopping = false;
  std::optional<QStringList> FPending;
  std::atomic<int> FThreshold;
  std::atomic<bool> FRunning{true};
  // Cut on Stop: whatever the thread posted and the main thread has not run yet is dropped.
  std::shared_ptr<std::atomic<bool>> FAlive = std::make_shared<std::atomic<bool>>(true);
  IMainThread& FMainThread;
  const TVoiceSink FSink;
  const std::function<void(const TSphinxUtterance&)> FObserver;
  const std::function<void(int, double)> FGrammarObserver;

  // The decoder thread's own.
  ps_decoder_t* FDecoder = nullptr;
  QStringList FPhrases;
  TVoiceGrammar FGrammar;
  bool FHasGrammar = false;
  std::size_t FLiveSamples = 0;  // fed into the decoder's current utterance
  int FLevelCount = 0;
  double FLevelSum = 0;
  std::jthread FThread;  // last: it stops before the state it uses goes
};

bool TSphinxRecognizer::TSession::InitDecoder() {
  const QByteArray hmm = QFile::encodeName(FModelFolder + QStringLiteral("/en-us"));
  const QByteArray dict = QFile::encodeName(FModelFolder + QStringLiteral("/cmudict-en-us.dict"));
  // A short wait for the end of speech (20 frames, 0.2 s, instead of 50)
  // keeps the answer quick; the decoder's own log goes nowhere.
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", dict.constData(),
                                 "-samprate", "16000", "-vad_postspeech", "20", "-logfn", "/dev/null", nullptr);
  if (!config) return false;
  FDecoder = ps_init(config);
  cmd_ln_free_r(config);
  if (!FDecoder) return false;

  // The free phone loop: any sequence of single-phone words.
  for (const char* phone : Phones)
    ps_add_word(FDecoder, ("ph_" + QByteArray(phone).toLower()).constData(), phone, FALSE);
  logmath_t* lmath = ps_get_logmath(FDecoder);
  const float lw = cmd_ln_float32_r(ps_get_config(FDecoder), "-lw");
  fsg_model_t* loop = fsg_model_init(PhoneSearch, lmath, lw, 2);
  loop->start_state = 0;
  loop->final_state = 1;
  const int logp = static_cast<int>(logmath_log(lmath, 1.0 / std::size(Phones)) * lw);
  for (const char* phone : Phones)
    fsg_model_trans_add(loop, 0, 1, logp, fsg_model_word_add(loop, ("ph_" + QByteArray(phone).toLower()).constData()));
  fsg_model_null_trans_add(loop, 1, 0, 0);
  const int set = ps_set_fsg(FDecoder, PhoneSearch, loop);
  fsg_model_free(loop);  // the search keeps its own reference
  return set >= 0 && ps_set_search(FDecoder, PhoneSearch) >= 0;
}

// Between utterances only: the decoder is not in one.
void TSphinxRecognizer::TSession::ApplyPhrases() {
  std::optional<QStringList> pending;
  {
    const std::lock_guard lock(FLock);
    pending.swap(FPending);
  }
  if (!pending) return;
  FPhrases = *pending;
  const auto start = std::chrono::steady_clock::now();
  BuildGrammar();
  if (FGrammarObserver)
    FGrammarObserver(int(FPhrases.size()),
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// FPhrases as the decoder's grammar search; none when no phrase is usable.
void TSphinxRecognizer::TSession::BuildGrammar() {
  FGrammar = TVoiceGrammar(FPhrases, [this](const QString& AWord) {
    char* phones = ps_lookup_word(FDecoder, AWord.toUtf8().constData());
    std::free(phones);
    return phones != nullptr && !AWord.startsWith(QStringLiteral("ph_"));
  });
  if (!FGrammar.Problem().isEmpty()) PostError(FGrammar.Problem());
  FHasGrammar = !FGrammar.Entries().empty();
  if (!FHasGrammar) return;

  // One path of words per phrase from the start state to the final state 1.
  int states = 2;
  for (const TVoiceGrammarEntry& entry : FGrammar.Entries()) states += int(entry.Words.size()) - 1;
  logmath_t* lmath = ps_get_logmath(FDecoder);
  const float lw = cmd_ln_float32_r(ps_get_config(FDecoder), "-lw");
  fsg_model_t* fsg = fsg_model_init(GrammarSearch, lmath, lw, states);
  fsg->start_state = 0;
  fsg->final_state = 1;
  const int choose = static_cast<int>(logmath_log(lmath, 1.0 / double(FGrammar.Entries().size())) * lw);
  int next = 2;
  for (const TVoiceGrammarEntry& entry : FGrammar.Entries()) {
    int from = 0;
    for (int i = 0; i < entry.Words.size(); ++i) {
      const int to = i + 1 == entry.Words.size() ? 1 : next++;
      fsg_model_trans_add(fsg, from, to, i == 0 ? choose : 0,
                          fsg_model_word_add(fsg, entry.Words[i].toUtf8().constData()));
      from = to;
    }
  }
  // Replacing the search of the same name frees the old one.
  if (ps_set_fsg(FDecoder, GrammarSearch, fsg) < 0) {
    FHasGrammar = false;
    PostError(QStringLiteral("PocketSphinx: the phrase grammar could not be built."));
  }
  fsg_model_free(fsg);
}

// Decodes AAudio in one call with ASearch; its words with their frames and scores.
std::vector<TSegment> TSphinxRecognizer::TSession::Pass(const char* ASearch, const std::vector<std::int16_t>& AAudio,
                                                        QString* AHyp) {
  std::vector<TSegment> segments;
  if (ps_set_search(FDecoder, ASearch) < 0 || ps_start_utt(FDecoder) < 0) return segments;
  ps_process_raw(FDecoder, AAudio.data(), AAudio.size(), FALSE, TRUE);
  ps_end_utt(FDecoder);
  if (AHyp) {
    const char* hyp = ps_get_hyp(FDecoder, nullptr);
    *AHyp = hyp ? QString::fromUtf8(hyp) : QString();
  }
  // Acoustic scores come scaled down by 2^10 from the decoder's log base.
  const double ln = std::log(logmath_get_base(ps_get_logmath(FDecoder))) * 1024;
  for (ps_seg_t* seg = ps_seg_iter(FDecoder); seg; seg = ps_seg_next(seg)) {
    const char* word = ps_seg_word(seg);
    if (!word) continue;  // a null transition of the phone loop: no frames of its own
    TSegment segment;
    segment.Word = QString::fromUtf8(word);
    ps_seg_frames(seg, &segment.First, &segment.Last);
    int32 ascr = 0, lscr = 0, lback = 0;
    ps_seg_prob(seg, &ascr, &lscr, &lback);
    segment.Score = ascr * ln;
    segments.push_back(segment);
  }
  return segments;
}

void TSphinxRecognizer::TSession::Decode(const std::vector<std::int16_t>& AAudio) {
  TSphinxUtterance utterance;
  utterance.Frames = int(AAudio.size() / (VoiceSampleRate / 100));
  const auto start = std::chrono::steady_clock::now();
  std::vector<TSegment> segments;
  if (FHasGrammar) segments = Pass(GrammarSearch, AAudio, &utterance.Heard);
  // Silence and noise segments count too: speech that the grammar cannot
  // take ends up in them, and fits them far worse than the phones do.
  const bool heardWords = std::any_of(segments.begin(), segments.end(), [](const TSegment& A) {
    return !A.Word.startsWith('<') && !A.Word.startsWith('[') && !A.Word.startsWith('+');
  });
  std::erase_if(segments, [](const TSegment& A) { return A.Word == "<s>" || A.Word == "</s>" || A.Last < A.First; });
  std::optional<TVoiceGrammarEntry> entry;
  if (heardWords) {
    // The decoder spells alternative pronunciations "word(2)".
    static const QRegularExpression alternative(QStringLiteral("\\(\\d+\\)"));
    entry = FGrammar.Match(QString(utterance.Heard).remove(alternative));
    const std::vector<TSegment> phones = Pass(PhoneSearch, AAudio, nullptr);
    double lowest = 0;
    bool first = true;
    for (const TSegment& segment : segments) {
      // The loop's score over the same frames: each phone counts with the share of its frames inside.
      double loop = 0;
      for (const TSegment& phone : phones) {
        const int overlap = std::min(segment.Last, phone.Last) - std::max(segment.First, phone.First) + 1;
        if (overlap > 0) loop += phone.Score * overlap / (phone.Last - phone.First + 1);
      }
      const double perFrame = (segment.Score - loop) / (segment.Last - segment.First + 1);
      if (first || perFrame < lowest) lowest = perFrame;
      first = false;
    }
    utterance.MinScore = lowest;
    utterance.Confidence = VoiceConfidence(lowest);
  }
  utterance.DecodeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (entry) {
    utterance.PhraseIndex = entry->Index;
    utterance.Reported = utterance.Confidence >= FThreshold.load();
    const auto& report = utterance.Reported ? FSink.OnRecognition : FSink.OnRejected;
    if (report)
      Post([report, recognition = TVoiceRecognition{entry->Index, FPhrases[entry->Index], utterance.Confidence}] {
        report(recognition);
      });
  }
  if (FObserver) FObserver(utterance);
}

void TSphinxRecognizer::TSession::Level(std::span<const std::int16_t> ASamples) {
  if (!FSink.OnAudioLevel) return;
  for (std::int16_t sample : ASamples) FLevelSum += double(sample) * sample;
  FLevelCount += int(ASamples.size());
  if (FLevelCount < LevelEverySamples) return;
  // Quiet (-60 dB full scale and below) is 0, full scale 100.
  const double rms = std::sqrt(FLevelSum / FLevelCount) / 32768.0;
  const double decibels = 20.0 * std::log10(std::max(rms, 1e-6));
  const int level = std::clamp(int(std::lround((decibels + 60.0) * 100.0 / 60.0)), 0, 100);
  FLevelSum = 0;
  FLevelCount = 0;
  Post([onLevel = FSink.OnAudioLevel, level] { onLevel(level); });
}

void TSphinxRecognizer::TSession::Run(std::stop_token AStop) {
  if (!InitDecoder()) {
    FRunning = false;
    PostError(QStringLiteral("PocketSphinx: the decoder could not start with the model in %1.").arg(FModelFolder));
    if (FDecoder) ps_free(FDecoder);
    Finish();
    return;
  }
  ApplyPhrases();
  ps_set_search(FDecoder, PhoneSearch);
  ps_start_utt(FDecoder);
  std::vector<std::int16_t> audio;  // the utterance so far, or the latest pre-roll before one
  bool inUtterance = false;
  // An utterance over the limit is dropped; its rest is skipped until the
  // speech ends (or, when it ended at the cut, after half a second of quiet).
  bool dropping = false;
  int quietSamples = 0;
  while (std::optional<TItem> item = Pop(AStop)) {
    if (item->Kind == TItem::ikError) {
      FRunning = false;  // before the report: whoever hears it sees that listening ended
      PostError(item->Message);
      break;
    }
    if (item->Kind == TItem::ikEnd) {
      if (inUtterance && !dropping) Restart(&audio);
      if (FSink.OnInputEnd) Post(FSink.OnInputEnd);
      break;
    }
    Level(item->Samples);
    FLiveSamples += item->Samples.size();
    ps_process_raw(FDecoder, item->Samples.data(), item->Samples.size(), FALSE, FALSE);
    const bool inSpeech = ps_get_in_speech(FDecoder);
    if (!dropping) audio.insert(audio.end(), item->Samples.begin(), item->Samples.end());
    quietSamples = inSpeech ? 0 : quietSamples + int(item->Samples.size());
    if (inSpeech && !inUtterance) inUtterance = true;
    if (inUtterance && !inSpeech) {
      Restart(dropping ? nullptr : &audio);
      audio.clear();
      inUtterance = dropping = false;
    } else if (inUtterance && (dropping ? FLiveSamples : audio.size()) > MaxUtteranceSamples + PreRollSamples) {
      // Dropped unheard; while the speech goes on, the decoder's own
      // utterance restarts every 10 s too, so that its memory stays bounded.
      dropping = true;
      audio.clear();
      audio.shrink_to_fit();
      inUtterance = false;
      Restart();
    } else if (!inUtterance) {
      if (dropping && quietSamples >= PreRollSamples) dropping = false;
      if (audio.size() > std::size_t(PreRollSamples)) audio.erase(audio.begin(), audio.end() - PreRollSamples);
      bool pending;
      {
        const std::lock_guard lock(FLock);
        pending = FPending.has_value();
      }
      if (pending) Restart();
    }
  }
  // The search frees what an utterance holds only when the utterance ends.
  ps_end_utt(FDecoder);
  ps_free(FDecoder);
  FDecoder = nullptr;
  Finish();
}

TSphinxRecognizer::TSphinxRecognizer(QString AModelFolder) : FModelFolder(std::move(AModelFolder)) {}

TSphinxRecognizer::~TSphinxRecognizer() { Stop(); }

std::vector<TVoiceLanguage> TSphinxRecognizer::Languages() const {
  if (!MissingModelFile(FModelFolder).isEmpty()) return {};
  return {ModelLanguage};
}

void TSphinxRecognizer::SetPhrases(const QStringList& APhrases, int /*ALanguage*/) {
  // One model is installed: every language (-1 and unknown IDs too) uses it.
  FPhrases = APhrases;
  if (FSession) FSession->SetPhrases(APhrases);
}

void TSphinxRecognizer::SetRejectionThreshold(int AValue) {
  FThreshold = AValue;
  if (FSession) FSession->SetThreshold(AValue);
}

int TSphinxRecognizer::RejectionThreshold() const { return FThreshold; }

void TSphinxRecognizer::SetUtteranceObserver(std::function<void(const TSphinxUtterance&)> AObserver) {
  FObserver = std::move(AObserver);
}

void TSphinxRecognizer::SetGrammarObserver(std::function<void(int, double)> AObserver) {
  FGrammarObserver = std::move(AObserver);
}

TResult<void> TSphinxRecognizer::Start(IAudioSource& ASource, const QString& AInput, IMainThread& AMainThread,
                                       TVoiceSink ASink) {
  Stop();
  if (const QString missing = MissingModelFile(FModelFolder); !missing.isEmpty())
    return TError{TErrorCode::ecNotFound,
                  QStringLiteral("PocketSphinx: model file %1 not found (install pocketsphinx-en-us).").arg(missing)};
  auto session = std::make_shared<TSession>(FModelFolder, FPhrases, FThreshold, AMainThread, std::move(ASink),
                                            FObserver, FGrammarObserver);
  if (auto opened = ASource.Open(AInput, session->AudioSink()); !opened) return opened.Error();
  session->StartThread();
  FSession = std::move(session);
  FSource = &ASource;
  return {};
}

void TSphinxRecognizer::Stop() {
  if (!FSession) return;
  // Cut the session first, so that a source waiting for room stops waiting;
  // then no sample can arrive once the source is closed.
  FSession->Stop();
  std::exchange(FSource, nullptr)->Close();
  FSession->Join();
  FSession.reset();
}

bool TSphinxRecognizer::Listening() const { return FSession && FSession->Running(); }
