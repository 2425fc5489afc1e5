/*
 * Checks how TJoyMotion turns nine raw readings into adjusted and curved values. A curve applies
 * to the axis whose name matches exactly, inversion comes before trim, smoothing averages before
 * shaping, and disabled, rangeless or curve-off axes keep fixed values. The fixture gives every
 * axis a range of -1000 to 1000, and Raw sets only the first axis.
 */
#include "input/JoyMotion.h"

#include <gtest/gtest.h>

namespace {

class JoyMotionTest : public ::testing::Test {
protected:
  JoyMotionTest() {
    for (int i = 0; i < TJoyMotion::AxisCount; ++i) {
      Motion.Axis(i).Exists = true;
      Motion.Axis(i).Min = -1000;
      Motion.Axis(i).Max = 1000;
    }
  }
  std::array<std::int64_t, 9> Raw(std::int64_t AX) {
    std::array<std::int64_t, 9> raw{};
    raw[0] = AX;
    return raw;
  }
  TJoyMotion Motion;
};

TEST_F(JoyMotionTest, ShapesThroughTheCurveOfItsAxis) {
  TCurve curve;
  curve.Axis = QStringLiteral("TX");
  curve.Invert = true;
  curve.Trim = 100;
  curve.DeadZone = 0;
  curve.ControlPoints.fill(0.5f);
  ASSERT_TRUE(Motion.ApplyCurve(curve));
  Motion.Evaluate(Raw(-500));
  // Inverted before the trim: 500 + 100 = 600, then half of it.
  EXPECT_EQ(Motion.Axis(0).Adjusted, 600);
  EXPECT_EQ(Motion.Axis(0).Curved, 300);
  EXPECT_EQ(Motion.Axis(1).Curved, 0);

  curve.Axis = QStringLiteral("tx");
  EXPECT_FALSE(Motion.ApplyCurve(curve)) << "names match exactly";
  curve.Axis = QStringLiteral("Wheel");
  curve.Alignment = TCurveAlignment::caLeft;
  ASSERT_TRUE(Motion.ApplyCurve(curve));
  EXPECT_EQ(Motion.Axis(8).Alignment, TCurveAlignment::caLeft);
}

TEST_F(JoyMotionTest, SmoothingComesBeforeTheShaping) {
  Motion.Axis(0).Shaping.Invert = true;
  Motion.SetSmoothing(true);
  Motion.SetSmoothingDepth(3);
  std::vector<std::int64_t> curved;
  // With depth 3 each value is the mean of the last three readings, then inverted: 0, 0, 90
  // average to 30, giving -30; then 0, 90, 90 average to 60, giving -60.
  for (std::int64_t x : {0, 0, 90, 90}) {
    Motion.Evaluate(Raw(x));
    curved.push_back(Motion.Axis(0).Curved);
  }
  EXPECT_EQ(curved, (std::vector<std::int64_t>{0, 0, -30, -60}));
  // The smoothing timer's re-evaluation lets the mean settle while the stick rests.
  Motion.Reevaluate();
  EXPECT_EQ(Motion.Axis(0).Curved, -90);
  // Re-evaluating counts the resting 90 again, so the mean of 90, 90, 90 gives -90, while
  // LastAdjusted holds the previous -60.
  EXPECT_EQ(Motion.Axis(0).LastAdjusted, -60);
}

TEST_F(JoyMotionTest, DisabledAxesReadZeroAndRangelessAxesStayAtZero) {
  Motion.Axis(0).Enabled = false;
  // Min and Max both 0 leave the axis without a range, so it stays at 0 while axis 2 passes 700
  // through.
  Motion.Axis(1).Min = Motion.Axis(1).Max = 0;
  std::array<std::int64_t, 9> raw{};
  raw.fill(700);
  Motion.Evaluate(raw);
  EXPECT_EQ(Motion.Axis(0).Curved, 0);
  EXPECT_EQ(Motion.Axis(1).Curved, 0);
  EXPECT_EQ(Motion.Axis(2).Curved, 700);
  // A curve switched off leaves the curved value where it was.
  Motion.Axis(2).CurveEnabled = false;
  raw.fill(-5);
  Motion.Evaluate(raw);
  EXPECT_EQ(Motion.Axis(2).Adjusted, -5);
  EXPECT_EQ(Motion.Axis(2).Curved, 700);
}

}  // namespace
