#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The feature reports the four virtual devices take: their IDs, commands and
// sizes, and the joystick's state as its driver takes it and reports it back.
// The links build the reports; the drivers read them.

// The virtual joystick's state as its driver takes it and reports it back:
// nine axis words (0..32767, centre 16383), one hat code (0..7 clockwise from
// up in 45-degree steps, 255 centred) and 128 button bits.
struct TDriverDataJoy {
  static constexpr std::uint16_t AxisCentre = 16383;
  static constexpr std::uint8_t HatCentred = 255;
  static constexpr int ButtonCount = 128;
  static constexpr int Size = 9 * 2 + 1 + 16;  // the packed payload: 35 bytes

  std::array<std::uint16_t, 9> Axes{};  // X Y Z rX rY rZ slider dial wheel
  std::uint8_t Hat = HatCentred;
  std::array<std::uint8_t, 16> Buttons{};  // button N: bit (N-1) mod 8 of byte (N-1) div 8

  // Button ANumber 1..128 pressed or released; any other number changes nothing.
  void SetButton(int ANumber, bool APressed);
  bool ButtonPressed(int ANumber) const;
  bool operator==(const TDriverDataJoy&) const = default;

  // The payload bytes: axis words little-endian, the hat, the button bytes.
  QByteArray Pack() const;
  // Reads the first Size bytes of AData; false when it is shorter.
  static bool Unpack(const QByteArray& AData, TDriverDataJoy& AState);
};

// The feature report the driver takes: report ID 1, the command, the payload
// and one byte of padding; 38 bytes.
enum class TJoyCommand : std::uint8_t { jcReset = 1, jcSetState = 2 };
constexpr int JoyReportId = 1;
constexpr int JoyReportSize = 38;

// The feature reports of the two virtual mice. Button bits: 01h left,
// 02h right, 04h middle; every report states the buttons it wants held.
enum class TMouseCommand : std::uint8_t { mcReset = 1, mcMove = 2 };
constexpr int MouseAbsReportSize = 8;
constexpr int MouseRelReportSize = 6;
// Full scale of the absolute mouse on both axes (the whole virtual desktop).
constexpr int MouseAbsScale = 32768;

// The virtual keyboard's report.
enum class TKeyboardCommand : std::uint8_t { kcReset = 1, kcKeyState = 2, kcPing = 3 };
constexpr int KeyboardReportSize = 15;
// The driver releases every key when no report comes within this time.
constexpr int KeyboardTimeoutMs = 5000;

