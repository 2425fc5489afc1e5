/*
 * Builds the virtual keyboard's feature report and translates between key names, modifier names
 * and Keyboard/Keypad usage IDs. KeyUsage and KeyName share one name list, in which position i
 * holds usage 04h + i. ModifierBit uses its own table of eight bracketed names.
 */
#include "drivers/KeyboardReport.h"

#include <QStringList>

namespace {

// Usage 04h onward; an empty name leaves a usage without one (32h).
const QStringList& KeyNames() {
  // Built on first call and kept. A name's index is its usage minus FirstNamedUsage, so the order
  // must follow the usage order exactly. The 96 entries cover 04h through 63h.
  static const QStringList names = [] {
    QStringList list;
    for (char c = 'a'; c <= 'z'; ++c) list << QString(QLatin1Char(c));
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) list << QLatin1String(digit);
    list << QStringLiteral("ENTER") << QStringLiteral("ESCAPE") << QStringLiteral("BACKSPACE") << QStringLiteral("TAB")
         << QStringLiteral("SPACEBAR") << QStringLiteral("-") << QStringLiteral("=") << QStringLiteral("[")
         << QStringLiteral("]") << QStringLiteral("\\") << QString() << QStringLiteral(";") << QStringLiteral("'")
         << QStringLiteral("`") << QStringLiteral(",") << QStringLiteral(".") << QStringLiteral("/")
         << QStringLiteral("CAPSLOCK");
    for (int f = 1; f <= 12; ++f) list << QStringLiteral("F%1").arg(f);
    list << QStringLiteral("PRINTSCREEN") << QStringLiteral("SCROLLLOCK") << QStringLiteral("PAUSE")
         << QStringLiteral("INSERT") << QStringLiteral("HOME") << QStringLiteral("PAGEUP") << QStringLiteral("DELETE")
         << QStringLiteral("END") << QStringLiteral("PAGEDOWN") << QStringLiteral("RIGHTARROW")
         << QStringLiteral("LEFTARROW") << QStringLiteral("DOWNARROW") << QStringLiteral("UPARROW")
         << QStringLiteral("NUMLOCK") << QStringLiteral("K/") << QStringLiteral("K*") << QStringLiteral("K-")
         << QStringLiteral("K+") << QStringLiteral("KENTER");
    for (int k = 1; k <= 9; ++k) list << QStringLiteral("K%1").arg(k);
    list << QStringLiteral("K0") << QStringLiteral("K.");
    return list;
  }();
  return names;
}

constexpr int FirstNamedUsage = 0x04;

const char* const ModifierNames[] = {"[LCTRL]", "[LSHIFT]", "[LALT]", "[LWIN]",
                                     "[RCTRL]", "[RSHIFT]", "[RALT]", "[RWIN]"};

}  // namespace

QByteArray BuildKeyboardReport(TKeyboardCommand ACommand, std::uint8_t AModifier,
                               const std::array<std::uint8_t, 6>& AKeys) {
  const bool state = ACommand == TKeyboardCommand::kcKeyState;
  // The timeout is counted in 5 ms units, and integer division drops any remainder below 5 ms.
  const std::uint32_t timeout = KeyboardTimeoutMs / 5;
  QByteArray report;
  report.reserve(KeyboardReportSize);
  report.append(static_cast<char>(1));  // report ID
  report.append(static_cast<char>(ACommand));
  // Shifts of 0, 8, 16 and 24 send the least significant byte first, so 0x00000102 goes out as 02h
  // 01h 00h 00h.
  for (int shift = 0; shift < 32; shift += 8) report.append(static_cast<char>(timeout >> shift & 0xFF));
  report.append(static_cast<char>(state ? AModifier : 0));
  report.append('\0');  // reserved
  for (std::uint8_t key : AKeys) report.append(static_cast<char>(state ? key : 0));
  report.append('\0');  // padding the driver does not read
  // The report is 15 bytes: ID, command, four timeout bytes, modifier, reserved byte, six keys and
  // padding.
  return report;
}

std::optional<std::uint8_t> KeyUsage(const QString& AName) {
  // Checked first so that an empty name cannot match the blank entry at 32h.
  if (AName.isEmpty()) return std::nullopt;
  const QStringList& names = KeyNames();
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(AName, Qt::CaseInsensitive) == 0) return static_cast<std::uint8_t>(FirstNamedUsage + i);
  return std::nullopt;
}

QString KeyName(std::uint8_t AUsage) {
  const int index = AUsage - FirstNamedUsage;
  // Usages below 04h give a negative index and usages above 63h run past the list; both return an
  // empty string, and so does 32h through its blank entry.
  return index >= 0 && index < KeyNames().size() ? KeyNames()[index] : QString();
}

std::optional<std::uint8_t> ModifierBit(const QString& AName) {
  for (int i = 0; i < 8; ++i)
    if (AName.compare(QLatin1String(ModifierNames[i]), Qt::CaseInsensitive) == 0) return static_cast<std::uint8_t>(1u << i);
  return std::nullopt;
}
