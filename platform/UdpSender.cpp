/*
 * Decodes hex text two characters at a time into bytes, through a digit lookup that accepts either
 * letter case.
 */
#include "platform/UdpSender.h"

namespace {
int HexDigit(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  return -1;
}
}  // namespace

QByteArray DecodeHexPairs(QByteArrayView AHex) {
  QByteArray bytes;
  bytes.reserve(AHex.size() / 2);
  for (qsizetype i = 0; i + 1 < AHex.size(); i += 2) {
    const int high = HexDigit(AHex[i]);
    const int low = HexDigit(AHex[i + 1]);
    // For example, "4a" gives 4*16+10 = 74, and "4g" gives 0.
    bytes.append(high < 0 || low < 0 ? char(0) : char(high * 16 + low));
  }
  return bytes;
}
