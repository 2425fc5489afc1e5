/*
 * Runs the six axes through smoothing, shaping and curve on each event. Each axis keeps its last
 * raw value, so RecalcAxis can replay it after a settings or curve change. ApplyCurve sets
 * per-axis state that the next Process uses.
 */
#include "input/DxWareMotion.h"

#include "input/JoyMotion.h"

#include <algorithm>

void TDxWareMotion::SetSmoothingDepth(int ADepth) {
  for (TDxWareAxis& axis : FAxes) axis.Buffer.SetDepth(ADepth);
}

void TDxWareMotion::Process(const std::array<std::int64_t, AxisCount>& ARaw) {
  for (std::size_t i = 0; i < FAxes.size(); ++i) {
    TDxWareAxis& axis = FAxes[i];
    // Raw is stored before smoothing, so a replay starts from the unsmoothed input, which with
    // smoothing on enters the buffer again.
    axis.Raw = axis.Enabled ? ARaw[i] : 0;
    const std::int64_t raw = FSmoothing ? axis.Buffer.Add(axis.Raw) : axis.Raw;
    axis.LastAdjusted = axis.Adjusted;
    axis.Adjusted = ShapeAxis(raw, Min(), Max(), axis.Shaping);
    // With its curve off, an axis keeps its previous Curved value.
    if (axis.CurveEnabled)
      axis.Curved = std::clamp(DxWareCurveValue(axis.Adjusted, Max(), axis.ControlPoints), Min(), Max());
  }
}

void TDxWareMotion::Zero() {
  // Emptied first, so the zero event is not averaged with earlier motion.
  for (TDxWareAxis& axis : FAxes) axis.Buffer.Clear();
  Process({});
}

void TDxWareMotion::RecalcAxis() {
  std::array<std::int64_t, AxisCount> raw{};
  for (std::size_t i = 0; i < FAxes.size(); ++i) raw[i] = FAxes[i].Raw;
  Process(raw);
}

std::array<std::int64_t, TDxWareMotion::AxisCount> TDxWareMotion::Curved() const {
  std::array<std::int64_t, AxisCount> curved{};
  for (std::size_t i = 0; i < FAxes.size(); ++i) curved[i] = FAxes[i].Curved;
  return curved;
}

bool TDxWareMotion::ApplyCurve(const TCurve& ACurve) {
  const std::optional<int> index = JoyAxisIndex(ACurve.Axis);
  // Rejects an index of six or more.
  if (!index || *index >= AxisCount) return false;
  TDxWareAxis& axis = FAxes[std::size_t(*index)];
  axis.Enabled = ACurve.Enabled;
  axis.Shaping = TShaping{ACurve.Invert, ACurve.Trim, ACurve.DeadZone};
  std::copy(ACurve.ControlPoints.begin(), ACurve.ControlPoints.end(), axis.ControlPoints.begin());
  axis.CurveEnabled = true;
  return true;
}

void TDxWareMotion::EnableAllCurves() {
  for (TDxWareAxis& axis : FAxes) axis.CurveEnabled = true;
}
