/*
 * Finds a curve's axis by its exact name and shapes one joystick's nine axes. Evaluate keeps the
 * raw values, reads 0 for a switched-off axis and smooths while smoothing is on. It then shapes
 * and bends each axis within its Min..Max. ApplyCurve only stores settings, which take effect at
 * the next Evaluate or Reevaluate.
 */
#include "input/JoyMotion.h"

#include <algorithm>

std::optional<int> JoyAxisIndex(const QString& AName) {
  static const char* const Names[TJoyMotion::AxisCount] = {"TX", "TY", "TZ", "RX", "RY", "RZ", "Slider", "Dial", "Wheel"};
  for (int i = 0; i < TJoyMotion::AxisCount; ++i)
    if (AName == QLatin1String(Names[i])) return i;
  return std::nullopt;
}

const TJoyAxis* TJoyMotion::Axis(TAxisID AID) const {
  const int index = int(AID);
  // The enum value is itself the index into FAxes, so only the nine axis IDs get past this check.
  if (index < int(TAxisID::aidTx) || index > int(TAxisID::aidWheel)) return nullptr;
  return &FAxes[std::size_t(index)];
}

void TJoyMotion::SetSmoothingDepth(int ADepth) {
  for (TJoyAxis& axis : FAxes) axis.Buffer.SetDepth(ADepth);
}

void TJoyMotion::Evaluate(const std::array<std::int64_t, AxisCount>& ARaw) {
  FLastRaw = ARaw;
  for (std::size_t i = 0; i < FAxes.size(); ++i) {
    TJoyAxis& axis = FAxes[i];
    // A switched-off axis feeds 0 into its smoothing buffer too.
    axis.Raw = axis.Enabled ? ARaw[i] : 0;
    const std::int64_t raw = FSmoothing ? axis.Buffer.Add(axis.Raw) : axis.Raw;
    axis.LastAdjusted = axis.Adjusted;
    axis.Adjusted = ShapeAxis(raw, axis.Min, axis.Max, axis.Shaping);
    // With the default range 0..0, or any Max <= Min, Curved is 0; with the curve off, Curved
    // keeps its last value.
    if (axis.Max <= axis.Min) {
      // An axis of no range has nothing to bend.
      axis.Curved = 0;
    } else if (axis.CurveEnabled) {
      axis.Curved = std::clamp(JoyCurveValue(axis.Adjusted, axis.Min, axis.Max, axis.ControlPoints, axis.Alignment),
                               axis.Min, axis.Max);
    }
  }
}

bool TJoyMotion::ApplyCurve(const TCurve& ACurve) {
  const std::optional<int> index = JoyAxisIndex(ACurve.Axis);
  if (!index) return false;
  TJoyAxis& axis = FAxes[std::size_t(*index)];
  axis.Shaping = TShaping{ACurve.Invert, ACurve.Trim, ACurve.DeadZone};
  axis.Alignment = ACurve.Alignment;
  axis.ShownEnabled = ACurve.Enabled;
  std::copy(ACurve.ControlPoints.begin(), ACurve.ControlPoints.end(), axis.ControlPoints.begin());
  axis.CurveEnabled = true;
  return true;
}
