/*
 * Builds the readable texts for triggers: key identifiers become short names through
 * DxWareReadableName, each trigger source gets its own sentence, and summary rows become
 * "macro,description" lines for the export file. Export runs TriggerSummaryExportLine, then
 * ShortKeyNames for button sources, then GetTriggerDescription, which calls MakeKeysReadable for
 * them.
 */
#include "core/TriggerText.h"

#include "core/DxWareKeys.h"

namespace {

const QChar FieldSeparator(1);  // between the fields of UDP and TCPIP data

const QString DxWarePrefix = QStringLiteral("[DxWare]");
// Used with mid() to skip the prefix and its dot: "[DxWare].V3DK_FIT" leaves "V3DK_FIT".
constexpr int DxWarePrefixLength = 9;  // "[DxWare]." with its dot

bool IsButtonSource(const QString& ASource) {
  return ASource == QLatin1String("BUTTON_DOWN") || ASource == QLatin1String("BUTTON_UP") ||
         ASource == QLatin1String("BUTTON_MULTI");
}

QString Quoted(const QString& AText) { return QLatin1Char('"') + AText + QLatin1Char('"'); }

// The 3D mouse key identifiers of button data replaced by their short names,
// before the data is described for the export file.
QString ShortKeyNames(const QString& AData) {
  // Unlike MakeKeysReadable, only "[DxWare]" parts are looked up and the replacement keeps letter
  // case; the parts come from AData while the replacements go into the copy.
  QString data = AData;
  for (const QString& part : AData.split(QLatin1Char('+'))) {
    if (!part.startsWith(DxWarePrefix)) continue;
    const QString identifier = part.mid(DxWarePrefixLength);
    const QString readable = DxWareReadableName(identifier);
    if (!identifier.isEmpty() && readable != identifier) data.replace(identifier, readable);
  }
  return data;
}

}  // namespace

QString MakeKeysReadable(const QString& AText) {
  QString result = AText;
  for (const QString& part : AText.split(QLatin1Char('+'))) {
    // Parts come from the original text, so a name put in by one replacement is never looked up
    // again in this call.
    const QString identifier = part.startsWith(DxWarePrefix) ? part.mid(DxWarePrefixLength) : part;
    // An empty part (a leading, trailing or doubled "+") names nothing; a part
    // without a readable name stays as it is.
    if (identifier.isEmpty()) continue;
    const QString readable = DxWareReadableName(identifier);
    if (readable != identifier) result.replace(identifier, readable, Qt::CaseInsensitive);
  }
  return result;
}

QString GetTriggerDescription(const QString& ASource, const QString& AData) {
  if (ASource == QLatin1String("VOICE")) return QStringLiteral("Say ") + Quoted(AData);
  if (ASource == QLatin1String("BUTTON_DOWN"))
    return QStringLiteral("Press the ") + Quoted(MakeKeysReadable(AData)) + QStringLiteral(" button.");
  if (ASource == QLatin1String("BUTTON_UP"))
    return QStringLiteral("Release the ") + Quoted(MakeKeysReadable(AData)) + QStringLiteral(" button.");
  if (ASource == QLatin1String("BUTTON_MULTI")) {
    const QString readable = MakeKeysReadable(AData);
    // A "+" left in the readable text means more than one key, which picks the "simultaneously"
    // sentence.
    if (readable.contains(QLatin1Char('+')))
      return QStringLiteral("Press the buttons ") + Quoted(readable) + QStringLiteral(" simultaneously.");
    return QStringLiteral("Press the button ") + Quoted(readable);
  }
  if (ASource == QLatin1String("DXWARE_TAP"))
    return QStringLiteral("Tap controller puck ") + AData +
           (AData == QLatin1String("1") ? QStringLiteral(" time.") : QStringLiteral(" times."));
  if (ASource == QLatin1String("UDP")) {
    // Only the text before the first #1 is shown; data without any #1 is shown whole.
    const qsizetype end = AData.indexOf(FieldSeparator);
    return QStringLiteral("Receive UDP data ") + Quoted(end < 0 ? AData : AData.left(end)) + QLatin1Char('.');
  }
  if (ASource == QLatin1String("TCPIP")) {
    // Device number, order, title, ...; a field the data lacks reads as empty.
    const QStringList fields = AData.split(FieldSeparator);
    // Field 2 is the title and field 0 the device: "2#15#1Gear#1..." gives "Receive TCPIP button
    // "Gear" press from device 2.".
    return QStringLiteral("Receive TCPIP button ") + Quoted(fields.value(2)) + QStringLiteral(" press from device ") +
           fields.value(0) + QLatin1Char('.');
  }
  if (ASource == QLatin1String("DIGITAL"))
    return QStringLiteral("Move controller axis ") + AData.right(2) +
           (AData.startsWith(QLatin1Char('-')) ? QStringLiteral(" negative.") : QStringLiteral(" positive."));
  return QStringLiteral("--");
}

QString TriggerSummaryExportLine(const TTriggerSummaryItem& AItem) {
  const QString data = IsButtonSource(AItem.Source) ? ShortKeyNames(AItem.Data) : AItem.Data;
  QString description = GetTriggerDescription(AItem.Source, data);
  // Commas become " - " so the description stays one comma-separated field; the macro name goes in
  // unchanged.
  description.replace(QLatin1Char(','), QStringLiteral(" - "));
  return AItem.Macro + QLatin1Char(',') + description;
}

QStringList TriggerSummaryExportLines(const TKeyedList<TTriggerSummaryItem>& ASummary) {
  QStringList lines;
  lines.reserve(ASummary.Count());
  // One line per row, in the summary's order.
  for (int i = 0; i < ASummary.Count(); ++i) lines << TriggerSummaryExportLine(ASummary[i]);
  return lines;
}
