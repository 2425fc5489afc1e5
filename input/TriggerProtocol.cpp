#include "input/TriggerProtocol.h"

QString UdpTriggerData(QByteArrayView APayload) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  QString data;
  data.reserve(APayload.size() * 2);
  for (const char c : APayload) {
    const auto byte = static_cast<unsigned char>(c);
    data += QLatin1Char(Digits[byte >> 4]);
    data += QLatin1Char(Digits[byte & 0x0F]);
  }
  return data;
}
