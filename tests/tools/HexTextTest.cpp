/*
 * Tests the hex-text helpers and the endpoint parser. HexTextToBytes reads each pair of hex
 * digits, in either case, as one byte and returns no value for odd length or any non-hex
 * character. BytesToHexText writes every byte as two upper-case digits. ParseEndpoint splits a
 * host and a port, and uses the given default host when only a port is written.
 */
#include "tools/common/HexText.h"

#include <gtest/gtest.h>

TEST(HexText, ReadsTwoDigitsPerByteInEitherCase) {
  struct TCase {
    const char* Text;
    QByteArray Bytes;
  };
  // Empty text is valid and gives no bytes; "00" shows that a zero byte is kept rather than ending
  // the data.
  const TCase cases[] = {
      {"", QByteArray()},
      {"FF018C28", QByteArray("\xFF\x01\x8C\x28", 4)},
      {"0aff", QByteArray("\x0A\xFF", 2)},
      {"00", QByteArray(1, '\0')},
      {"aB", QByteArray("\xAB", 1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto bytes = HexTextToBytes(QString::fromLatin1(c.Text));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, c.Bytes);
  }
}

TEST(HexText, RefusesOddLengthAndNonHexCharacters) {
  // "$FF" and "F F" are the mistakes users make; "0x" and "G1" show that every character is checked,
  // including the second of a pair and a letter just past "F".
  for (const char* text : {"FFF", "F", "$FF", "F F", "0x", "G1", "1G", "FF 01", "\xC3\xBF"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(HexTextToBytes(QString::fromUtf8(text)).has_value());
  }
}

TEST(HexText, WritesUpperCaseTwoDigitsPerByte) {
  EXPECT_EQ(BytesToHexText(QByteArray("\x0A\xFF", 2)), "0AFF");
  EXPECT_EQ(BytesToHexText(QByteArray("\x01\xEE\x28\xF6", 4)), "01EE28F6");
  EXPECT_EQ(BytesToHexText(QByteArray(2, '\0')), "0000");
  EXPECT_EQ(BytesToHexText(QByteArray()), "");
}

TEST(HexText, ParsesEndpoints) {
  struct TCase {
    const char* Text;
    const char* DefaultHost;
    bool Valid;
    const char* Host;
    quint16 Port;
  };
  // An IPv6 host needs brackets when a port follows, since "::1:50001" is refused. Ports run from
  // 1 to 65535, with no sign or trailing text. A bare port is accepted only when the default host
  // is not empty.
  const TCase cases[] = {
      {"127.0.0.1:50001", "", true, "127.0.0.1", 50001},
      {"[::1]:50001", "", true, "::1", 50001},
      {"localhost:1", "", true, "localhost", 1},
      {"host:65535", "", true, "host", 65535},
      {"50000", "127.0.0.1", true, "127.0.0.1", 50000},
      {"50000", "", false, "", 0},
      {"::1:50001", "", false, "", 0},
      {"[::1]50001", "", false, "", 0},
      {"[]:5", "", false, "", 0},
      {"host:0", "", false, "", 0},
      {"host:65536", "", false, "", 0},
      {"host:+5", "", false, "", 0},
      {"host:", "", false, "", 0},
      {":5", "", false, "", 0},
      {"host:5x", "", false, "", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto endpoint = ParseEndpoint(QString::fromLatin1(c.Text), QString::fromLatin1(c.DefaultHost));
    // ASSERT, not EXPECT, so an empty result is never dereferenced below.
    ASSERT_EQ(endpoint.has_value(), c.Valid);
    if (!c.Valid) continue;
    EXPECT_EQ(endpoint->Host, QString::fromLatin1(c.Host));
    EXPECT_EQ(endpoint->Port, c.Port);
  }
}
