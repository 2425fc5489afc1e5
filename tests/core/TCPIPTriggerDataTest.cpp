/*
 * Tests the six-field record a TCP/IP trigger is stored as: device, order, title, description,
 * button colour and text colour, joined by the character with code 1. SwapRedAndBlue must swap the
 * low and high bytes of a 24-bit colour in both directions. A default record must compose to known
 * values, and a round trip through Parse must give back the same string. Parse must fall back to
 * defaults for missing or unreadable fields, and Compose must drop control characters from the
 * texts and cut the title.
 */
#include "core/TCPIPTriggerData.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The field separator. Fields joins with it and the tests split Compose's output on it.
const QString F1(QChar(1));

QString Fields(const QStringList& AFields) { return AFields.join(F1); }

TEST(TCPIPTriggerData, ColoursKeepRedInTheLowByte) {
  struct TCase {
    int Rgb;     // 0x00RRGGBB
    int Stored;  // as the trigger data holds it
  };
  // Example: 0x123456 has 0x12 in the high byte and 0x56 in the low byte, so the swap gives
  // 0x563412. Swapping that again restores 0x123456, which the loop checks in both directions.
  const TCase cases[] = {
      {0xFF0000, 255},       // red
      {0x0000FF, 16711680},  // blue
      {0x00FF00, 0x00FF00},  // green stays
      {0x123456, 0x563412}, {0x000000, 0}, {0xFFFFFF, 16777215},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rgb);
    EXPECT_EQ(SwapRedAndBlue(c.Rgb), c.Stored);
    EXPECT_EQ(SwapRedAndBlue(c.Stored), c.Rgb);
  }
  // 0xFF123456 is negative as an int. The expected 0x563412 shows the top byte is discarded before
  // the swap.
  EXPECT_EQ(SwapRedAndBlue(int(0xFF123456)), 0x563412) << "alpha bits are dropped";
}

TEST(TCPIPTriggerData, ComposesTheSixFieldsInTheirOrder) {
  // A default record composes to device 1, order 1, the texts "Title" and "Description", button
  // colour 0 and text colour 16777215 (0xFFFFFF).
  EXPECT_EQ(TTCPIPTriggerData().Compose(), Fields({"1", "1", "Title", "Description", "0", "16777215"}));
  TTCPIPTriggerData data;
  data.Device = 3;
  data.Order = 12;
  data.Title = QStringLiteral("Gear");
  data.Desc = QStringLiteral("Up, down");
  data.ButtonColor = 255;
  data.TextColor = 65280;
  const QString composed = data.Compose();
  EXPECT_EQ(composed, Fields({"3", "12", "Gear", "Up, down", "255", "65280"}));
  // Parse and then Compose must reproduce the string exactly, so no field may be lost, reordered
  // or reformatted.
  const TTCPIPTriggerData back = TTCPIPTriggerData::Parse(composed);
  EXPECT_EQ(back.Compose(), composed);
}

TEST(TCPIPTriggerData, FieldsThatAreNoNumberFallBack) {
  struct TCase {
    const char* Name;
    QString Data;
    int Device, Order;
    const char *Title, *Desc;
    int ButtonColor, TextColor;
  };
  // A field that is not a plain decimal integer ("two", "0x2", "1.5", "$FF", "1e3") takes the
  // default. So does a colour outside 0..16777215, or a missing field. Device 7 and order 0 are
  // kept as given, and anything after the sixth field is ignored.
  const TCase cases[] = {
      {"all good", Fields({"2", "40", "T", "D", "255", "0"}), 2, 40, "T", "D", 255, 0},
      {"words", Fields({"two", "x", "T", "D", "red", "white"}), 1, 1, "T", "D", 0, 16777215},
      {"empty data", QString(), 1, 1, "", "", 0, 16777215},
      {"only a device", QStringLiteral("3"), 3, 1, "", "", 0, 16777215},
      {"hex and fractions", Fields({"0x2", "1.5", "T", "D", "$FF", "1e3"}), 1, 1, "T", "D", 0, 16777215},
      {"colours out of range", Fields({"1", "1", "T", "D", "-1", "16777216"}), 1, 1, "T", "D", 0, 16777215},
      // The dialog's fields bring these into their ranges.
      {"numbers out of range", Fields({"7", "0", "T", "D", "0", "0"}), 7, 0, "T", "D", 0, 0},
      {"extra fields", Fields({"1", "2", "T", "D", "3", "4", "5"}), 1, 2, "T", "D", 3, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTCPIPTriggerData data = TTCPIPTriggerData::Parse(c.Data);
    EXPECT_EQ(data.Device, c.Device);
    EXPECT_EQ(data.Order, c.Order);
    EXPECT_EQ(data.Title, QLatin1String(c.Title));
    EXPECT_EQ(data.Desc, QLatin1String(c.Desc));
    EXPECT_EQ(data.ButtonColor, c.ButtonColor);
    EXPECT_EQ(data.TextColor, c.TextColor);
  }
}

// A separator in a text field would shift every later field, and CR or LF
// would end the remote's line in the middle of an entry.
TEST(TCPIPTriggerData, TextFieldsCannotBreakTheFieldsOrTheRemotesLines) {
  TTCPIPTriggerData data;
  // Characters with codes 1, 2 and 3 are removed, so the expected title is "abc".
  data.Title = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(2) + QStringLiteral("c") + QChar(3);
  data.Desc = QStringLiteral("line\r\none\ttab \u00e9");
  const QStringList fields = data.Compose().split(F1);
  ASSERT_EQ(fields.size(), 6);
  EXPECT_EQ(fields[2], QStringLiteral("abc"));
  EXPECT_EQ(fields[3], QStringLiteral("lineonetab \u00e9"));
  // A 300-character title comes out as 256 characters, so Compose truncates long titles.
  data.Title = QString(300, QLatin1Char('x'));
  EXPECT_EQ(data.Compose().split(F1)[2].size(), 256);
}

}  // namespace
