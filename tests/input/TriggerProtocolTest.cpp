#include "input/TriggerProtocol.h"

#include <gtest/gtest.h>

namespace {

TEST(UdpTriggerData, EachByteIsTwoUpperCaseHexDigits) {
  struct TCase {
    const char* Name;
    QByteArray Payload;
    const char* Data;
  };
  const TCase cases[] = {
      {"three bytes", QByteArray::fromHex("01ffa3"), "01FFA3"},
      {"text is not passed through", QByteArrayLiteral("AB"), "4142"},
      {"empty payload", QByteArray(), ""},
      {"zero bytes keep their place", QByteArray("\0\0\x0f", 3), "00000F"},
      {"high bit is no sign", QByteArray::fromHex("80fe7f"), "80FE7F"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(UdpTriggerData(c.Payload), QLatin1String(c.Data));
  }
}

}  // namespace
