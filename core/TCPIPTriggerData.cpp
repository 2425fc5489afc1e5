/*
 * Turns the #1-separated text of a TCPIP trigger into its fields and back. Bad or missing numbers
 * fall back to defaults, and control characters are stripped from the texts, so composed data
 * always splits into the same six fields.
 */
#include "core/TCPIPTriggerData.h"

#include <QStringList>

#include <limits>

namespace {

const QChar FieldSeparator(1);

// Decimal only: "12abc", an empty field and out-of-range values all give ADefault, so "-1" as a
// button colour reads as Black.
int NumberOr(const QString& AField, int ADefault, int AMin = std::numeric_limits<int>::min(),
             int AMax = std::numeric_limits<int>::max()) {
  bool ok = false;
  const int value = AField.toInt(&ok, 10);
  return ok && value >= AMin && value <= AMax ? value : ADefault;
}

}  // namespace

TTCPIPTriggerData TTCPIPTriggerData::Parse(const QString& AData) {
  const QStringList fields = AData.split(FieldSeparator);
  TTCPIPTriggerData data;
  // Any number passes here: the dialog's fields bring it into their range.
  data.Device = NumberOr(fields.value(0), 1);
  data.Order = NumberOr(fields.value(1), 1);
  data.Title = fields.value(2);
  data.Desc = fields.value(3);
  data.ButtonColor = NumberOr(fields.value(4), Black, 0, White);
  data.TextColor = NumberOr(fields.value(5), White, 0, White);
  return data;
}

QString TTCPIPTriggerData::CleanText(const QString& AText) {
  QString clean;
  clean.reserve(AText.size());
  for (const QChar c : AText)
    if (c.category() != QChar::Other_Control) clean += c;
  return clean.left(MaxTextLength);
}

QString TTCPIPTriggerData::Compose() const {
  return QStringList{QString::number(Device), QString::number(Order), CleanText(Title), CleanText(Desc),
                     QString::number(ButtonColor), QString::number(TextColor)}
      .join(FieldSeparator);
}
