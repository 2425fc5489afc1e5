/*
 * Turns what the script dialogs hold into command-line fields and back, and supplies the
 * keyboard-text key names and the self-reference check for macros.
 */
#include "core/ScriptRules.h"

#include "core/ScriptCommand.h"

#include <algorithm>

QString SendUdpAddressForLine(const QString& AAddress) {
  const QString address = AAddress.trimmed();
  // "host:5000" becomes "host", #1, "5000"; "::1" is returned unchanged.
  if (address.count(QLatin1Char(':')) > 1) return address;
  QString line = address;
  line.replace(QLatin1Char(':'), CommandFieldSeparator);
  return line;
}

QString SendUdpAddressForDialog(const QString& AStoredAddress) {
  QString address = AStoredAddress;
  address.replace(CommandFieldSeparator, QLatin1Char(':'));
  return address;
}

QString SendUdpDataFilter(const QString& AText) {
  QString result;
  result.reserve(AText.size());
  for (const QChar c : AText) {
    // Letters are upper-cased before the range test, so "0x1f g" gives "01F".
    const QChar upper = c.toUpper();
    if ((upper >= QLatin1Char('0') && upper <= QLatin1Char('9')) ||
        (upper >= QLatin1Char('A') && upper <= QLatin1Char('F')))
      result += upper;
  }
  return result;
}

QStringList KeyboardTextSpecialNames() {
  QStringList names{"ESC",    "ENTER",    "LSHIFT", "RSHIFT",   "LCTRL",      "RCTRL",     "TAB",
                    "BACKSPACE", "INSERT", "DELETE", "PAGEUP", "PAGEDOWN", "HOME",   "END",
                    "ARROWRIGHT", "ARROWLEFT", "ARROWDOWN", "ARROWUP"};
  for (int i = 1; i <= 12; ++i) names << QStringLiteral("F%1").arg(i);
  // Only NUMPAD0 to NUMPAD7 are added.
  for (int i = 0; i <= 7; ++i) names << QStringLiteral("NUMPAD%1").arg(i);
  // Sorted as text, ignoring letter case ("F1", "F10", "F11", "F12", "F2", ...).
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  return names;
}

QString MacroReferenceError(const QString& ASelf, const QString& ATarget) {
  // The comparison is exact and case-sensitive, so "Macro" and "macro" count as different.
  return ATarget == ASelf ? QStringLiteral("You cannot add a macro to itself.") : QString();
}
