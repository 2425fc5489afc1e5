/*
 * Checks the byte layout of joystick reports from BuildJoyReport and JoyResetReport. Byte 0 is the
 * report ID and byte 1 the command. Nine little-endian axes fill bytes 2 to 19, the hat is byte
 * 20, 16 button bytes follow, then padding. It also checks that TDriverDataJoy ignores buttons
 * outside 1..128 and that Pack and Unpack round-trip a state. Finally it checks the text forms
 * used to show a read-back state.
 */
#include "drivers/JoyReport.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>

namespace {

// Reads a byte as unsigned, so 0xFF compares as 255 rather than -1.
std::uint8_t At(const QByteArray& AData, int AIndex) { return static_cast<std::uint8_t>(AData.at(AIndex)); }

TEST(JoyReport, StateReportLaysOutEveryFieldLittleEndian) {
  TDriverDataJoy state;
  // An axis of 0x1234 makes the byte order visible: the low byte 0x34 comes first.
  state.Axes = {0x1234, 1, 2, 3, 4, 5, 6, 7, 32767};
  state.Hat = 2;
  for (int button : {1, 17, 128}) state.SetButton(button, true);
  const QByteArray report = BuildJoyReport(TJoyCommand::jcSetState, state);
  ASSERT_EQ(report.size(), JoyReportSize);
  EXPECT_EQ(At(report, 0), 1) << "report ID";
  EXPECT_EQ(At(report, 1), 2) << "set state";
  EXPECT_EQ(At(report, 2), 0x34);
  EXPECT_EQ(At(report, 3), 0x12);
  EXPECT_EQ(At(report, 4), 1);
  EXPECT_EQ(At(report, 18), 0xFF) << "wheel, low byte";
  EXPECT_EQ(At(report, 19), 0x7F);
  EXPECT_EQ(At(report, 20), 2) << "hat";
  EXPECT_EQ(At(report, 21), 0x01) << "button 1: bit 0 of byte 0";
  EXPECT_EQ(At(report, 23), 0x01) << "button 17: bit 0 of byte 2";
  EXPECT_EQ(At(report, 36), 0x80) << "button 128: bit 7 of byte 15";
  EXPECT_EQ(At(report, 37), 0) << "padding";
  int pressedBits = 0;
  // Counting set bits over all 16 button bytes shows that the three pressed buttons set no other
  // bits.
  for (int i = 21; i <= 36; ++i) pressedBits += std::popcount(At(report, i));
  EXPECT_EQ(pressedBits, 3);
}

TEST(JoyReport, ResetIsCentredAndReleased) {
  const QByteArray report = JoyResetReport();
  ASSERT_EQ(report.size(), JoyReportSize);
  EXPECT_EQ(At(report, 1), 1) << "reset";
  for (int axis = 0; axis < 9; ++axis) {
    // Every axis in the reset report carries the same two bytes, the centre value.
    EXPECT_EQ(At(report, 2 + axis * 2), 0xFF) << axis;
    EXPECT_EQ(At(report, 3 + axis * 2), 0x3F) << axis;
  }
  EXPECT_EQ(At(report, 20), 255);
  EXPECT_EQ(report.mid(21, 16), QByteArray(16, '\0'));
}

TEST(JoyReport, ButtonsOutsideTheRangeTouchNothing) {
  TDriverDataJoy state;
  state.SetButton(5, true);
  const TDriverDataJoy before = state;
  // Zero, negatives, 129 and the int extremes are each refused without touching the bitmap.
  for (int button : {0, -1, 129, 1000, INT_MAX, INT_MIN}) {
    state.SetButton(button, true);
    EXPECT_EQ(state, before) << button;
    EXPECT_FALSE(state.ButtonPressed(button)) << button;
  }
  state.SetButton(5, true);
  EXPECT_EQ(state, before) << "pressing a pressed button changes nothing";
  state.SetButton(5, false);
  state.SetButton(5, false);
  EXPECT_EQ(state, TDriverDataJoy()) << "released twice is released";
}

TEST(JoyReport, ReadBackShowsButtonsAndHat) {
  TDriverDataJoy sent;
  sent.Axes = {0, 100, 16383, 32767, 1, 2, 3, 4, 5};
  sent.SetButton(1, true);
  sent.SetButton(17, true);
  sent.Hat = 2;
  TDriverDataJoy read;
  // Unpack reads exactly Size bytes, so the trailing bytes are ignored.
  ASSERT_TRUE(TDriverDataJoy::Unpack(sent.Pack() + QByteArray(3, 'x'), read)) << "extra bytes are not read";
  EXPECT_EQ(read, sent);
  EXPECT_EQ(PressedButtonsText(read), QStringLiteral("B001+B017"));
  EXPECT_EQ(HatText(read), QStringLiteral("H090"));

  struct TCase {
    std::uint8_t Hat;
    const char* Text;
  };
  // Hat 0 to 7 map to 45-degree steps (7 gives H315). Both 8 and 255 give an empty text.
  for (const TCase& c : {TCase{0, "H000"}, TCase{7, "H315"}, TCase{8, ""}, TCase{255, ""}}) {
    read.Hat = c.Hat;
    EXPECT_EQ(HatText(read), QLatin1String(c.Text)) << int(c.Hat);
  }
  EXPECT_EQ(PressedButtonsText(TDriverDataJoy()), QString());
  EXPECT_FALSE(TDriverDataJoy::Unpack(sent.Pack().left(TDriverDataJoy::Size - 1), read)) << "a short report is refused";
}

}  // namespace
