/*
 * Checks the absolute and relative mouse reports byte for byte, and that each reset report has the
 * size its constant states.
 */
#include "drivers/MouseReport.h"

#include <gtest/gtest.h>

namespace {

// Each int is cut to a char, so values above 127 such as 0xC8 keep their byte.
QByteArray Bytes(std::initializer_list<int> AValues) {
  QByteArray bytes;
  for (int value : AValues) bytes.append(static_cast<char>(value));
  return bytes;
}

TEST(MouseReport, ReportsByteForByte) {
  struct TCase {
    const char* What;
    QByteArray Report;
    QByteArray Expected;
  };
  // Absolute layout: 01, command, buttons, the third argument low byte first (0x1234 gives 34 12),
  // the fourth as 00 80, then a zero byte; relative layout: 01, command, buttons, each step's low
  // 8 bits, then a zero byte.
  const TCase cases[] = {
      {"abs move, left held", BuildMouseAbsReport(TMouseCommand::mcMove, 1, 0x1234, MouseAbsScale),
       Bytes({1, 2, 0x01, 0x34, 0x12, 0x00, 0x80, 0})},
      {"abs reset", MouseAbsResetReport(), Bytes({1, 1, 0, 0, 0, 0, 0, 0})},
      {"rel step 200 is C8h (-56), middle held", BuildMouseRelReport(TMouseCommand::mcMove, 4, 200, -3),
       Bytes({1, 2, 0x04, 0xC8, 0xFD, 0})},
      {"rel steps keep their low 8 bits", BuildMouseRelReport(TMouseCommand::mcMove, 2, 256 + 10, -128),
       Bytes({1, 2, 0x02, 0x0A, 0x80, 0})},
      {"rel reset", MouseRelResetReport(), Bytes({1, 1, 0, 0, 0, 0})},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Report.toHex(' '), c.Expected.toHex(' ')) << c.What;
  EXPECT_EQ(MouseAbsResetReport().size(), MouseAbsReportSize);
  EXPECT_EQ(MouseRelResetReport().size(), MouseRelReportSize);
}

}  // namespace
