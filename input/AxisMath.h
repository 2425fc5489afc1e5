#pragma once

#include "core/AxisCommon.h"
#include "core/Rounding.h"

#include <array>
#include <cstdint>

// The arithmetic of one analogue axis on its way to the virtual joystick:
// trim, invert and dead zone, the response curves, and the conversion to an
// output word. Everything is in 64-bit integers where the inputs come from
// files or devices, so no trim, dead zone or range can overflow; every
// rounding is to nearest with ties to even. Pure; any thread.

using TCurvePoints = std::array<float, 21>;


// The shaping settings of one axis.
struct TShaping {
  bool Invert = false;
  std::int64_t Trim = 0;
  std::int64_t DeadZone = 0;  // full width around zero; 0 or less: none
};

// Steps 1 to 3 of the shaping: the adjusted value of ARaw on an axis of
// AMin..AMax. An axis of no range (AMax <= AMin) gives 0.
std::int64_t ShapeAxis(std::int64_t ARaw, std::int64_t AMin, std::int64_t AMax, const TShaping& AShaping);

// The response curve of a joystick axis at the adjusted value AX: the first
// of the 20 segments that holds AX (a shared point belongs to the lower one)
// and whose interpolated factor lies in 0..1000 scales AX as the alignment
// says. -1 when no segment gives a value, for caDefault and for an axis of
// no range; the caller clamps.
std::int64_t JoyCurveValue(std::int64_t AX, std::int64_t AMin, std::int64_t AMax, const TCurvePoints& APoints,
                           TCurveAlignment AAlignment);

// The response curve of a 3D mouse axis (range -AMax..AMax, 350 normally):
// segments of a fixed width of 35 from -AMax; the result is AX times the
// factor truncated toward zero; -1 when no segment gives a value.
std::int64_t DxWareCurveValue(std::int64_t AX, std::int64_t AMax, const TCurvePoints& APoints);

// The output word 0..32767 of AValue on an axis of AMin..AMax:
// round(AValue * f + 16383) with f = 32767 / (AMax - AMin) in single
// precision, clamped. An axis of no range gives the centre, 16383.
std::uint16_t OutputAxisWord(std::int64_t AValue, std::int64_t AMin, std::int64_t AMax);

// The smoothing buffer of one axis: the last Depth raw values (at least 2);
// their mean, rounded to nearest with ties to even, is used instead of the
// raw value while smoothing is on.
class TMotionRawBuffer {
public:
  static constexpr int MinDepth = 2;
  explicit TMotionRawBuffer(int ADepth = MinDepth) { SetDepth(ADepth); }
  // A new depth (raised to MinDepth) empties the buffer.
  void SetDepth(int ADepth);
  int Depth() const { return FDepth; }
  void Clear() { FCount = 0; FNext = 0; }
  // Adds AValue (the oldest falls out when full) and returns the new mean.
  std::int64_t Add(std::int64_t AValue);
  std::int64_t Average() const { return FAverage; }
  int Count() const { return FCount; }

private:
  static constexpr int MaxDepth = 64;
  std::array<std::int64_t, MaxDepth> FBuffer{};
  int FDepth = MinDepth;
  int FCount = 0;
  int FNext = 0;  // where the next value goes once the buffer is full
  std::int64_t FAverage = 0;
};

// What every shaped axis holds: its shaping settings and curve, its
// smoothing buffer and the values of the last evaluation. AEnabled sets
// whether the axis and its curve start switched on.
struct TShapedAxis {
  explicit TShapedAxis(bool AEnabled) : Enabled(AEnabled), CurveEnabled(AEnabled) { ControlPoints.fill(1.0f); }

  bool Enabled;  // a disabled axis reads 0
  TShaping Shaping;
  bool CurveEnabled;
  TCurvePoints ControlPoints;
  TMotionRawBuffer Buffer;
  std::int64_t Raw = 0, Adjusted = 0, LastAdjusted = 0, Curved = 0;
};
