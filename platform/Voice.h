#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class IMainThread;

// Speech input: where the audio comes from and the recogniser that turns it
// into phrases of a phrase list. The voice component above (input/) decides
// what a recognised phrase does.

// Every audio source delivers this one format: 16 kHz, mono, signed 16 bit.
inline constexpr int VoiceSampleRate = 16000;

// What an open audio source reports, on a thread of the source's own (never
// the main thread), one call at a time and in order.
struct TAudioSink {
  std::function<void(std::span<const std::int16_t> ASamples)> OnSamples;
  // The input failed or went away; nothing follows.
  std::function<void(const TError& AError)> OnError;
  // A finite input (a file) has delivered everything; nothing follows.
  std::function<void()> OnEnd;
};

// A microphone, or a stand-in for one. Open, Close and Inputs: main thread.
class IAudioSource {
 public:
  virtual ~IAudioSource() = default;
  // The descriptions of the inputs present, in the system's order.
  virtual QStringList Inputs() const = 0;
  // Opens the first input whose description matches AInput (trimmed, letter
  // case ignored; FindAudioInput) and starts delivering to ASink. One input
  // at a time: an open one is closed first. ecNotFound names the input.
  virtual TResult<void> Open(const QString& AInput, TAudioSink ASink) = 0;
  // Stops delivering: once it returns, no call of the sink runs or follows.
  // Not open is fine.
  virtual void Close() = 0;
};

// The position in AInputs of the first description equal to AInput, both
// trimmed and letter case ignored; -1 when there is none.
int FindAudioInput(const QStringList& AInputs, const QString& AInput);

// A language the recogniser has a model for.
struct TVoiceLanguage {
  int ID = 0;  // Windows-style language identifier: 1033 is English (United States)
  QString LocalizedName;
};
// The key of a language in a list: LocalizedName + " [" + ID + "]".
QString VoiceLanguageKey(const TVoiceLanguage& ALanguage);

// A phrase of the phrase list was heard.
struct TVoiceRecognition {
  int PhraseIndex = -1;  // its position in the phrase list
  QString Phrase;        // the list entry as given (not the decoder's spelling)
  int Confidence = 0;    // 0..100
};

// What the recogniser reports; every call runs on the main thread.
struct TVoiceSink {
  // Only recognitions whose confidence reaches the rejection threshold.
  std::function<void(const TVoiceRecognition& ARecognition)> OnRecognition;
  // A problem worth a log line: missing model, phrases left out, input lost.
  std::function<void(const QString& AMessage)> OnError;
  // The input level, 0..100, a few times a second while listening.
  std::function<void(int ALevel)> OnAudioLevel;
  // A finite input (a file) ended and everything heard in it has been
  // reported; listening has stopped.
  std::function<void()> OnInputEnd;
  // A phrase of the list heard with a confidence below the threshold.
  std::function<void(const TVoiceRecognition& ARecognition)> OnRejected;
};

inline constexpr int DefaultVoiceThreshold = 70;

// Recognises the phrases of a phrase list in the audio of one input. The
// decoding runs on a thread of its own, never on the main thread. All calls:
// main thread.
class IVoiceRecognizer {
 public:
  virtual ~IVoiceRecognizer() = default;
  // The languages whose models are installed; empty when none is.
  virtual std::vector<TVoiceLanguage> Languages() const = 0;
  // The phrases to listen for and the language (-1, or an ID not installed:
  // the first installed one). Before Start, or while listening: then it
  // applies from the next utterance on (one being heard ends with the old
  // list). Phrases the model cannot spell are left out and named through
  // OnError when the list takes effect.
  virtual void SetPhrases(const QStringList& APhrases, int ALanguage) = 0;
  // Recognitions below AValue (0..100) are dropped.
  virtual void SetRejectionThreshold(int AValue) = 0;
  virtual int RejectionThreshold() const = 0;
  // Opens AInput of ASource and listens; a listening recogniser is stopped
  // first. Fails (and nothing listens) when the model is missing, the decoder
  // cannot start or the input cannot be opened. ASource must outlive Stop.
  virtual TResult<void> Start(IAudioSource& ASource, const QString& AInput, IMainThread& AMainThread,
                              TVoiceSink ASink) = 0;
  // Stops listening and closes the input; not listening is fine. Nothing is
  // reported afterwards, not even what was already decoded.
  virtual void Stop() = 0;
  virtual bool Listening() const = 0;
};
