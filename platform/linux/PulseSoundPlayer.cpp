#include "platform/linux/PulseSoundPlayer.h"

#include "platform/linux/WaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <memory>

namespace {
pa_sample_format_t SampleFormatOf(TWaveEncoding AEncoding) {
  switch (AEncoding) {
    case TWaveEncoding::weUnsigned8: return PA_SAMPLE_U8;
    case TWaveEncoding::weSigned16: return PA_SAMPLE_S16LE;
    case TWaveEncoding::weSigned24: return PA_SAMPLE_S24LE;
    case TWaveEncoding::weSigned32: return PA_SAMPLE_S32LE;
    case TWaveEncoding::weFloat32: return PA_SAMPLE_FLOAT32LE;
    case TWaveEncoding::weALaw: return PA_SAMPLE_ALAW;
    case TWaveEncoding::weMuLaw: return PA_SAMPLE_ULAW;
  }
  return PA_SAMPLE_INVALID;
}

struct TPulseCloser {
  void operator()(pa_simple* AStream) const { pa_simple_free(AStream); }
};
}  // namespace

TServiceResult TPulseSoundPlayer::PlayWaveFile(const QString& AFileName) {
  using enum TServiceStatus;
  if (!QFileInfo(AFileName).isFile())
    return TServiceResult::Failure(ssNotFound, QStringLiteral("play(%1): no such file").arg(AFileName));
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    return TServiceResult::Failure(ssFailed, QStringLiteral("open(%1): %2").arg(AFileName, file.errorString()));
  QString problem;
  const std::optional<TWaveFormat> format = ReadWaveFormat(file, problem);
  if (!format) return TServiceResult::Failure(ssInvalid, QStringLiteral("play(%1): %2").arg(AFileName, problem));

  pa_sample_spec sampleFormat{SampleFormatOf(format->Encoding), uint32_t(format->SampleRate), uint8_t(format->Channels)};
  if (pa_sample_spec_valid(&sampleFormat) == 0)
    return TServiceResult::Failure(ssInvalid, QStringLiteral("play(%1): sample format not playable").arg(AFileName));
  const QByteArray server = FServer.toUtf8();
  const QByteArray streamName = QFileInfo(AFileName).fileName().toUtf8();
  int error = 0;
  const std::unique_ptr<pa_simple, TPulseCloser> stream(
      pa_simple_new(server.isEmpty() ? nullptr : server.constData(), "Stickweave", PA_STREAM_PLAYBACK, nullptr,
                    streamName.constData(), &sampleFormat, nullptr, nullptr, &error));
  if (!stream)
    return TServiceResult::Failure(ssUnavailable, QStringLiteral("play(%1): no audio output: %2")
                                                      .arg(AFileName, QString::fromUtf8(pa_strerror(error))));

  file.seek(format->DataOffset);
  qint64 left = format->DataBytes;
  const qint64 chunk = qMax<qint64>(format->FrameBytes, (65536 / format->FrameBytes) * format->FrameBytes);
  while (left > 0) {
    const QByteArray data = file.read(qMin(left, chunk));
    if (data.isEmpty()) break;  // the file shrank while playing: play what was read
    if (pa_simple_write(stream.get(), data.constData(), size_t(data.size()), &error) < 0)
      return TServiceResult::Failure(
          ssFailed, QStringLiteral("play(%1): %2").arg(AFileName, QString::fromUtf8(pa_strerror(error))));
    left -= data.size();
  }
  if (pa_simple_drain(stream.get(), &error) < 0)
    return TServiceResult::Failure(
        ssFailed, QStringLiteral("play(%1): %2").arg(AFileName, QString::fromUtf8(pa_strerror(error))));
  return TServiceResult::Success();
}
