#pragma once

#include "platform/Voice.h"
#include "platform/VoiceGrammar.h"

#include <QSet>

#include <mutex>

// Inputs a test names; it feeds samples or fails the open input from any
// thread, as a sound server's thread would.
class TSimAudioSource final : public IAudioSource {
 public:
  explicit TSimAudioSource(QStringList AInputs) : FInputs(std::move(AInputs)) {}
  QStringList Inputs() const override { return FInputs; }
  TResult<void> Open(const QString& AInput, TAudioSink ASink) override;
  void Close() override;

  // Delivers to the open input's sink; false when nothing is open.
  bool Feed(std::span<const std::int16_t> ASamples);
  // The open input fails with AError (its sink hears it) and closes.
  bool Fail(const TError& AError);
  bool IsOpen() const;
  QString OpenInput() const;

 private:
  QStringList FInputs;
  mutable std::mutex FLock;  // Feed and Fail run on test threads
  bool FOpen = false;
  QString FOpenInput;
  TAudioSink FSink;
};

// A recogniser that hears what a test says: Hear takes the text and the
// confidence a decoder would have given it, and the shared grammar rules and
// the rejection threshold decide what is reported. Recognitions reach the
// sink through the main thread like a real recogniser's.
class TSimVoiceRecognizer final : public IVoiceRecognizer {
 public:
  std::vector<TVoiceLanguage> Languages() const override { return FLanguages; }
  void SetPhrases(const QStringList& APhrases, int ALanguage) override;
  void SetRejectionThreshold(int AValue) override;
  int RejectionThreshold() const override;
  TResult<void> Start(IAudioSource& ASource, const QString& AInput, IMainThread& AMainThread,
                      TVoiceSink ASink) override;
  void Stop() override;
  bool Listening() const override;

  // An utterance was heard as AText with AConfidence. Any thread; ignored
  // while not listening.
  void Hear(const QString& AText, int AConfidence);
  // Reports the level AValue while listening. Any thread.
  void Level(int AValue);

  // The language the last phrase list resolved to.
  int Language() const;

  // Failure injection and the dictionary: words in UnknownWords are not in it;
  // StartError makes the next Start fail.
  QSet<QString> UnknownWords;
  std::optional<TError> StartError;

 private:
  void ApplyPhrases();  // FLock held
  // The open input failed: listening ends and the sink hears why, unless a
  // Stop comes first.
  void InputFailed(const TError& AError);
  bool SameSession(int AGeneration) const;  // no Stop since AGeneration

  std::vector<TVoiceLanguage> FLanguages{{1033, QStringLiteral("English (United States)")}};
  mutable std::mutex FLock;  // Hear runs on test threads
  QStringList FPhrases;
  int FLanguage = -1;
  int FThreshold = DefaultVoiceThreshold;
  TVoiceGrammar FGrammar;
  IAudioSource* FSource = nullptr;
  IMainThread* FMainThread = nullptr;
  TVoiceSink FSink;
  int FGeneration = 0;  // counts Stops: what a stopped session posted is dropped
};
