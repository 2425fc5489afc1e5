/*
 * Turns trigger server input into data and replies: UDP payloads become hexadecimal text, TCP/IP
 * bytes become Windows-1252 lines, and each line becomes log lines, a reply or a summary row to
 * run. HandleTriggerLine gets the button lists from TMacroListCache. The cache calls
 * MacroListEntries and keeps one encoded reply per remote device until the summary it was built
 * from changes or Clear runs.
 */
#include "input/TriggerProtocol.h"

#include <QHostAddress>

#include <algorithm>
#include <limits>
#include <vector>

#include "core/TCPIPTriggerData.h"

QString UdpTriggerData(QByteArrayView APayload) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  QString data;
  data.reserve(APayload.size() * 2);
  for (const char c : APayload) {
    const auto byte = static_cast<unsigned char>(c);
    // High nibble first: byte 0x7E gives "7E".
    data += QLatin1Char(Digits[byte >> 4]);
    data += QLatin1Char(Digits[byte & 0x0F]);
  }
  return data;
}

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves undefined read as the
// control character of the same number, so that they come back unchanged.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char EncodeCp1252(char16_t ACode) {
  // Below 0x80 and from 0xA0 to 0xFF the code page and Unicode share numbers, so the code is the
  // byte; anything else is looked up among the 32 table entries.
  if (ACode < 0x80 || (ACode >= 0xA0 && ACode <= 0xFF)) return static_cast<char>(ACode);
  for (int i = 0; i < 32; ++i)
    if (Cp1252High[i] == ACode) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

QString DecodeWireText(QByteArrayView ABytes) {
  QString text;
  text.reserve(ABytes.size());
  for (const char c : ABytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += QChar(byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : char16_t(byte));
  }
  return text;
}

QByteArray EncodeWireText(QStringView AText) {
  QByteArray bytes;
  bytes.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar c = AText[i];
    // At a high surrogate followed by a low one, the low one is skipped, so the pair writes a
    // single "?"; a lone surrogate also writes one "?".
    if (c.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) ++i;
    bytes += c.isSurrogate() ? '?' : EncodeCp1252(c.unicode());
  }
  return bytes;
}

TTriggerLineSplitter::TFeed TTriggerLineSplitter::Feed(QByteArrayView AChunk) {
  TFeed feed;
  if (FLineLimitExceeded) {
    feed.LineLimitExceeded = true;
    return feed;
  }
  FPending.append(AChunk);
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = FPending.indexOf("\r\n", start);
    // A CR at the very end may begin the line end, so it does not count yet.
    qsizetype length = end >= 0 ? end - start : FPending.size() - start;
    // Pending "A\r" counts as one byte; when "\n" arrives, the line "A" completes.
    if (end < 0 && FPending.endsWith('\r')) --length;
    // Checked before a line is taken, so 256 bytes before CR LF fail even when the CR LF is in the
    // same chunk; lines completed earlier in this chunk are still returned.
    if (length > MaxLineLength) {
      FLineLimitExceeded = true;
      FPending.clear();
      feed.LineLimitExceeded = true;
      return feed;
    }
    if (end < 0) break;
    QByteArrayView line(FPending.constData() + start, end - start);
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\n')) line.chop(1);
    feed.Lines += DecodeWireText(line);
    start = end + 2;
  }
  // The bytes after the last complete line stay pending for the next chunk.
  FPending.remove(0, start);
  return feed;
}

namespace {

const QChar FieldSeparator(1);
const QChar EntryFieldSeparator(2);
const QChar EntryEnd(3);
const QString TCPIPSource = QStringLiteral("TCPIP");
const QString RunMacroCommand = QStringLiteral("RUN_MACRO");

QString Blanked(QString AText) {
  // Codes 1, 2 and 3 are the separators, and CR and LF end lines; every code below 32 becomes a
  // blank.
  for (QChar& c : AText)
    if (c.unicode() < 32) c = QLatin1Char(' ');
  return AText;
}

// A row number of digits only that fits in an int; anything else is none.
std::optional<int> RowNumber(QStringView AText) {
  if (AText.isEmpty()) return std::nullopt;
  long long value = 0;
  for (const QChar c : AText) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
    // Checked after each digit, so the value never grows past ten times int's maximum:
    // "2147483648" is none, and "007" is 7.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

QString MacroListEntries(const TTriggerSummary& ASummary, int ADevice) {
  struct TEntry {
    QString OrderKey;
    QString Text;
  };
  const QString device = QString::number(ADevice);
  std::vector<TEntry> entries;
  for (int row = 0; row < ASummary.Count(); ++row) {
    const TTriggerSummaryItem& item = ASummary[row];
    if (item.Source != TCPIPSource) continue;
    const QStringList fields = item.Data.split(FieldSeparator);
    if (fields.value(0) != device) continue;
    const int order = TTCPIPTriggerData::Parse(item.Data).Order;
    const QString text = QStringList{Blanked(fields.value(2)), Blanked(fields.value(3)), Blanked(fields.value(4)),
                                     Blanked(fields.value(5)), QString::number(row)}
                             .join(EntryFieldSeparator) +
                         EntryEnd;
    // Order 7 gives "007" and 12 gives "012", so text order matches number order for 0..999.
    entries.push_back({QString::asprintf("%.3d", order), text});
  }
  // Stable, so that buttons of the same order keep the order of the summary.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& A, const TEntry& B) { return A.OrderKey < B.OrderKey; });
  QString list;
  for (const TEntry& entry : entries) list += entry.Text;
  return list;
}

const TMacroListCache::TList& TMacroListCache::List(const TTriggerSummary& ASummary, int ADevice) {
  // A different summary object or row count drops every list; a change that keeps both is seen
  // only after Clear.
  if (FSummary != &ASummary || FRowCount != ASummary.Count()) {
    Clear();
    FSummary = &ASummary;
    FRowCount = ASummary.Count();
  }
  // Devices 1..3 use slots 0..2; each list is built at its first request.
  std::optional<TList>& list = FLists[ADevice - 1];
  if (!list) {
    const QString entries = MacroListEntries(ASummary, ADevice);
    list = TList{entries, EncodeWireText(QStringLiteral("MACRO_LIST") + FieldSeparator + entries + QStringLiteral("\r\n"))};
  }
  return *list;
}

void TMacroListCache::Clear() {
  for (std::optional<TList>& list : FLists) list.reset();
  FSummary = nullptr;
  FRowCount = -1;
}

TTriggerLineAction HandleTriggerLine(const QString& ALine, const TTriggerSummary& ASummary, TMacroListCache* ACache) {
  static const QString ListRequest = QStringLiteral("GET_MACRO_LIST_");
  TTriggerLineAction action;
  action.Log += QStringLiteral("TCP/IP Server: Received: ") + ALine;
  // Only a line exactly one character longer than the prefix names a device: "GET_MACRO_LIST_2"
  // gives '2' - '0' = 2, while "GET_MACRO_LIST_4" gives 4 and falls through to be only logged.
  const int device = ALine.size() == ListRequest.size() + 1 && ALine.startsWith(ListRequest)
                         ? ALine.back().unicode() - '0'
                         : 0;
  if (device >= 1 && device <= TMacroListCache::DeviceCount) {
    TMacroListCache uncached;
    // Without a cache, the list is built in a local one; Reply and Entries are copied into the
    // action before that cache goes at return.
    const TMacroListCache::TList& list = (ACache != nullptr ? *ACache : uncached).List(ASummary, device);
    action.Reply = list.Reply;
    action.Log += QStringLiteral("TCP/IP Server: MACRO_LIST:") + list.Entries;
    return action;
  }
  if (ALine.startsWith(RunMacroCommand)) {
    const QStringList fields = ALine.split(FieldSeparator);
    if (fields.size() < 2) return action;
    const std::optional<int> row = RowNumber(fields[1]);
    // A row equal to or past Count is ignored, so an empty summary runs nothing.
    if (row && *row < ASummary.Count()) action.RunRow = row;
  }
  return action;
}

QString PeerAddressText(const QHostAddress& AAddress) {
  bool isIPv4 = false;
  const quint32 ipv4 = AAddress.toIPv4Address(&isIPv4);
  // Rebuilding from the 32-bit value turns a mapped IPv6 address into dotted IPv4 text.
  return isIPv4 ? QHostAddress(ipv4).toString() : AAddress.toString();
}
