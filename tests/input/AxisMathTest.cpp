/*
 * Tests the axis arithmetic: half-to-even rounding, shaping by invert, trim and dead zone, the
 * joystick and 3D mouse curves, the conversion to an output word, and the averaging buffer used
 * for smoothing. The curve functions report a value they cannot place as -1, and several cases pin
 * that.
 */
#include "input/AxisMath.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Builds a point set with all 21 points at AValue; All(1.0f) leaves any x unchanged.
TCurvePoints All(float AValue) {
  TCurvePoints points;
  points.fill(AValue);
  return points;
}

// Ties go to the even neighbour for both signs (2.5 to 2, -5.5 to -6); 1e12 + 0.5 checks that a
// large value keeps its fraction.
TEST(AxisMath, RoundingIsHalfToEven) {
  const struct {
    double In;
    std::int64_t Out;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-4.5, -4}, {-5.5, -6}, {0.49, 0}, {-0.5, 0}, {1e12 + 0.5, 1000000000000}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.In), c.Out) << c.In;
}

// Order shown by the cases: invert, then add the trim and clamp to Min..Max, then the dead zone d
// removes h = round(d / 2) around zero; with d = 5, h = 2, so 3 gives 1 and 5 gives 3, and the far
// edge still reaches Max.
TEST(AxisMath, ShapingTrimsInvertsAndCutsTheDeadZone) {
  const struct {
    const char* Name;
    std::int64_t Raw, Min, Max;
    TShaping Shaping;
    std::int64_t Adjusted;
  } cases[] = {
      {"untouched", 123, -350, 350, {}, 123},
      {"dead zone 5 keeps a third of 3", 3, -350, 350, {false, 0, 5}, 1},  // h = round(2.5) = 2
      {"dead zone 5 at 5", 5, -350, 350, {false, 0, 5}, 3},
      {"dead zone 5 at -5", -5, -350, 350, {false, 0, 5}, -3},
      {"dead zone 9 swallows 3", 3, -350, 350, {false, 0, 9}, 0},  // h = round(4.5) = 4
      {"dead zone 9 at 5", 5, -350, 350, {false, 0, 9}, 1},
      {"dead zone edge reaches max", 350, -350, 350, {false, 0, 9}, 350},
      {"invert before trim", 100, -350, 350, {true, 30, 0}, -70},
      {"trim clamps high", 300, -350, 350, {false, 100, 0}, 350},
      {"trim clamps low", -300, -350, 350, {false, -100, 0}, -350},
      {"huge trim", 5, -350, 350, {false, std::int64_t(1) << 31, 0}, 350},
      {"huge negative trim", 5, -350, 350, {false, -(std::int64_t(1) << 31), 0}, -350},
      {"dead zone wider than the axis", 200, -350, 350, {false, 0, std::numeric_limits<std::int32_t>::max()}, 0},
      {"dead zone of exactly the travel", 350, -350, 350, {false, 0, 700}, 0},
      {"inverted minimum", std::numeric_limits<std::int32_t>::min(), -32768, 32767, {true, 0, 0}, 32767},
      {"an axis of no range", 5, 0, 0, {false, 3, 0}, 0},
  };
  // Huge trims and dead zones still land within Min..Max, and an axis with Min equal to Max yields
  // 0.
  for (const auto& c : cases) EXPECT_EQ(ShapeAxis(c.Raw, c.Min, c.Max, c.Shaping), c.Adjusted) << c.Name;
}

// x is scaled by the factor interpolated between its two points and anchored by the alignment:
// factor 0.5 and x = 600 on ±1000 give 300 centred, -1000 + 1600 × 0.5 = -200 left, 1000 - 400 ×
// 0.5 = 800 right, and -1 for caDefault.
TEST(AxisMath, JoystickCurves) {
  TCurvePoints interpolated = All(1.0f);
  // Points 5 and 6 sit at -500 and -400, so -450 gets the factor 0.4 and the result -180.
  interpolated[5] = 0.2f;
  interpolated[6] = 0.6f;
  TCurvePoints spike = All(0.5f);
  spike[10] = 2000.0f;  // segments 9 and 10 leave 0..1000 near the middle
  TCurvePoints joint = All(1.0f);
  joint[2] = 0.5f;  // -800 on +-1000: the point where segments 1 and 2 meet
  // A ramp 0, 0.05 .. 1.0, so that which segment holds x shows in the result.
  TCurvePoints ramp;
  for (int i = 0; i < 21; ++i) ramp[std::size_t(i)] = float(i) * 0.05f;
  const struct {
    const char* Name;
    std::int64_t X, Min, Max;
    TCurvePoints Points;
    TCurveAlignment Alignment;
    std::int64_t Result;
  } cases[] = {
      {"identity", 777, -1000, 1000, All(1.0f), TCurveAlignment::caCenter, 777},
      {"half, centre", 600, -1000, 1000, All(0.5f), TCurveAlignment::caCenter, 300},
      {"half, left", 600, -1000, 1000, All(0.5f), TCurveAlignment::caLeft, -200},
      {"half, right", 600, -1000, 1000, All(0.5f), TCurveAlignment::caRight, 800},
      {"default alignment", 600, -1000, 1000, All(0.5f), TCurveAlignment::caDefault, -1},
      {"tie 601", 601, -1000, 1000, All(0.5f), TCurveAlignment::caCenter, 300},
      {"tie -601", -601, -1000, 1000, All(0.5f), TCurveAlignment::caCenter, -300},
      {"tie 603", 603, -1000, 1000, All(0.5f), TCurveAlignment::caCenter, 302},
      {"interpolated", -450, -1000, 1000, interpolated, TCurveAlignment::caCenter, -180},
      {"the point at a joint", -800, -1000, 1000, joint, TCurveAlignment::caCenter, -400},
      {"miss above 1000", 0, -1000, 1000, spike, TCurveAlignment::caCenter, -1},
      {"no miss away from it", -900, -1000, 1000, spike, TCurveAlignment::caCenter, -450},
      {"negative point misses", 0, -1000, 1000, All(-0.5f), TCurveAlignment::caCenter, -1},
      // step = round(50 / 20) = 2: 25 lies at the top of segment 19 (factor 1.0); a step of 3 would put it in segment 16.
      {"step rounds to even (m 25)", 25, -25, 25, ramp, TCurveAlignment::caCenter, 25},
      // step 3277: segment 19 runs from 29496 to the maximum itself, where the factor is p20.
      {"segment 19 ends at max", 32767, -32767, 32767, ramp, TCurveAlignment::caCenter, 32767},
      {"inside segment 19", 29496 + 1000, -32767, 32767, ramp, TCurveAlignment::caCenter, 29437},
      {"outside the range", 1001, -1000, 1000, All(1.0f), TCurveAlignment::caCenter, -1},
      {"no range", 0, 0, 0, All(1.0f), TCurveAlignment::caCenter, -1},
  };
  // A tie such as 601 × 0.5 = 300.5 rounds to even, giving 300, while 603 × 0.5 = 301.5 gives 302.
  for (const auto& c : cases) EXPECT_EQ(JoyCurveValue(c.X, c.Min, c.Max, c.Points, c.Alignment), c.Result) << c.Name;
}

// These curves truncate toward zero (-103 × 0.5 = -51.5 gives -51; 100 × 0.29f falls just under 29
// and gives 28), and the misses show that x + Max must lie within 0..700: 351 + 351 = 702 and -400
// + 350 = -50 both give -1.
TEST(AxisMath, DxWareCurvesTruncate) {
  const struct {
    const char* Name;
    std::int64_t X, Max;
    TCurvePoints Points;
    std::int64_t Result;
  } cases[] = {
      {"identity", -123, 350, All(1.0f), -123},
      {"truncated toward zero", -103, 350, All(0.5f), -51},
      {"single precision 0.29", 100, 350, All(0.29f), 28},
      {"top end in segment 19", 350, 350, All(1.0f), 350},
      {"beyond 700", 351, 351, All(1.0f), -1},
      {"below 0", -400, 350, All(1.0f), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DxWareCurveValue(c.X, c.Max, c.Points), c.Result) << c.Name;
}

// The cases pin both ends and the middle: -32767 gives 0 and 0 gives 16383 on ±32767, 350 on ±350
// gives 32767, a value past Max clamps to 32767, and an axis of no range gives 16383.
TEST(AxisMath, OutputWords) {
  const struct {
    std::int64_t Value, Min, Max;
    std::uint16_t Word;
  } cases[] = {{32767, -32767, 32767, 32766}, {-32767, -32767, 32767, 0}, {0, -32767, 32767, 16383},
               {350, -350, 350, 32767},       {-350, -350, 350, 0},        {0, -16384, 16384, 16383},
               {5, 0, 0, 16383},              {100000, -350, 350, 32767}};
  for (const auto& c : cases) EXPECT_EQ(OutputAxisWord(c.Value, c.Min, c.Max), c.Word) << c.Value << " on " << c.Min << ".." << c.Max;
}

// Add returns the mean of the last Depth values, ties to even: at depth 3, 3 and 6 average 4.5,
// shown as 4; at depth 2, -6 and -9 average -7.5, shown as -8.
TEST(AxisMath, SmoothingAveragesTheLastValuesHalfToEven) {
  const struct {
    const char* Name;
    int Depth;
    std::vector<std::int64_t> In, Means;
  } cases[] = {
      {"depth 3 settles", 3, {0, 0, 90, 90}, {0, 0, 30, 60}},
      {"depth 3 ties to even", 3, {3, 6, 9, 12}, {3, 4, 6, 9}},
      {"negative ties to even", 2, {-3, -6, -9, 0}, {-3, -4, -8, -4}},
      {"depth below 2 counts as 2", 0, {10, 20, 30}, {10, 15, 25}},
  };
  for (const auto& c : cases) {
    TMotionRawBuffer buffer(c.Depth);
    std::vector<std::int64_t> means;
    for (std::int64_t value : c.In) means.push_back(buffer.Add(value));
    EXPECT_EQ(means, c.Means) << c.Name;
  }
  TMotionRawBuffer buffer(3);
  buffer.Add(100);
  buffer.Add(200);
  // SetDepth empties the buffer, so the next mean is that one value.
  buffer.SetDepth(4);
  EXPECT_EQ(buffer.Count(), 0) << "a new depth empties the buffer";
  EXPECT_EQ(buffer.Add(8), 8);
  // A large depth is capped at 64.
  TMotionRawBuffer huge(1000000);
  EXPECT_LE(huge.Depth(), 64);
}

}  // namespace
