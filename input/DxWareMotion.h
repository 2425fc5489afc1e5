#pragma once

#include "core/SKWProfile.h"
#include "input/AxisMath.h"

#include <array>
#include <cstdint>

// One axis of the 3D mouse; it delivers 0 until a curve enables it.
struct TDxWareAxis : TShapedAxis {
  TDxWareAxis() : TShapedAxis(false) {}
};

// The 3D mouse's motion: six axes Tx, Ty, Tz, Rx, Ry, Rz over one range
// (-350..350 in this program), each smoothed while smoothing is on, shaped
// and passed through its curve.
class TDxWareMotion {
public:
  static constexpr int AxisCount = 6;
  static constexpr std::int64_t DefaultMax = 350;

  TDxWareAxis& Axis(int AIndex) { return FAxes[std::size_t(AIndex)]; }
  const TDxWareAxis& Axis(int AIndex) const { return FAxes[std::size_t(AIndex)]; }
  std::int64_t Min() const { return -FMax; }
  std::int64_t Max() const { return FMax; }

  bool Smoothing() const { return FSmoothing; }
  void SetSmoothing(bool AOn) { FSmoothing = AOn; }
  // Every buffer gets the depth (at least 2) and is emptied.
  void SetSmoothingDepth(int ADepth);

  // One motion event's six raw values, in the order Tx .. Rz.
  void Process(const std::array<std::int64_t, AxisCount>& ARaw);
  // A zero event: the buffers are emptied and every axis processed at 0.
  void Zero();
  // Processing again with each axis's current raw value.
  void RecalcAxis();
  // The six curved values, for the output mapping.
  std::array<std::int64_t, AxisCount> Curved() const;

  // Applies a stored 3D mouse curve to the axis its name gives ("TX" ..
  // "RZ", exactly): its enabled flag gates the raw input, shaping settings
  // and control points are copied and the curve switched on (alignment is
  // not used: 3D mouse curves always act about zero). False when the name
  // matches no axis.
  bool ApplyCurve(const TCurve& ACurve);
  // All six curves switched on, as after every application.
  void EnableAllCurves();

private:
  std::array<TDxWareAxis, AxisCount> FAxes;
  std::int64_t FMax = DefaultMax;
  bool FSmoothing = false;
};
