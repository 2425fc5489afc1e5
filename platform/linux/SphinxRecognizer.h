#pragma once

#include "platform/Voice.h"

#include <QString>

#include <memory>

// What the decoder made of one utterance; for tests and benchmarks.
struct TSphinxUtterance {
  QString Heard;          // the grammar pass's word string; empty when nothing
  double MinScore = 0;    // the lowest per-frame word score against the phone loop (ln units)
  int Confidence = 0;     // VoiceConfidence(MinScore)
  int PhraseIndex = -1;   // the matched entry, -1 when none
  bool Reported = false;  // reached the rejection threshold and was posted
  int Frames = 0;         // 10 ms frames of the buffered utterance
  double DecodeMs = 0;    // both passes over the buffered utterance
};

// The folder of the installed US English model (Debian's pocketsphinx-en-us).
QString DefaultSphinxModelFolder();

// PocketSphinx with a grammar built from the phrase list. A decoder thread of
// its own owns the decoder: it finds utterances in the audio as it arrives,
// then decodes each buffered utterance twice, against the grammar and against
// a free loop of single phones, and rates the words by how much better they
// fit than the phones do.
class TSphinxRecognizer final : public IVoiceRecognizer {
 public:
  // AModelFolder holds the acoustic model folder "en-us" and the dictionary
  // "cmudict-en-us.dict".
  explicit TSphinxRecognizer(QString AModelFolder = DefaultSphinxModelFolder());
  ~TSphinxRecognizer() override;

  std::vector<TVoiceLanguage> Languages() const override;
  void SetPhrases(const QStringList& APhrases, int ALanguage) override;
  void SetRejectionThreshold(int AValue) override;
  int RejectionThreshold() const override;
  // Fails with ecNotFound when a model file is missing; a decoder that fails
  // to start later is reported through OnError and stops listening.
  TResult<void> Start(IAudioSource& ASource, const QString& AInput, IMainThread& AMainThread,
                      TVoiceSink ASink) override;
  void Stop() override;
  bool Listening() const override;

  // Called on the decoder thread after every utterance, reported or not.
  // Set it before Start.
  void SetUtteranceObserver(std::function<void(const TSphinxUtterance&)> AObserver);
  // Called on the decoder thread whenever a phrase list takes effect, with
  // the list's size and how long building its grammar took. Set it before Start.
  void SetGrammarObserver(std::function<void(int APhrases, double ABuildMs)> AObserver);

  // An utterance longer than this is dropped unheard.
  static constexpr int MaxUtteranceSeconds = 10;

  class TSession;  // the decoder thread's state

 private:
  QString FModelFolder;
  std::shared_ptr<TSession> FSession;
  IAudioSource* FSource = nullptr;
  QStringList FPhrases;
  int FThreshold = DefaultVoiceThreshold;
  std::function<void(const TSphinxUtterance&)> FObserver;
  std::function<void(int, double)> FGrammarObserver;
};
