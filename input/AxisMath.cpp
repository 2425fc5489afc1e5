#include "input/AxisMath.h"

#include <algorithm>
#include <cmath>
#include <optional>

std::int64_t ShapeAxis(std::int64_t ARaw, std::int64_t AMin, std::int64_t AMax, const TShaping& AShaping) {
  if (AMax <= AMin) return 0;
  // Raw values and trims come from devices and files: in 64 bits neither a
  // negated minimum nor a trim of +-2^31 can overflow.
  std::int64_t v = std::clamp((AShaping.Invert ? -ARaw : ARaw) + AShaping.Trim, AMin, AMax);
  if (AShaping.DeadZone > 0) {
    const std::int64_t h = RoundHalfEven(double(AShaping.DeadZone) / 2.0);
    if (v >= -h && v <= h) {
      v = 0;
    } else if (AMax - h != 0) {
      // The factor uses the maximum for both sides, as the stick's travel past the dead zone does.
      const double factor = double(AMax) / double(AMax - h);
      v = RoundHalfEven(factor * double(v > 0 ? v - h : v + h));
    }
  }
  return std::clamp(v, AMin, AMax);
}

namespace {

// The factor where the vertical line at AX meets the segment from (AX0, AP0)
// to (AX1, AP1); nothing when it meets it outside 0..1000.
std::optional<double> SegmentFactor(double AX, double AX0, double AX1, float AP0, float AP1) {
  const double p0 = AP0, p1 = AP1;
  const double y = AX1 == AX0 ? p0 : p0 + (p1 - p0) * (AX - AX0) / (AX1 - AX0);
  if (!(y >= 0.0 && y <= 1000.0)) return std::nullopt;
  return y;
}

}  // namespace

std::int64_t JoyCurveValue(std::int64_t AX, std::int64_t AMin, std::int64_t AMax, const TCurvePoints& APoints,
                           TCurveAlignment AAlignment) {
  if (AMax <= AMin) return -1;
  const std::int64_t step = RoundHalfEven(double(AMax - AMin) / 20.0);
  for (int i = 0; i < 20; ++i) {
    const std::int64_t x0 = AMin + i * step;
    const std::int64_t x1 = i == 19 ? AMax : AMin + (i + 1) * step;
    if (AX < x0 || AX > x1) continue;
    const std::optional<double> y = SegmentFactor(double(AX), double(x0), double(x1), APoints[i], APoints[i + 1]);
    if (!y) continue;
    switch (AAlignment) {
      case TCurveAlignment::caLeft:
        return AMin + std::abs(RoundHalfEven(double(AX - AMin) * *y));
      case TCurveAlignment::caCenter:
        return RoundHalfEven(double(AX) * *y);
      case TCurveAlignment::caRight:
        return AMax - RoundHalfEven(double(AMax - AX) * *y);
      case TCurveAlignment::caDefault:
        return -1;
    }
  }
  return -1;
}

std::int64_t DxWareCurveValue(std::int64_t AX, std::int64_t AMax, const TCurvePoints& APoints) {
  constexpr std::int64_t Width = 35;
  const std::int64_t s = AX + AMax;
  for (int i = 0; i < 20; ++i) {
    const std::int64_t s0 = Width * i, s1 = Width * (i + 1);
    if (s < s0 || s > s1) continue;
    const std::optional<double> y = SegmentFactor(double(s), double(s0), double(s1), APoints[i], APoints[i + 1]);
    if (!y) continue;
    return static_cast<std::int64_t>(std::trunc(double(AX) * *y));
  }
  return -1;
}

std::uint16_t OutputAxisWord(std::int64_t AValue, std::int64_t AMin, std::int64_t AMax) {
  if (AMax <= AMin) return 16383;
  const float factor = 32767.0f / float(AMax - AMin);
  const std::int64_t word = RoundHalfEven(double(AValue) * double(factor) + 16383.0);
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(word, 0, 32767));
}

void TMotionRawBuffer::SetDepth(int ADepth) {
  // Depths come from settings and files; the buffer holds at most MaxDepth.
  FDepth = std::clamp(ADepth, MinDepth, MaxDepth);
  Clear();
}

std::int64_t TMotionRawBuffer::Add(std::int64_t AValue) {
  if (FCount < FDepth) {
    FBuffer[std::size_t(FCount++)] = AValue;
  } else {
    FBuffer[std::size_t(FNext)] = AValue;
    FNext = (FNext + 1) % FDepth;
  }
  std::int64_t sum = 0;
  for (int i = 0; i < FCount; ++i) sum += FBuffer[std::size_t(i)];
  FAverage = RoundHalfEven(double(sum) / double(FCount));
  return FAverage;
}
