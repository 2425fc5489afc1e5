#include "platform/linux/WavAudioSource.h"

#include "platform/linux/WaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Reads and delivers the samples; runs on the reader thread with its own
// copies of everything.
void Deliver(std::stop_token AStop, QString APath, TWaveFormat AFormat, TWavAudioSource::TPacing APacing,
             TAudioSink ASink) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(AFormat.DataOffset)) {
    if (ASink.OnError) ASink.OnError({TErrorCode::ecIo, QStringLiteral("open(%1): %2").arg(APath, file.errorString())});
    return;
  }
  std::mutex lock;
  std::condition_variable_any wake;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::int16_t> chunk(TWavAudioSource::ChunkSamples);
  qint64 left = AFormat.DataBytes / 2;
  qint64 delivered = 0;
  while (left > 0 && !AStop.stop_requested()) {
    const qint64 count = std::min<qint64>(left, TWavAudioSource::ChunkSamples);
    const qint64 bytes = file.read(reinterpret_cast<char*>(chunk.data()), count * 2);
    if (bytes != count * 2) {
      if (ASink.OnError)
        ASink.OnError({TErrorCode::ecIo, QStringLiteral("read(%1): %2").arg(APath, file.errorString())});
      return;
    }
    if (APacing == TWavAudioSource::TPacing::wpRealTime) {
      // Each chunk leaves when a microphone would have finished recording it.
      const auto due = start + std::chrono::microseconds((delivered + count) * 1'000'000 / VoiceSampleRate);
      std::unique_lock guard(lock);
      wake.wait_until(guard, AStop, due, [] { return false; });  // nothing but a stop ends it early
      if (AStop.stop_requested()) return;
    }
    if (ASink.OnSamples) ASink.OnSamples(std::span<const std::int16_t>(chunk.data(), static_cast<std::size_t>(count)));
    left -= count;
    delivered += count;
  }
  if (!AStop.stop_requested() && ASink.OnEnd) ASink.OnEnd();
}

}  // namespace

TWavAudioSource::TWavAudioSource(QString APath, TPacing APacing) : FPath(std::move(APath)), FPacing(APacing) {}

TWavAudioSource::~TWavAudioSource() { Close(); }

QStringList TWavAudioSource::Inputs() const { return {QFileInfo(FPath).fileName()}; }

TResult<void> TWavAudioSource::Open(const QString& AInput, TAudioSink ASink) {
  Close();
  if (FindAudioInput(Inputs(), AInput) < 0)
    return TError{TErrorCode::ecNotFound, QStringLiteral("Microphone %1 not found.").arg(AInput)};
  QFile file(FPath);
  if (!file.open(QIODevice::ReadOnly))
    return TError{TErrorCode::ecIo, QStringLiteral("open(%1): %2").arg(FPath, file.errorString())};
  QString problem;
  const std::optional<TWaveFormat> format = ReadWaveFormat(file, problem);
  if (!format) return TError{TErrorCode::ecFormat, QStringLiteral("%1: %2").arg(FPath, problem)};
  if (format->Encoding != TWaveEncoding::weSigned16 || format->Channels != 1 || format->SampleRate != VoiceSampleRate)
    return TError{TErrorCode::ecFormat, QStringLiteral("%1: not 16 kHz mono 16-bit audio (%2 Hz, %3 channels)")
                                            .arg(FPath)
                                            .arg(format->SampleRate)
                                            .arg(format->Channels)};
  FReader = std::jthread(Deliver, FPath, *format, FPacing, std::move(ASink));
  return {};
}

void TWavAudioSource::Close() {
  if (!FReader.joinable()) return;
  FReader.request_stop();
  FReader.join();
}
