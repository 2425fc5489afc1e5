#include "platform/linux/WaveFile.h"

#include <QtEndian>

namespace {
constexpr int FormatPcm = 1;
constexpr int FormatFloat = 3;
constexpr int FormatALaw = 6;
constexpr int FormatMuLaw = 7;
constexpr int FormatExtensible = 0xFFFE;

std::optional<TWaveEncoding> EncodingOf(int AFormatTag, int ABits) {
  if (AFormatTag == FormatPcm) {
    switch (ABits) {
      case 8: return TWaveEncoding::weUnsigned8;
      case 16: return TWaveEncoding::weSigned16;
      case 24: return TWaveEncoding::weSigned24;
      case 32: return TWaveEncoding::weSigned32;
      default: return std::nullopt;
    }
  }
  if (AFormatTag == FormatFloat && ABits == 32) return TWaveEncoding::weFloat32;
  if (AFormatTag == FormatALaw && ABits == 8) return TWaveEncoding::weALaw;
  if (AFormatTag == FormatMuLaw && ABits == 8) return TWaveEncoding::weMuLaw;
  return std::nullopt;
}
}  // namespace

std::optional<TWaveFormat> ReadWaveFormat(QIODevice& ADevice, QString& AProblem) {
  const qint64 fileSize = ADevice.size();
  ADevice.seek(0);
  const QByteArray riff = ADevice.read(12);
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
    AProblem = QStringLiteral("not a RIFF/WAVE file");
    return std::nullopt;
  }
  std::optional<TWaveFormat> format;
  qint64 position = 12;
  while (position + 8 <= fileSize) {
    ADevice.seek(position);
    const QByteArray header = ADevice.read(8);
    if (header.size() < 8) break;
    const QByteArray id = header.left(4);
    const qint64 size = qFromLittleEndian<quint32>(header.constData() + 4);
    const qint64 body = position + 8;
    if (id == "fmt ") {
      const QByteArray fmt = ADevice.read(qMin<qint64>(size, 40));
      if (fmt.size() < 16) {
        AProblem = QStringLiteral("fmt chunk too short");
        return std::nullopt;
      }
      int tag = qFromLittleEndian<quint16>(fmt.constData());
      const int channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
      const int rate = int(qFromLittleEndian<quint32>(fmt.constData() + 4));
      const int blockAlign = qFromLittleEndian<quint16>(fmt.constData() + 12);
      const int bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
      if (tag == FormatExtensible && fmt.size() >= 26) tag = qFromLittleEndian<quint16>(fmt.constData() + 24);
      const std::optional<TWaveEncoding> encoding = EncodingOf(tag, bits);
      if (!encoding) {
        AProblem = QStringLiteral("unsupported sample format %1 with %2 bits").arg(tag).arg(bits);
        return std::nullopt;
      }
      if (channels < 1 || channels > 32 || rate < 1 || rate > 384000 || blockAlign != channels * bits / 8) {
        AProblem = QStringLiteral("inconsistent format: %1 channels, %2 Hz, %3 bytes per frame")
                       .arg(channels)
                       .arg(rate)
                       .arg(blockAlign);
        return std::nullopt;
      }
      format = TWaveFormat{*encoding, channels, rate, blockAlign, 0, 0};
    } else if (id == "data") {
      if (!format) {
        AProblem = QStringLiteral("data chunk before fmt chunk");
        return std::nullopt;
      }
      // A header written before the length was known (streamed, or cut short)
      // counts up to the end of the file.
      const qint64 available = fileSize - body;
      const qint64 bytes = qMin(size, available);
      format->DataOffset = body;
      format->DataBytes = bytes - bytes % format->FrameBytes;
      return format;
    }
    position = body + size + (size & 1);  // chunks are padded to even length
  }
  AProblem = format ? QStringLiteral("no data chunk") : QStringLiteral("no fmt chunk");
  return std::nullopt;
}
