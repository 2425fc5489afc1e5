/*
 * Tests TDxWareMotion, which runs six raw 3D mouse axes through their curves, trim and optional
 * smoothing. Per axis it keeps the raw value, the smoothing buffer and the curved result.
 */
#include "input/DxWareMotion.h"

#include <gtest/gtest.h>

namespace {

// Builds a curve for one axis name with every point at APoint.
TCurve Curve(const char* AAxis, bool AEnabled, float APoint) {
  TCurve curve;
  curve.Axis = QLatin1String(AAxis);
  curve.Enabled = AEnabled;
  curve.ControlPoints.fill(APoint);
  return curve;
}

// An axis's curved value stays 0 until a curve enables it, and ApplyCurve accepts only the six
// exact axis names.
TEST(DxWareMotion, AxesDeliverNothingUntilACurveEnablesThem) {
  TDxWareMotion motion;
  motion.Process({100, 100, 100, 100, 100, 100});
  EXPECT_EQ(motion.Curved(), (std::array<std::int64_t, 6>{0, 0, 0, 0, 0, 0}));

  ASSERT_TRUE(motion.ApplyCurve(Curve("TX", true, 0.5f)));
  ASSERT_TRUE(motion.ApplyCurve(Curve("RZ", false, 1.0f)));  // a disabled curve reads 0
  EXPECT_FALSE(motion.ApplyCurve(Curve("Slider", true, 1.0f))) << "the 3D mouse has six axes";
  EXPECT_FALSE(motion.ApplyCurve(Curve("tx", true, 1.0f))) << "names match exactly";
  // TX at factor 0.5 turns -103 into -51, and the disabled RZ reads 0 as both raw and curved value
  // even though 350 was sent.
  motion.Process({-103, 0, 0, 0, 0, 350});
  EXPECT_EQ(motion.Axis(0).Curved, -51) << "truncated toward zero";
  EXPECT_EQ(motion.Axis(5).Raw, 0);
  EXPECT_EQ(motion.Axis(5).Curved, 0);
}

TEST(DxWareMotion, ZeroEmptiesTheBuffersAndRecalcUsesTheLastRawValues) {
  TDxWareMotion motion;
  for (const char* axis : {"TX", "TY", "TZ", "RX", "RY", "RZ"}) motion.ApplyCurve(Curve(axis, true, 1.0f));
  motion.SetSmoothing(true);
  motion.SetSmoothingDepth(3);
  motion.Process({3, 0, 0, 0, 0, 0});
  motion.Process({6, 0, 0, 0, 0, 0});
  // The depth-3 buffer holds 3 and 6 so far; their mean of 4.5 rounds to 4.
  EXPECT_EQ(motion.Axis(0).Curved, 4) << "4.5 rounds to even";
  motion.Zero();
  EXPECT_EQ(motion.Axis(0).Curved, 0) << "the zero event's value is the only one in the emptied buffer";
  EXPECT_EQ(motion.Axis(0).Buffer.Count(), 1);

  // A changed trim shows at once, from the same raw values.
  motion.SetSmoothing(false);
  motion.Process({10, 0, 0, 0, 0, 0});
  TCurve trimmed = Curve("TX", true, 1.0f);
  trimmed.Trim = 5;
  motion.ApplyCurve(trimmed);
  // RecalcAxis reruns the stored raw value 10 with the new trim of 5, giving 15 without a new
  // event.
  motion.RecalcAxis();
  EXPECT_EQ(motion.Axis(0).Curved, 15);
  EXPECT_EQ(motion.Axis(0).LastAdjusted, 10);
}

}  // namespace
