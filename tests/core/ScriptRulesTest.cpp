/*
 * Checks the pure text rules behind script commands, with no platform state: how a typed UDP
 * address becomes a command field and back, how UDP data text is reduced to hex digits, which key
 * names count as keyboard-text specials, and when a macro may not refer to another. Each test
 * calls the rule functions directly with fixed inputs.
 */
#include "core/ScriptCommand.h"
#include "core/ScriptRules.h"
#include "platform/Keystrokes.h"

#include <gtest/gtest.h>

namespace {

// The command field separator as a one-character string, so expected fields can be built as "host"
// + Sep + "5000".
const QString Sep = QString(CommandFieldSeparator);

struct TAddressCase {
  const char* Name;
  QString Typed;
  QString Field;
};

TEST(ScriptRules, SendUdpAddressForTheLine) {
  // Only a lone colon is turned into the separator; text with two or more colons, or a bracketed
  // address, is kept whole after blanks and tabs are trimmed from both ends.
  const TAddressCase cases[] = {
      {"IPv4 unchanged", "127.0.0.1", "127.0.0.1"},
      {"blanks trimmed", "  localhost \t", "localhost"},
      {"a single colon becomes the separator", "host:5000", "host" + Sep + "5000"},
      {"IPv6 loopback kept whole", "::1", "::1"},
      {"IPv6 with a zone kept whole", " fe80::1%eth0 ", "fe80::1%eth0"},
      {"bracketed IPv6 with a port kept whole", "[::1]:5000", "[::1]:5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SendUdpAddressForLine(c.Typed), c.Field);
  }
  // The dialog form reverses the line form, turning the separator back into a colon.
  EXPECT_EQ(SendUdpAddressForDialog("host" + Sep + "5000"), QStringLiteral("host:5000"));
  // Spaces, tabs and the dollar sign are dropped and the rest upper-cased: " $de AD\tbeef " gives
  // "DEADBEEF".
  EXPECT_EQ(SendUdpDataFilter(QStringLiteral(" $de AD\tbeef ")), QStringLiteral("DEADBEEF"));
}

TEST(ScriptRules, KeyboardTextSpecialsAreTheKnownKeyNamesButNumpad8And9) {
  const QStringList names = KeyboardTextSpecialNames();
  EXPECT_EQ(names.size(), 38);
  EXPECT_FALSE(names.contains(QStringLiteral("NUMPAD8")));
  EXPECT_FALSE(names.contains(QStringLiteral("NUMPAD9")));
  // Every listed name must map to a nonzero virtual key.
  for (const QString& name : names) EXPECT_NE(KeyNameToVirtualKey(name), 0) << name.toStdString();
  EXPECT_EQ(names.mid(0, 5), (QStringList{"ARROWDOWN", "ARROWLEFT", "ARROWRIGHT", "ARROWUP", "BACKSPACE"}));
  // The list is in plain string order, so F10 to F12 sit between F1 and F2.
  EXPECT_EQ(names.mid(names.indexOf(QStringLiteral("F1")), 5), (QStringList{"F1", "F10", "F11", "F12", "F2"}));
  EXPECT_EQ(names.last(), QStringLiteral("TAB"));
}

TEST(ScriptRules, AMacroCannotReferToItself) {
  EXPECT_EQ(MacroReferenceError(QStringLiteral("Gear"), QStringLiteral("Gear")), QStringLiteral("You cannot add a macro to itself."));
  // Names are compared case-sensitively, and an empty macro name yields no error.
  EXPECT_EQ(MacroReferenceError(QStringLiteral("Gear"), QStringLiteral("gear")), QString()) << "macro names are exact here";
  EXPECT_EQ(MacroReferenceError(QString(), QStringLiteral("Gear")), QString());
}

}  // namespace
