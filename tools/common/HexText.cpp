/*
 * Converts payloads between raw bytes and the upper-case hex text the tools show, and splits
 * command-line endpoints into host and port. Both parsers answer nullopt rather than a partial
 * result, and every endpoint form ends in the same digits-only port check.
 */
#include "tools/common/HexText.h"

namespace {

// Gives the value of one hex digit in either case, or -1 for any other character, so one call both
// validates and converts.
int HexDigitValue(QChar AChar) {
  const char16_t c = AChar.unicode();
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

std::optional<quint16> ParsePort(const QString& AText) {
  // toUInt accepts a leading "+" and blanks; a port on a command line is digits only.
  if (AText.isEmpty() || AText.size() > 5) return std::nullopt;
  for (QChar c : AText)
    if (c < u'0' || c > u'9') return std::nullopt;
  const uint port = AText.toUInt();
  // Five digits keep toUInt below 100000, so it cannot overflow; "0" and "99999" both reach this
  // check and give nullopt.
  if (port < 1 || port > 65535) return std::nullopt;
  return static_cast<quint16>(port);
}

}  // namespace

std::optional<QByteArray> HexTextToBytes(const QString& AText) {
  if (AText.size() % 2 != 0) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(AText.size() / 2);
  for (qsizetype i = 0; i < AText.size(); i += 2) {
    const int high = HexDigitValue(AText[i]), low = HexDigitValue(AText[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For example, "0a" gives 0*16+10 = 10 and "FF" gives 15*16+15 = 255, so the value always fits
    // one byte.
    bytes.append(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

QString BytesToHexText(const QByteArray& ABytes) {
  return QString::fromLatin1(ABytes.toHex()).toUpper();
}

std::optional<TEndpoint> ParseEndpoint(const QString& AText, const QString& ADefaultHost) {
  QString host, port;
  if (AText.startsWith(u'[')) {
    const qsizetype close = AText.indexOf(u"]:");
    // close is -1 when "]:" is missing and 1 for "[]:5", so an unclosed bracket and an empty host
    // both fail. "[::1]:50000" gives close 4, host "::1" and port "50000".
    if (close < 2) return std::nullopt;
    host = AText.mid(1, close - 1);
    port = AText.mid(close + 2);
  } else {
    const qsizetype colon = AText.lastIndexOf(u':');
    if (colon < 0) {
      if (ADefaultHost.isEmpty()) return std::nullopt;
      host = ADefaultHost;
      port = AText;
    } else {
      host = AText.left(colon);
      port = AText.mid(colon + 1);
      // A bare IPv6 address has more colons: without brackets its port cannot be told apart.
      if (host.isEmpty() || host.contains(u':')) return std::nullopt;
    }
  }
  const auto portValue = ParsePort(port);
  if (!portValue) return std::nullopt;
  return TEndpoint{host, *portValue};
}
