#include "input/TriggerProtocol.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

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

TEST(WireText, IsWindows1252BothWays) {
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    QString Text;
  };
  const TCase cases[] = {
      {"ascii and controls", QByteArray("A\x01\x02\x03\r\n", 6), QStringLiteral("A\u0001\u0002\u0003\r\n")},
      {"latin-1 range", QByteArray::fromHex("a0e9ff"), QStringLiteral("\u00a0\u00e9\u00ff")},
      // Here Windows-1252 and Latin-1 part: a Latin-1 codec fails these.
      {"euro, quotes, dash", QByteArray::fromHex("80939496"), QStringLiteral("\u20ac\u201c\u201d\u2013")},
      {"free bytes stay themselves", QByteArray::fromHex("818d8f909d"), QStringLiteral("\u0081\u008d\u008f\u0090\u009d")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DecodeWireText(c.Bytes), c.Text);
    EXPECT_EQ(EncodeWireText(c.Text), c.Bytes);
  }
  QByteArray all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = char(i);
  EXPECT_EQ(EncodeWireText(DecodeWireText(all)), all) << "every byte comes back";
}

TEST(WireText, WhatTheCodePageCannotHoldIsOneQuestionMark) {
  EXPECT_EQ(EncodeWireText(QStringLiteral("a\u0100b\u4e2dc")), QByteArray("a?b?c"));
  EXPECT_EQ(EncodeWireText(QStringLiteral("x\U0001F600y")), QByteArray("x?y")) << "a surrogate pair is one character";
  EXPECT_EQ(EncodeWireText(QString(QChar(0xD800)) + QLatin1Char('z')), QByteArray("?z")) << "a lone surrogate";
  EXPECT_EQ(EncodeWireText(QStringLiteral("\u0080\u0098")), QByteArray("??")) << "C1 controls the code page reuses";
}

struct TSplitCase {
  const char* Name;
  std::vector<QByteArray> Chunks;
  QStringList Lines;  // over all chunks
  bool Exceeded;
};

// Feeds the chunks in order and compares the lines and the limit over all of them.
void CheckSplit(TTriggerLineSplitter& ASplitter, const TSplitCase& ACase) {
  QStringList lines;
  bool exceeded = false;
  for (const QByteArray& chunk : ACase.Chunks) {
    const TTriggerLineSplitter::TFeed feed = ASplitter.Feed(chunk);
    lines += feed.Lines;
    exceeded = exceeded || feed.LineLimitExceeded;
  }
  EXPECT_EQ(lines, ACase.Lines);
  EXPECT_EQ(exceeded, ACase.Exceeded);
}

TEST(TTriggerLineSplitter, CutsLinesAtCrLf) {
  const QByteArray max(TTriggerLineSplitter::MaxLineLength, 'x');
  const TSplitCase cases[] = {
      {"one line", {"GET_MACRO_LIST_1\r\n"}, {"GET_MACRO_LIST_1"}, false},
      {"several in one chunk", {"A\r\nB\r\n\r\nC"}, {"A", "B", ""}, false},
      {"split across chunks", {"GET_MAC", "RO_LIST_2", "\r\n"}, {"GET_MACRO_LIST_2"}, false},
      {"line end split between CR and LF", {"A\r", "\nB\r", "\n"}, {"A", "B"}, false},
      {"byte by byte", {"R", "U", "N", "\r", "\n"}, {"RUN"}, false},
      {"trailing CRs and LFs go", {"A\r\r\nB\n\r\n"}, {"A", "B"}, false},
      {"bare LF and CR inside stay", {"A\nB\rC\r\n"}, {"A\nB\rC"}, false},
      {"no line end yet", {"GET_MACRO_LIST_1"}, {}, false},
      {"longest line", {max + "\r\n"}, {QString(max)}, false},
      {"longest line waiting for its LF", {max + "\r"}, {}, false},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTriggerLineSplitter splitter;
    CheckSplit(splitter, c);
  }
}

TEST(TTriggerLineSplitter, ALongerLineClosesTheClient) {
  const QByteArray over(TTriggerLineSplitter::MaxLineLength + 1, 'x');
  const TSplitCase cases[] = {
      {"one over with its line end in the same chunk", {over + "\r\n"}, {}, true},
      {"one over, no line end", {over}, {}, true},
      {"300 characters in pieces", {QByteArray(200, 'y'), QByteArray(100, 'y')}, {}, true},
      {"an extra CR before the line end counts", {QByteArray(255, 'x') + "\r\r"}, {}, true},
      {"lines before it still count", {"A\r\nB\r\n" + over + "\r\nC\r\n"}, {"A", "B"}, true},
      {"nothing is taken afterwards", {over, "\r\nD\r\n"}, {}, true},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTriggerLineSplitter splitter;
    CheckSplit(splitter, c);
    EXPECT_EQ(splitter.LineLimitExceeded(), c.Exceeded);
  }
}

TEST(TTriggerLineSplitter, LinesAreDecodedFromWindows1252) {
  TTriggerLineSplitter splitter;
  EXPECT_EQ(splitter.Feed(QByteArray::fromHex("80e90d0a")).Lines, QStringList{QStringLiteral("\u20ac\u00e9")});
}

}  // namespace
