#pragma once

#include "core/SKWProfile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The rules of the curve editor, apart from its window: what each control
// does to the edited curve, the sliders' scale, the presets and how the
// editor finds its curve in the profile. Pure functions over data; main
// thread only where a profile is involved.

// The multiplier the editor lets a control point reach; the window sets it.
constexpr float CurveDefaultMaxMultiplier = 3.0f;

// The trim and dead-zone fields of the editor for a curve type: 3D mouse
// axes run -350..350, joystick axes much wider.
struct TCurveEditorRanges {
  int TrimMin;
  int TrimMax;
  int DeadZoneMin;
  int DeadZoneMax;
  int Step;
  bool operator==(const TCurveEditorRanges&) const = default;
};
TCurveEditorRanges CurveEditorRanges(TCurveType AType);

// The alignment choice is offered for device curves only: 3D mouse curves
// always act about zero.
bool CurveAlignmentShown(TCurveType AType);
// The radio row of an alignment: Left 0, Center 1, Right 2; -1 for caDefault.
int CurveAlignmentRow(TCurveAlignment AAlignment);
// The alignment of a radio row; caDefault for a row outside 0..2.
TCurveAlignment CurveAlignmentOfRow(int ARow);

// The sliders: 0..trunc(AMaxMultiplier * 100), one step per hundredth.
int CurveSliderMax(float AMaxMultiplier);
// The slider position that shows APoint: the nearest hundredth (ties to
// even), held in 0..ASliderMax. Rounding rather than truncating matters:
// 1.17 in single precision lies just below 1.17, so truncation would show
// 116, and merely touching the slider would then change the curve.
int CurveSliderPosition(float APoint, int ASliderMax);
// The control point a slider position stands for: APosition / 100.
float CurvePointOfPosition(int APosition);

// A slider let go (or moved by key or click): point[ATag] takes its value.
void CurveSliderReleased(TCurve& ACurve, int ATag, int APosition);
// A slider being dragged. Only a centred curve follows a drag; with
// AMirror the point at 20 - ATag takes the same value (the middle slider,
// 10, has no partner). Returns the indices whose points changed, in order.
std::vector<int> CurveSliderDragged(TCurve& ACurve, int ATag, int APosition, bool AMirror);

// The four whole-curve shifts: "<<", "<", ">", ">>".
enum class TCurveShift { csDownCoarse, csDownFine, csUpFine, csUpCoarse };
// The step of a shift: 0.1 or 0.01, down negative.
double CurveShiftStep(TCurveShift AShift);
// Moves every point by the shift's step. Down, a point at or below the
// step becomes 0; up, a point within one step of AMaxMultiplier (or above
// it) becomes AMaxMultiplier. Computed in double, stored as single.
void ShiftCurve(TCurve& ACurve, TCurveShift AShift, float AMaxMultiplier);

// "Reset Curve" and the preset "Reset": all points 1.0, nothing else.
void ResetCurve(TCurve& ACurve);

struct TCurvePreset {
  const char* Name;
  TCurveAlignment Alignment;
  TCurve::TJoyCurveControlPoints Points;
};
// The nine shaped presets, in the order the "Curve Presets" button lists them.
const std::array<TCurvePreset, 9>& CurvePresets();
// The preset named AName, or none.
const TCurvePreset* FindCurvePreset(const QString& AName);
// A preset sets the alignment (also of a 3D mouse curve, where it has no
// effect) and all points.
void ApplyCurvePreset(TCurve& ACurve, const TCurvePreset& APreset);

// The items of the "Curve Presets" button: "Copy", "Paste", the presets in
// order, then "Reset".
QString CurveCopyItem();
QString CurvePasteItem();
QString CurveResetItem();
QStringList CurvePresetMenuItems();

// The points "Copy" keeps for "Paste" while the program runs.
class TCurvePointsClipboard {
public:
  void Copy(const TCurve& ACurve) { FPoints = ACurve.ControlPoints; }
  // Copies the kept points into ACurve; false (and nothing changed) before the first Copy.
  bool Paste(TCurve& ACurve) const;
  bool HasPoints() const { return FPoints.has_value(); }

private:
  std::optional<TCurve::TJoyCurveControlPoints> FPoints;
};

// Where the edited curve lives: a 3D mouse group, or a group of the device
// named DeviceName, and the axis. Names, not positions or pointers, so the
// address stays right while lists are sorted and goes nowhere (rather than
// to another curve) when its group or device is gone.
struct TCurveAddress {
  TCurveType Type = TCurveType::ctDxWare;
  QString DeviceName;  // ctDevice only
  QString GroupName;
  QString Axis;
  bool operator==(const TCurveAddress&) const = default;
};
// The group addressed, or nullptr when there is none by that name.
TCurveGroup* FindCurveGroup(TSKWProfile& AProfile, const TCurveAddress& AAddress);
// The curve addressed, or nullptr when its device, group or axis is gone.
TCurve* FindCurve(TSKWProfile& AProfile, const TCurveAddress& AAddress);
// The address of the curve ADelta places on in the same group, wrapping
// around at either end; AAddress itself when its group has no such curve.
TCurveAddress StepCurveAddress(TSKWProfile& AProfile, const TCurveAddress& AAddress, int ADelta);

// The window caption: "Curve Editor: [DxWare].TX" or "Curve Editor: [Pad].Slider".
QString CurveEditorCaption(const TCurveAddress& AAddress);
