/*
 * Checks ShiftColor against a table of start colours and shifts, then checks that a shift keeps
 * alpha and that TThemeShift::Clamped limits hue to 0..360 and saturation and brightness to
 * -100..100.
 */
#include "ui/ThemeShift.h"

#include <gtest/gtest.h>

namespace {

// One table row: a start colour, the shift applied to it, and the HSV result expected, with
// saturation and value allowed to differ by one step.
struct TShiftCase {
  const char* Name;
  QColor From;
  TThemeShift Shift;
  int Hue;         // expected, -1 for a grey
  int Saturation;  // expected, 0..255
  int Value;       // expected, 0..255
};

TEST(ThemeShift, TurnsHueAndMovesSaturationAndBrightnessWithinTheirRanges) {
  // The brightness rows add hundredths of full scale: 20 on value 100 gives 100 + 51 = 151, and 10
  // on a grey of 90 gives 90 + 25.5, about 116.
  const TShiftCase cases[] = {
      {"no shift", QColor::fromHsv(200, 128, 100), {}, 200, 128, 100},
      {"hue wraps: 350 + 20 -> 10", QColor::fromHsv(350, 200, 200), {20, 0, 0}, 10, 200, 200},
      {"a whole turn", QColor::fromHsv(120, 200, 200), {360, 0, 0}, 120, 200, 200},
      {"saturation clamps at full", QColor::fromHsv(30, 230, 200), {0, 50, 0}, 30, 255, 200},
      {"saturation clamps at none", QColor::fromHsv(30, 50, 200), {0, -100, 0}, -1, 0, 200},
      {"brightness clamps at black", QColor::fromHsv(30, 200, 100), {0, 0, -100}, -1, 0, 0},
      {"brightness up by points", QColor::fromHsv(30, 200, 100), {0, 0, 20}, 30, 200, 151},
      {"a grey stays grey", QColor(90, 90, 90), {120, 60, 0}, -1, 0, 90},
      {"a grey only brightens", QColor(90, 90, 90), {120, 60, 10}, -1, 0, 116},
      {"white stays white", QColor(Qt::white), {200, 100, 100}, -1, 0, 255},
  };
  for (const TShiftCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Converting to HSV first makes hsvHue readable whatever spec ShiftColor returns; a grey reads
    // hue -1.
    const QColor shifted = ShiftColor(c.From, c.Shift).toHsv();
    EXPECT_EQ(shifted.hsvHue(), c.Hue);
    EXPECT_NEAR(shifted.hsvSaturation(), c.Saturation, 1);
    EXPECT_NEAR(shifted.value(), c.Value, 1);
  }
}

TEST(ThemeShift, KeepsAlphaAndClampsTheSettings) {
  QColor translucent = QColor::fromHsv(10, 200, 200);
  translucent.setAlpha(77);
  EXPECT_EQ(ShiftColor(translucent, {90, 10, -10}).alpha(), 77);

  // Out-of-range settings go to the nearest end, so 400 becomes 360, 150 becomes 100 and -130
  // becomes -100.
  EXPECT_EQ(TThemeShift::Clamped(400, 150, -130), (TThemeShift{360, 100, -100}));
  EXPECT_EQ(TThemeShift::Clamped(-5, -101, 101), (TThemeShift{0, -100, 100}));
  EXPECT_EQ(TThemeShift::Clamped(180, 20, -20), (TThemeShift{180, 20, -20}));
}

}  // namespace
