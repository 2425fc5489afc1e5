/*
 * Tests the keyboard report builder, the key name and modifier lookups, and the press counter of
 * TKeyState. Built reports are compared as spaced hex strings, so a failure shows which byte
 * differs.
 */
#include "drivers/KeyboardReport.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyboardReport, StateReportCarriesModifiersKeysAndTimeout) {
  // Read byte by byte: 01, the command (kcKeyState gives 02, kcPing 03, kcReset 01), the timeout
  // 1000 low byte first, two zero bytes, the modifier mask 22, a zero byte, then the six key
  // bytes.
  const QByteArray report = BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0x22, {0x0B, 0x0C, 0, 0, 0, 0x63});
  EXPECT_EQ(report.toHex(' '), QByteArray("01 02 e8 03 00 00 22 00 0b 0c 00 00 00 63 00"))
      << "timeout 5000 ms in 5 ms units: 1000 = 03E8h";
  // The modifiers and keys passed with a ping are dropped, so every byte after the timeout is
  // zero.
  EXPECT_EQ(BuildKeyboardReport(TKeyboardCommand::kcPing, 0x22, {4, 5, 6, 7, 8, 9}).toHex(' '),
            QByteArray("01 03 e8 03 00 00 00 00 00 00 00 00 00 00 00"))
      << "a ping states no keys";
  EXPECT_EQ(BuildKeyboardReport(TKeyboardCommand::kcReset).toHex(' '),
            QByteArray("01 01 e8 03 00 00 00 00 00 00 00 00 00 00 00"));
}

TEST(KeyboardReport, KeyNamesAndUsages) {
  struct TCase {
    const char* Name;
    int Usage;  // -1: no such key
  };
  // Lookups ignore case ("a", "Z", "f12", "k."), while bracketed modifier names, the empty string,
  // F13 and SPACE match no key.
  const TCase cases[] = {{"a", 0x04},         {"Z", 0x1D},       {"1", 0x1E},      {"0", 0x27},
                         {"enter", 0x28},     {"SPACEBAR", 0x2C}, {"\\", 0x31},     {";", 0x33},
                         {"CAPSLOCK", 0x39},  {"F1", 0x3A},      {"f12", 0x45},    {"PRINTSCREEN", 0x46},
                         {"UPARROW", 0x52},   {"NUMLOCK", 0x53}, {"KENTER", 0x58}, {"K1", 0x59},
                         {"K0", 0x62},        {"k.", 0x63},      {"", -1},         {"F13", -1},
                         {"[LCTRL]", -1},     {"SPACE", -1}};
  for (const TCase& c : cases) {
    const std::optional<std::uint8_t> usage = KeyUsage(QLatin1String(c.Name));
    EXPECT_EQ(usage ? int(*usage) : -1, c.Usage) << c.Name;
  }
  EXPECT_EQ(KeyName(0x2C), QStringLiteral("SPACEBAR"));
  // A usage with no name gives an empty string, including 0x32, which lies between the named 0x31
  // and 0x33.
  for (int usage : {0x00, 0x03, 0x32, 0x64, 0xFF}) EXPECT_EQ(KeyName(static_cast<std::uint8_t>(usage)), QString()) << usage;
}

TEST(KeyboardReport, ModifierBitsInOrder) {
  const char* names[] = {"[LCTRL]", "[LSHIFT]", "[LALT]", "[LWIN]", "[RCTRL]", "[RSHIFT]", "[ralt]", "[RWin]"};
  // The i-th name gives bit 1 << i, case aside; the brackets are part of the name, so LCTRL alone
  // is rejected.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ModifierBit(QLatin1String(names[i])), std::optional<std::uint8_t>(1u << i)) << names[i];
  EXPECT_EQ(ModifierBit(QStringLiteral("LCTRL")), std::nullopt);
}

TEST(KeyboardReport, KeyStateCountsAndNeverGoesBelowZero) {
  TKeyState key;
  // A release at a count of zero leaves the count at zero instead of going negative.
  key.Release();
  EXPECT_TRUE(key.IsReleased());
  key.Press();
  key.Press();
  key.Release();
  EXPECT_TRUE(key.IsPressed()) << "pressed twice, released once";
  key.Release();
  key.Release();
  EXPECT_EQ(key.PressedCount(), 0);
  key.Press();
  // Reset clears the count whatever it held.
  key.Reset();
  EXPECT_TRUE(key.IsReleased());
}

}  // namespace
