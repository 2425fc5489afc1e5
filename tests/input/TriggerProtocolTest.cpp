/*
 * Tests the trigger protocol from received bytes to replies. TTriggerLineSplitter cuts chunks into
 * CR LF lines under a length limit and decodes them from Windows-1252. HandleTriggerLine answers a
 * GET_MACRO_LIST line with a TTriggerSummary's rows for one device, built directly or through a
 * TMacroListCache, and turns a RUN_MACRO line into the row to run. Replies are encoded back to
 * Windows-1252. The UDP payload's hex text and the display of peer addresses are checked as well.
 */
#include "input/TriggerProtocol.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QStringList>

#include <memory>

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
  // All 256 byte values are decoded and then encoded again, and every byte comes back, including
  // those the code page gives no character.
  QByteArray all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = char(i);
  EXPECT_EQ(EncodeWireText(DecodeWireText(all)), all) << "every byte comes back";
}

TEST(WireText, WhatTheCodePageCannotHoldIsOneQuestionMark) {
  // Each character outside Windows-1252 becomes one question mark. A surrogate pair counts as one
  // character and so does a lone surrogate, and C1 code points whose bytes the code page uses for
  // other characters count too.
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
    // The limit flag is OR-ed over all feeds, so a case passes if any chunk reached the limit.
    const TTriggerLineSplitter::TFeed feed = ASplitter.Feed(chunk);
    lines += feed.Lines;
    exceeded = exceeded || feed.LineLimitExceeded;
  }
  EXPECT_EQ(lines, ACase.Lines);
  EXPECT_EQ(exceeded, ACase.Exceeded);
}

TEST(TTriggerLineSplitter, CutsLinesAtCrLf) {
  // A line of exactly MaxLineLength bytes is still accepted, whether or not its LF has arrived.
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
    // The splitter keeps the exceeded state after the feeds have returned.
    EXPECT_EQ(splitter.LineLimitExceeded(), c.Exceeded);
  }
}

TEST(TTriggerLineSplitter, LinesAreDecodedFromWindows1252) {
  TTriggerLineSplitter splitter;
  // Byte 80 decodes to the euro sign and E9 to é, which shows that lines are decoded as
  // Windows-1252.
  EXPECT_EQ(splitter.Feed(QByteArray::fromHex("80e90d0a")).Lines, QStringList{QStringLiteral("\u20ac\u00e9")});
}

// Characters 1, 2 and 3: the field separator in summary data and RUN_MACRO lines, the separator
// between entry fields, and the end of each entry.
const QString F1(QChar(1));
const QString E2(QChar(2));
const QString E3(QChar(3));

// Appends a row keyed by its macro name, M followed by the row number, with MacroIndex equal to
// that number, so each entry's last field below names its row.
void AddRow(TTriggerSummary& ASummary, const QString& ASource, const QStringList& AFields) {
  auto item = std::make_unique<TTriggerSummaryItem>();
  item->Source = ASource;
  item->Macro = QStringLiteral("M%1").arg(ASummary.Count());
  item->MacroIndex = ASummary.Count();
  item->Data = AFields.join(F1);
  const QString key = item->Macro;
  ASummary.Add(key, std::move(item));
}

// Rows chosen so that each rule of the list shows in the reply: the device
// match, the source match, the text sort of "%.3d", ties and blanks.
TTriggerSummary SampleSummary() {
  TTriggerSummary summary;
  // Data fields are device, button, title, description and two further values; an entry lists the
  // title, the description, those two values and the row index.
  AddRow(summary, "TCPIP", {"1", "10", "Ten", "D10", "255", "0"});                          // 0
  AddRow(summary, "BUTTON_DOWN", {"[Pad].B01"});                                         // 1
  AddRow(summary, "TCPIP", {"1", "2", QStringLiteral("Two \u20ac"), "D2", "1", "2"});      // 2
  AddRow(summary, "TCPIP", {"2", "1", "Other device", "D", "0", "0"});                    // 3
  AddRow(summary, "TCPIP", {"01", "1", "Padded device", "D", "0", "0"});                  // 4
  AddRow(summary, "tcpip", {"1", "1", "Lower-case source", "D", "0", "0"});               // 5
  AddRow(summary, "TCPIP", {"1", "x", "No order", "D", "0", "0"});                        // 6
  AddRow(summary, "TCPIP", {"1", "2", "Two again", "D", "0", "0"});                       // 7
  AddRow(summary, "TCPIP", {"1", "5", "Ti\ttle\r\n", QString("De") + E2 + "sc" + E3, "0", "0"});  // 8
  AddRow(summary, "TCPIP", {"3", "200", "Two hundred", "D", "0", "0"});                   // 9
  AddRow(summary, "TCPIP", {"3", "1000", "Thousand", "D", "0", "0"});                     // 10
  return summary;
}

QString Entry(const QStringList& AFields) { return AFields.join(E2) + E3; }

TEST(MacroList, RepliesWithTheButtonsOfOneDeviceByteForByte) {
  const TTriggerSummary summary = SampleSummary();
  // Device 1's entries come from rows 6, 2, 7, 8 and 0. Row 1 has another source, and row 4's
  // device 01 and row 5's lower-case source do not match. The x button sorts first, the two rows
  // with button 2 keep row order, then come 5 and 10. Tab, CR, LF and characters 2 and 3 in the
  // texts become spaces.
  const QString entries1 = Entry({"No order", "D", "0", "0", "6"}) +
                           Entry({QStringLiteral("Two \u20ac"), "D2", "1", "2", "2"}) +
                           Entry({"Two again", "D", "0", "0", "7"}) + Entry({"Ti tle  ", "De sc ", "0", "0", "8"}) +
                           Entry({"Ten", "D10", "255", "0", "0"});
  struct TCase {
    const char* Line;
    QString Entries;
  };
  const TCase cases[] = {
      {"GET_MACRO_LIST_1", entries1},
      {"GET_MACRO_LIST_2", Entry({"Other device", "D", "0", "0", "3"})},
      // As text "1000" sorts before "200".
      {"GET_MACRO_LIST_3", Entry({"Thousand", "D", "0", "0", "10"}) + Entry({"Two hundred", "D", "0", "0", "9"})},
  };
  TMacroListCache cache;
  for (const TCase& c : cases) {
    // Built afresh, built into the cache, and taken from it: the same bytes.
    for (TMacroListCache* lists : {static_cast<TMacroListCache*>(nullptr), &cache, &cache}) {
      SCOPED_TRACE(std::string(c.Line) + (lists != nullptr ? " cached" : ""));
      const TTriggerLineAction action = HandleTriggerLine(QLatin1String(c.Line), summary, lists);
      // The reply is MACRO_LIST, character 1, the entries and CR LF, encoded as Windows-1252; the
      // second log line repeats the entries as text.
      EXPECT_EQ(action.Reply, EncodeWireText(QStringLiteral("MACRO_LIST") + F1 + c.Entries + QStringLiteral("\r\n")));
      EXPECT_EQ(action.Log, QStringList({QStringLiteral("TCP/IP Server: Received: ") + QLatin1String(c.Line),
                                         QStringLiteral("TCP/IP Server: MACRO_LIST:") + c.Entries}));
      EXPECT_FALSE(action.RunRow);
    }
  }
  // The euro sign goes out as the code page's byte, not as UTF-8.
  EXPECT_TRUE(HandleTriggerLine("GET_MACRO_LIST_1", summary).Reply.contains("Two \x80" "\x02"));
}

TEST(MacroList, TheCacheIsBuiltAnewForAnotherOrAClearedSummary) {
  TTriggerSummary summary;
  AddRow(summary, "TCPIP", {"1", "1", "A", "D", "0", "0"});
  TMacroListCache cache;
  // The cache keeps the entries it built for a summary. Adding a row counts as another summary and
  // rebuilds them, while changing a row's data alone does not.
  EXPECT_EQ(cache.List(summary, 1).Entries, Entry({"A", "D", "0", "0", "0"}));
  AddRow(summary, "TCPIP", {"1", "2", "B", "D", "0", "0"});
  EXPECT_EQ(cache.List(summary, 1).Entries, Entry({"A", "D", "0", "0", "0"}) + Entry({"B", "D", "0", "0", "1"}))
      << "a row more is another summary";
  summary[0].Data = QStringList{"1", "3", "A", "D", "0", "0"}.join(F1);
  EXPECT_EQ(cache.List(summary, 1).Entries, Entry({"A", "D", "0", "0", "0"}) + Entry({"B", "D", "0", "0", "1"}))
      << "kept until cleared";
  cache.Clear();
  // After Clear, row A, now with button 3, sorts after B with button 2.
  EXPECT_EQ(cache.List(summary, 1).Entries, Entry({"B", "D", "0", "0", "1"}) + Entry({"A", "D", "0", "0", "0"}));
  const TTriggerSummary other = SampleSummary();
  // The same cache answers another summary with that summary's own entries.
  EXPECT_EQ(cache.List(other, 2).Entries, Entry({"Other device", "D", "0", "0", "3"}));
  // A device number other than a single 1, 2 or 3 gets no reply at all, unlike a valid device with
  // no rows.
  for (const char* line : {"GET_MACRO_LIST_0", "GET_MACRO_LIST_4", "GET_MACRO_LIST_", "GET_MACRO_LIST_11"})
    EXPECT_TRUE(HandleTriggerLine(QLatin1String(line), other, &cache).Reply.isEmpty()) << line;
}

TEST(MacroList, ADeviceWithoutButtonsGetsAnEmptyList) {
  TTriggerSummary summary;
  EXPECT_EQ(HandleTriggerLine("GET_MACRO_LIST_1", summary).Reply, QByteArray("MACRO_LIST\x01\r\n"));
  AddRow(summary, "TCPIP", {"2", "1", "T", "D", "0", "0"});
  // Device 3 has no rows here but is still answered, with an empty list.
  EXPECT_EQ(HandleTriggerLine("GET_MACRO_LIST_3", summary).Reply, QByteArray("MACRO_LIST\x01\r\n"));
}

TEST(MacroList, ListsDisabledTriggersAndMacros) {
  TSKWProfile profile(QStringLiteral("P"), false);
  const int off = profile.AddMacro(QStringLiteral("Off"), false);
  profile.AddTrigger(off, QStringLiteral("TCPIP"), QStringList{"1", "1", "A", "D", "0", "0"}.join(F1), true);
  const int on = profile.AddMacro(QStringLiteral("On"), true);
  profile.AddTrigger(on, QStringLiteral("TCPIP"), QStringList{"1", "2", "B", "D", "0", "0"}.join(F1), false);
  // The profile, one macro and one trigger are created with a false flag, yet both triggers reach
  // the summary and both are listed.
  profile.PopulateTriggerSummary();
  EXPECT_EQ(MacroListEntries(profile.TriggerSummary, 1),
            Entry({"A", "D", "0", "0", "0"}) + Entry({"B", "D", "0", "0", "1"}));
}

TEST(TriggerLine, RunMacroNamesASummaryRow) {
  const TTriggerSummary summary = SampleSummary();  // rows 0 to 10
  struct TCase {
    const char* Name;
    QString Line;
    std::optional<int> Row;
  };
  // The first nine characters must be RUN_MACRO exactly. The number is the text after the first
  // character 1, up to the next one, and must be plain decimal digits naming a row from 0 to the
  // last.
  const TCase cases[] = {
      {"a TCP/IP row", "RUN_MACRO" + F1 + "0", 0},
      {"any source", "RUN_MACRO" + F1 + "1", 1},
      {"last row", "RUN_MACRO" + F1 + "10", 10},
      {"leading zeros", "RUN_MACRO" + F1 + "007", 7},
      {"only the first nine characters count", "RUN_MACROS" + F1 + "2", 2},
      {"later fields are ignored", "RUN_MACRO" + F1 + "3" + F1 + "x", 3},
      {"no second field", "RUN_MACRO", std::nullopt},
      {"empty second field", "RUN_MACRO" + F1, std::nullopt},
      {"not a number", "RUN_MACRO" + F1 + "five", std::nullopt},
      {"digits then text", "RUN_MACRO" + F1 + "5x", std::nullopt},
      {"blank around", "RUN_MACRO" + F1 + " 5", std::nullopt},
      {"negative", "RUN_MACRO" + F1 + "-1", std::nullopt},
      {"plus sign", "RUN_MACRO" + F1 + "+1", std::nullopt},
      {"past the summary", "RUN_MACRO" + F1 + "11", std::nullopt},
      {"too large for an int", "RUN_MACRO" + F1 + "4294967296", std::nullopt},
      {"int max", "RUN_MACRO" + F1 + "2147483647", std::nullopt},
      {"separator other than #1", "RUN_MACRO 5", std::nullopt},
      {"lower case", "run_macro" + F1 + "5", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTriggerLineAction action = HandleTriggerLine(c.Line, summary);
    EXPECT_EQ(action.RunRow, c.Row);
    // A RUN_MACRO line only names the row to run; it gets no reply and logs just the received
    // line.
    EXPECT_TRUE(action.Reply.isEmpty());
    EXPECT_EQ(action.Log, QStringList{QStringLiteral("TCP/IP Server: Received: ") + c.Line});
  }
}

TEST(TriggerLine, OtherLinesAreOnlyLogged) {
  const TTriggerSummary summary = SampleSummary();
  // A command must match in case and in full: a trailing space, a leading zero, a missing number
  // or a device outside 1 to 3 gets no reply.
  for (const char* line : {"get_macro_list_1", "GET_MACRO_LIST_0", "GET_MACRO_LIST_4", "GET_MACRO_LIST_1 ",
                           "GET_MACRO_LIST_", "GET_MACRO_LIST_01", "", "HELLO", "RUN_MACR"}) {
    SCOPED_TRACE(line);
    const TTriggerLineAction action = HandleTriggerLine(QLatin1String(line), summary);
    EXPECT_TRUE(action.Reply.isEmpty());
    EXPECT_FALSE(action.RunRow);
    EXPECT_EQ(action.Log, QStringList{QStringLiteral("TCP/IP Server: Received: ") + QLatin1String(line)});
  }
}

TEST(PeerAddressText, ShowsIPv4DottedAlsoWhenMappedIntoIPv6) {
  struct TCase {
    const char* Address;
    const char* Text;
  };
  const TCase cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"::ffff:1.2.3.4", "1.2.3.4"},
      {"::ffff:192.168.0.10", "192.168.0.10"},
      {"::1", "::1"},
      {"fe80::1", "fe80::1"},
      {"2001:db8::5", "2001:db8::5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    // IPv4 addresses mapped into IPv6 are shown dotted; other IPv6 addresses keep their usual
    // text.
    EXPECT_EQ(PeerAddressText(QHostAddress(QLatin1String(c.Address))), QLatin1String(c.Text));
  }
}

}  // namespace
