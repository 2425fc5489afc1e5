#pragma once

#include "core/AxisCommon.h"
#include "core/SKWProfile.h"
#include "input/AxisMath.h"

#include <array>
#include <cstdint>
#include <optional>

// One motion axis of a joystick: its range and alignment as the device
// reports them besides what every shaped axis holds. It starts switched on.
struct TJoyAxis : TShapedAxis {
  TJoyAxis() : TShapedAxis(true) {}
  bool Exists = false;  // the device has this axis
  std::int64_t Min = 0, Max = 0;
  TCurveAlignment Alignment = TCurveAlignment::caCenter;
  // The enabled flag of the axis's curve: shown by the device display; values pass either way.
  bool ShownEnabled = true;
};

// The shaper of one joystick: nine axes in the order Tx, Ty, Tz, Rx, Ry, Rz,
// Slider, Dial, Wheel, each raw value smoothed (while smoothing is on),
// inverted, trimmed, cut by its dead zone and passed through its curve.
class TJoyMotion {
public:
  static constexpr int AxisCount = 9;

  TJoyAxis& Axis(int AIndex) { return FAxes[std::size_t(AIndex)]; }
  const TJoyAxis& Axis(int AIndex) const { return FAxes[std::size_t(AIndex)]; }
  // The axis of aidTx .. aidWheel; nullptr for any other.
  const TJoyAxis* Axis(TAxisID AID) const;

  bool Smoothing() const { return FSmoothing; }
  void SetSmoothing(bool AOn) { FSmoothing = AOn; }
  // Every axis buffer gets the depth (at least 2) and is emptied.
  void SetSmoothingDepth(int ADepth);

  // Evaluates all nine axes from these raw values (the last ones are kept
  // for re-evaluation).
  void Evaluate(const std::array<std::int64_t, AxisCount>& ARaw);
  // Evaluates again with the last raw values: the smoothing timer's tick and
  // a changed curve.
  void Reevaluate() { Evaluate(FLastRaw); }
  const std::array<std::int64_t, AxisCount>& LastRaw() const { return FLastRaw; }

  // Applies a stored curve to the axis its name gives ("TX" .. "Wheel",
  // exactly): shaping settings, alignment and control points are copied and
  // the curve switched on; the curve's enabled flag is for display only and
  // does not stop values. False when the name matches no axis.
  bool ApplyCurve(const TCurve& ACurve);

private:
  std::array<TJoyAxis, AxisCount> FAxes;
  std::array<std::int64_t, AxisCount> FLastRaw{};
  bool FSmoothing = false;
};

// The index 0..8 of a curve's axis name ("TX", "TY", "TZ", "RX", "RY", "RZ",
// "Slider", "Dial", "Wheel"; exact); nothing for any other.
std::optional<int> JoyAxisIndex(const QString& AName);
