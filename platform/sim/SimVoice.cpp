/*
 * Implements a simulated audio source and speech recogniser for tests. The source holds one open
 * input and its sink under a lock; Feed and Fail deliver to that sink, and Fail also closes the
 * input. The recogniser opens the source in Start with an error callback that ends listening, and
 * posts every report to the main thread it was given. A generation counter, raised by each Stop,
 * lets a posted report check on the main thread that no Stop came after it was queued.
 */
#include "platform/sim/SimVoice.h"

#include "platform/MainThread.h"

TResult<void> TSimAudioSource::Open(const QString& AInput, TAudioSink ASink) {
  // Any open input is closed first, so opening an unknown input leaves nothing open.
  Close();
  const int at = FindAudioInput(FInputs, AInput);
  if (at < 0) return TError{TErrorCode::ecNotFound, QStringLiteral("Microphone %1 not found.").arg(AInput)};
  const std::lock_guard lock(FLock);
  FOpen = true;
  FOpenInput = FInputs[at];
  FSink = std::move(ASink);
  return {};
}

void TSimAudioSource::Close() {
  const std::lock_guard lock(FLock);
  FOpen = false;
  FOpenInput.clear();
  FSink = {};
}

bool TSimAudioSource::Feed(std::span<const std::int16_t> ASamples) {
  const std::lock_guard lock(FLock);
  if (!FOpen) return false;
  // The sink runs with this lock held, so it must not call back into this source.
  if (FSink.OnSamples) FSink.OnSamples(ASamples);
  return true;
}

bool TSimAudioSource::Fail(const TError& AError) {
  const std::lock_guard lock(FLock);
  if (!FOpen) return false;
  if (FSink.OnError) FSink.OnError(AError);
  // Closed after the sink has heard the error; later Feed and Fail calls return false.
  FOpen = false;
  FSink = {};
  return true;
}

bool TSimAudioSource::IsOpen() const {
  const std::lock_guard lock(FLock);
  return FOpen;
}

QString TSimAudioSource::OpenInput() const {
  const std::lock_guard lock(FLock);
  return FOpenInput;
}

void TSimVoiceRecognizer::SetPhrases(const QStringList& APhrases, int ALanguage) {
  const std::lock_guard lock(FLock);
  FPhrases = APhrases;
  FLanguage = ALanguage;
  // Before Start there is no main thread and the grammar is only built in Start; while listening
  // it is rebuilt at once.
  if (FMainThread) ApplyPhrases();
}

void TSimVoiceRecognizer::ApplyPhrases() {
  // A word in UnknownWords counts as outside the dictionary when the grammar checks each phrase.
  FGrammar = TVoiceGrammar(FPhrases, [this](const QString& AWord) { return !UnknownWords.contains(AWord); });
  // A grammar problem reaches the error callback through the main thread, not from this call.
  if (!FGrammar.Problem().isEmpty() && FSink.OnError)
    FMainThread->Post([onError = FSink.OnError, problem = FGrammar.Problem()] { onError(problem); });
}

void TSimVoiceRecognizer::SetRejectionThreshold(int AValue) {
  const std::lock_guard lock(FLock);
  FThreshold = AValue;
}

int TSimVoiceRecognizer::RejectionThreshold() const {
  const std::lock_guard lock(FLock);
  return FThreshold;
}

TResult<void> TSimVoiceRecognizer::Start(IAudioSource& ASource, const QString& AInput, IMainThread& AMainThread,
                                         TVoiceSink ASink) {
  Stop();
  // An injected error fails after the previous session has stopped and before the source is
  // opened.
  if (StartError) return *StartError;
  // A failing input ends listening, reported like a real recogniser reports it.
  TAudioSink audio;
  audio.OnError = [this](const TError& AError) { InputFailed(AError); };
  // When the input cannot be opened its error is returned and the recogniser stays stopped.
  if (auto opened = ASource.Open(AInput, std::move(audio)); !opened) return opened.Error();
  const std::lock_guard lock(FLock);
  FSource = &ASource;
  FMainThread = &AMainThread;
  FSink = std::move(ASink);
  // Called with the lock held, as ApplyPhrases requires; phrases set before Start are used now.
  ApplyPhrases();
  return {};
}

void TSimVoiceRecognizer::Stop() {
  IAudioSource* source = nullptr;
  {
    const std::lock_guard lock(FLock);
    source = std::exchange(FSource, nullptr);
    FMainThread = nullptr;
    FSink = {};
    // Reports this session already posted now fail their SameSession check and are dropped.
    ++FGeneration;
  }
  // Closed after the lock is released, so this lock and the source's are never held at once.
  if (source) source->Close();
}

void TSimVoiceRecognizer::InputFailed(const TError& AError) {
  const std::lock_guard lock(FLock);
  if (!FMainThread) return;
  // Clearing the main thread ends listening: Hear and Level are then ignored and Listening returns
  // false.
  IMainThread* mainThread = std::exchange(FMainThread, nullptr);
  if (FSink.OnError)
    mainThread->Post([this, onError = FSink.OnError, message = AError.Message, generation = FGeneration] {
      if (SameSession(generation)) onError(message);
    });
}

bool TSimVoiceRecognizer::SameSession(int AGeneration) const {
  const std::lock_guard lock(FLock);
  return AGeneration == FGeneration;
}

bool TSimVoiceRecognizer::Listening() const {
  const std::lock_guard lock(FLock);
  return FMainThread != nullptr;
}

int TSimVoiceRecognizer::Language() const {
  const std::lock_guard lock(FLock);
  for (const TVoiceLanguage& language : FLanguages)
    if (language.ID == FLanguage) return FLanguage;
  // A language that is not offered falls back to the first one offered, or -1 when none is; with
  // FLanguage -1 this gives 1033.
  return FLanguages.empty() ? -1 : FLanguages.front().ID;
}

void TSimVoiceRecognizer::Hear(const QString& AText, int AConfidence) {
  const std::lock_guard lock(FLock);
  if (!FMainThread) return;
  const auto entry = FGrammar.Match(AText);
  // A confidence equal to the threshold counts as recognised; below it, the rejected callback
  // reports instead.
  const auto& report = AConfidence >= FThreshold ? FSink.OnRecognition : FSink.OnRejected;
  // Text outside the grammar, or no callback for the chosen outcome, reports nothing.
  if (!entry || !report) return;
  TVoiceRecognition recognition{entry->Index, FPhrases[entry->Index], AConfidence};
  // A Stop before the main thread runs this drops it, as a real recogniser's
  // would be; a lost input does not: it was heard before the loss.
  FMainThread->Post([this, report, recognition, generation = FGeneration] {
    if (SameSession(generation)) report(recognition);
  });
}

void TSimVoiceRecognizer::Level(int AValue) {
  const std::lock_guard lock(FLock);
  // Levels carry no generation check, so a level queued before a Stop still reaches the old
  // callback.
  if (FMainThread && FSink.OnAudioLevel) FMainThread->Post([onLevel = FSink.OnAudioLevel, AValue] { onLevel(AValue); });
}
