/*
 * Packs and unpacks the joystick state as its 35-byte payload, and sets or reads single button
 * bits; Unpack reads the same layout that Pack writes, so a state round-trips unchanged.
 */
#include "platform/VirtualReports.h"

void TDriverDataJoy::SetButton(int ANumber, bool APressed) {
  if (ANumber < 1 || ANumber > ButtonCount) return;
  // Button 10 is bit 1 of byte 1.
  const int bit = (ANumber - 1) % 8;
  std::uint8_t& byte = Buttons[static_cast<std::size_t>((ANumber - 1) / 8)];
  // Only the chosen bit changes; the other seven bits of the byte stay as they were.
  byte = APressed ? static_cast<std::uint8_t>(byte | (1u << bit)) : static_cast<std::uint8_t>(byte & ~(1u << bit));
}

bool TDriverDataJoy::ButtonPressed(int ANumber) const {
  if (ANumber < 1 || ANumber > ButtonCount) return false;
  return (Buttons[static_cast<std::size_t>((ANumber - 1) / 8)] >> ((ANumber - 1) % 8) & 1u) != 0;
}

QByteArray TDriverDataJoy::Pack() const {
  QByteArray data;
  data.reserve(Size);
  for (std::uint16_t axis : Axes) {
    data.append(static_cast<char>(axis & 0xFF));
    // Low byte first: the centre value 16383 packs as FF 3F.
    data.append(static_cast<char>(axis >> 8));
  }
  data.append(static_cast<char>(Hat));
  for (std::uint8_t byte : Buttons) data.append(static_cast<char>(byte));
  return data;
}

bool TDriverDataJoy::Unpack(const QByteArray& AData, TDriverDataJoy& AState) {
  if (AData.size() < Size) return false;
  const auto byteAt = [&AData](int AIndex) { return static_cast<std::uint8_t>(AData[AIndex]); };
  for (std::size_t i = 0; i < AState.Axes.size(); ++i) {
    const int at = static_cast<int>(i) * 2;
    AState.Axes[i] = static_cast<std::uint16_t>(byteAt(at) | byteAt(at + 1) << 8);
  }
  // Byte 18 follows the nine two-byte axes, and the button bytes fill bytes 19 to 34.
  AState.Hat = byteAt(18);
  for (std::size_t i = 0; i < AState.Buttons.size(); ++i) AState.Buttons[i] = byteAt(19 + static_cast<int>(i));
  return true;
}
