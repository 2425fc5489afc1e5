/*
 * Checks the log labels and line format, the capped line buffer, and the display filters that
 * settings keep for each category.
 */
#include "core/Log.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, LabelsAndFormat) {
  struct TCase {
    TLogType Type;
    const char* Label;
  };
  // A value outside the six categories gets the label UNK.
  const TCase cases[] = {{TLogType::ltHID, "DRIVER"},     {TLogType::ltVoice, "VOICE"},
                         {TLogType::lt3DxWare, "3DXWARE"}, {TLogType::ltSystem, "SYSTEM"},
                         {TLogType::ltScript, "SCRIPT"},   {TLogType::ltDevice, "DEVICES"},
                         {static_cast<TLogType>(9), "UNK"}};
  for (const auto& c : cases) EXPECT_EQ(LogLabel(c.Type), QLatin1String(c.Label));
  EXPECT_EQ(FormatLogLine(TLogType::ltSystem, QStringLiteral("Starting up...")), QStringLiteral("SYSTEM> Starting up..."));
  // The line starts with the label and "> ", and each field separator in the text is shown as " |
  // ".
  EXPECT_EQ(FormatLogLine(TLogType::ltScript, QStringLiteral("PAUSE\x01") + QStringLiteral("500\x01x")),
            QStringLiteral("SCRIPT> PAUSE | 500 | x"));
}

TEST(Log, KeepsTheLast501Lines) {
  TLogLines lines;
  for (int i = 1; i <= 600; ++i) lines.Append(QString::number(i));
  const QStringList kept = lines.Lines();
  ASSERT_EQ(kept.size(), 501);
  // Appending 600 lines keeps 501, so the oldest line kept is 600 - 501 + 1 = 100.
  EXPECT_EQ(kept.first(), QStringLiteral("100"));
  EXPECT_EQ(kept.last(), QStringLiteral("600"));
}

TEST(Log, EachCategoryHasItsOwnFilter) {
  bwkTSettings s;
  s.SetDefaults();
  for (int i = 0; i < 6; ++i) {
    const auto type = static_cast<TLogType>(i);
    EXPECT_TRUE(IsLogShown(s, type));
    LogFilter(s, type) = false;
    EXPECT_FALSE(IsLogShown(s, type));
    for (int j = 0; j < 6; ++j)
      if (j != i) {
        EXPECT_TRUE(IsLogShown(s, static_cast<TLogType>(j)));
      }
    // Restored, so each pass starts with all six categories shown.
    LogFilter(s, type) = true;
  }
}

}  // namespace
