// Feeds arbitrary bytes, cut into arbitrary chunks, through the TCP/IP
// trigger line splitter and the request handler over a small fixed summary.
// Beyond crashes it stops on a broken promise: chunking changes the lines, a
// line keeps its line end or passes the limit, a reply breaks its framing or
// a macro row lies outside the summary, or a kept reply differs from a fresh one.

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

#include <cstdint>
#include <memory>

#include "input/TriggerProtocol.h"

namespace {

void Check(bool ACondition) {
  if (!ACondition) __builtin_trap();
}

TTriggerSummary MakeSummary() {
  const QChar f1(1);
  TTriggerSummary summary;
  const QStringList rows[] = {
      {"TCPIP", QStringList{"1", "2", "Gear", "Up", "255", "0"}.join(f1)},
      {"BUTTON_DOWN", "[Pad].B01"},
      {"TCPIP", QStringList{"1", "x", "Ti\ttle\r\n", QString("D") + QChar(2) + QChar(3), "0", "0"}.join(f1)},
      {"TCPIP", QStringList{"2", "1000", QStringLiteral("\u20ac\u4e2d"), "", "", ""}.join(f1)},
      {"TCPIP", "3"},
  };
  for (const QStringList& row : rows) {
    auto item = std::make_unique<TTriggerSummaryItem>();
    item->Source = row[0];
    item->Data = row[1];
    item->Macro = QStringLiteral("M%1").arg(summary.Count());
    const QString key = item->Macro;
    summary.Add(key, std::move(item));
  }
  return summary;
}

void CheckLine(const QString& ALine, const TTriggerSummary& ASummary) {
  Check(ALine.size() <= TTriggerLineSplitter::MaxLineLength);
  Check(!ALine.endsWith(QLatin1Char('\r')) && !ALine.endsWith(QLatin1Char('\n')));
  Check(DecodeWireText(EncodeWireText(ALine)) == ALine);
  const TTriggerLineAction action = HandleTriggerLine(ALine, ASummary);
  Check(!action.Log.isEmpty());
  // The server's kept replies answer exactly as replies built afresh.
  static TMacroListCache cache;
  const TTriggerLineAction cached = HandleTriggerLine(ALine, ASummary, &cache);
  Check(cached.Log == action.Log && cached.Reply == action.Reply && cached.RunRow == action.RunRow);
  if (action.RunRow) Check(*action.RunRow >= 0 && *action.RunRow < ASummary.Count());
  if (!action.Reply.isEmpty()) {
    Check(action.Reply.startsWith("MACRO_LIST\x01") && action.Reply.endsWith("\r\n"));
    const QByteArray body = action.Reply.chopped(2);
    Check(!body.contains('\r') && !body.contains('\n'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  static const TTriggerSummary summary = MakeSummary();
  FuzzedDataProvider provider(AData, ASize);
  TTriggerLineSplitter chunked;
  QStringList lines;
  QByteArray all;
  bool exceeded = false;
  while (provider.remaining_bytes() > 0) {
    const std::string chunk = provider.ConsumeBytesAsString(provider.ConsumeIntegralInRange<std::size_t>(0, 300));
    all.append(chunk.data(), static_cast<qsizetype>(chunk.size()));
    const TTriggerLineSplitter::TFeed feed = chunked.Feed(QByteArrayView(chunk.data(), chunk.size()));
    Check(!exceeded || (feed.Lines.isEmpty() && feed.LineLimitExceeded));
    exceeded = exceeded || feed.LineLimitExceeded;
    for (const QString& line : feed.Lines) CheckLine(line, summary);
    lines += feed.Lines;
  }
  // The same bytes in one piece give the same lines and the same verdict.
  TTriggerLineSplitter whole;
  const TTriggerLineSplitter::TFeed once = whole.Feed(all);
  Check(once.Lines == lines && once.LineLimitExceeded == exceeded);
  return 0;
}
