#pragma once

#include "platform/Voice.h"

#include <memory>
#include <thread>

// A WAV file (16 kHz, mono, signed 16 bit) as an audio source: one input,
// described by the file's name. It delivers 20 ms chunks from a thread of its
// own, either as fast as the sink takes them or paced in real time like a
// microphone, and reports OnEnd after the last one.
class TWavAudioSource final : public IAudioSource {
 public:
  enum class TPacing { wpFast, wpRealTime };
  static constexpr int ChunkSamples = VoiceSampleRate / 50;

  TWavAudioSource(QString APath, TPacing APacing);
  ~TWavAudioSource() override;
  QStringList Inputs() const override;
  // Also fails (ecIo, ecFormat) when the file cannot be read or has another
  // format; the error names the file.
  TResult<void> Open(const QString& AInput, TAudioSink ASink) override;
  void Close() override;

 private:
  QString FPath;
  TPacing FPacing;
  std::jthread FReader;
};
