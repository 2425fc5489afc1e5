/*
 * Lays out the bytes of the two mouse feature reports. Both start with a shared three-byte header,
 * then carry either absolute words or relative steps, and end with one padding byte.
 */
#include "drivers/MouseReport.h"

namespace {

// Keeps the low 8 bits, so -56 becomes C8h and 256 becomes 00h.
char Byte(int AValue) { return static_cast<char>(static_cast<std::uint8_t>(AValue & 0xFF)); }

QByteArray Header(TMouseCommand ACommand, int AButtons) {
  QByteArray report;
  report.append(Byte(1));  // report ID
  report.append(Byte(static_cast<int>(ACommand)));
  report.append(Byte(AButtons));
  return report;
}

}  // namespace

QByteArray BuildMouseAbsReport(TMouseCommand ACommand, int AButtons, int AX, int AY) {
  QByteArray report = Header(ACommand, AButtons);
  for (int word : {AX, AY}) {
    report.append(Byte(word));
    // Low byte first: X = 32768 goes out as 00h 80h, and the report is 8 bytes in all.
    report.append(Byte(word >> 8));
  }
  report.append('\0');  // padding the driver does not read
  return report;
}

QByteArray BuildMouseRelReport(TMouseCommand ACommand, int AButtons, int ADX, int ADY) {
  QByteArray report = Header(ACommand, AButtons);
  report.append(Byte(ADX));
  report.append(Byte(ADY));
  // The relative report is 6 bytes in all.
  report.append('\0');
  return report;
}

QByteArray MouseAbsResetReport() { return BuildMouseAbsReport(TMouseCommand::mcReset, 0, 0, 0); }

QByteArray MouseRelResetReport() { return BuildMouseRelReport(TMouseCommand::mcReset, 0, 0, 0); }
