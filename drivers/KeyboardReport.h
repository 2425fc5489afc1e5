#pragma once

#include "platform/VirtualReports.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The virtual keyboard's feature report and the key names of the text markup.

// Report ID 1, the command, the timeout in 5 ms units (32-bit little-endian),
// the modifier bits, a reserved byte, six key usages and padding. Modifier
// and keys go out with the key state only; reset and ping carry zeros.
QByteArray BuildKeyboardReport(TKeyboardCommand ACommand, std::uint8_t AModifier = 0,
                               const std::array<std::uint8_t, 6>& AKeys = {});

// The usage ID on the Keyboard/Keypad page of a key name ("a", "ENTER",
// "K.", ...), letter case ignored; nothing for an unknown name.
std::optional<std::uint8_t> KeyUsage(const QString& AName);
// The name of a usage ID; empty for usages without one (00h..03h, 32h, above 63h).
QString KeyName(std::uint8_t AUsage);
// The modifier bit of "[LCTRL]" .. "[RWIN]" (01h .. 80h), letter case ignored;
// nothing for any other name.
std::optional<std::uint8_t> ModifierBit(const QString& AName);

// How often a key or modifier is held: presses count up, releases down, never
// below zero.
class TKeyState {
public:
  void Press() { ++FPressedCount; }
  void Release() {
    if (FPressedCount > 0) --FPressedCount;
  }
  void Reset() { FPressedCount = 0; }
  bool IsPressed() const { return FPressedCount > 0; }
  bool IsReleased() const { return FPressedCount == 0; }
  int PressedCount() const { return FPressedCount; }

private:
  int FPressedCount = 0;
};
