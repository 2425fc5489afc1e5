/*
 * Checks the mapping from a cursor position to absolute pointer coordinates, where the desktop's
 * span maps onto 0 to 32768. It also checks the desktop rectangle that the mapping is given.
 */
#include "core/MouseScale.h"

#include <gtest/gtest.h>

namespace {

struct TScaleCase {
  const char* Name;
  QPoint Cursor;
  QRect Desktop;
  QPoint Expected;
};

// Two 1920x1080 screens side by side: x -1920..0 and 0..1920.
const QRect TwoScreens(QPoint(-1920, 0), QSize(3840, 1080));
// A desktop whose factor is exactly 0.5, to show how halves round.
const QRect HalfScale(QPoint(0, 0), QSize(65536, 65536));

// The scale is 32768 divided by the span: the last pixel gives 3839 times 32768 / 3840 = 32759.47,
// so 32759, and 1079 times 32768 / 1080 = 32737.66, so 32738. A desktop right of the origin is
// measured from 0, so 1920 of 3840 gives 16384. Halves round to even.
const TScaleCase ScaleCases[] = {
    {"left edge of the left screen", {-1920, 0}, TwoScreens, {0, 0}},
    {"origin is the centre of the pair", {0, 540}, TwoScreens, {16384, 16384}},
    {"last pixel", {1919, 1079}, TwoScreens, {32759, 32738}},
    {"single screen centre", {960, 540}, QRect(0, 0, 1920, 1080), {16384, 16384}},
    {"ties go to even: 0.5 and 1.5", {1, 3}, HalfScale, {0, 2}},
    {"ties go to even: 2.5 and 3.5", {5, 7}, HalfScale, {2, 4}},
    {"desktop right of the origin still counts from 0", {1920, 0}, QRect(1920, 0, 1920, 1080), {16384, 0}},
    {"desktop above the origin", {0, -540}, QRect(0, -1080, 1920, 1080), {0, 16384}},
    {"no screens gives 0 instead of dividing by zero", {100, 100}, QRect(), {0, 0}},
};

TEST(MouseScale, CursorToAbsoluteTable) {
  for (const auto& c : ScaleCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CursorToAbsolute(c.Cursor, c.Desktop), c.Expected);
  }
}

TEST(MouseScale, FactorIsSinglePrecision) {
  // 32768 / 421 as a float gives 418 * f = 32534.50023 (rounds up); as a
  // double it would be 32534.49881 (rounds down).
  EXPECT_EQ(CursorToAbsolute({418, 0}, QRect(0, 0, 421, 10)).x(), 32535);
}

TEST(MouseScale, DesktopRectGrowsFromTheOrigin) {
  // Screens are joined and stretched to reach x 0 and y 0, while an empty list or a null screen
  // adds nothing: a screen at 1920,200 sized 1280x720 yields 0,0 to 3200,920.
  EXPECT_EQ(AbsoluteDesktopRect({}), QRect(0, 0, 0, 0));
  EXPECT_EQ(AbsoluteDesktopRect({QRect(-1920, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}), TwoScreens);
  EXPECT_EQ(AbsoluteDesktopRect({QRect(1920, 200, 1280, 720)}), QRect(0, 0, 3200, 920))
      << "a screen away from the origin still spans from 0";
  EXPECT_EQ(AbsoluteDesktopRect({QRect(0, 0, 1920, 1080), QRect(0, 1080, 1280, 1024), QRect()}),
            QRect(0, 0, 1920, 2104));
}

}  // namespace
