/*
 * Holds the curve editor's rules apart from its widgets: slider ranges and positions, alignment
 * rows, shifting and mirroring of control points, the preset menu, and finding a curve in a
 * profile by its address. Slider positions are hundredths of a point value and are written
 * straight into a TCurve. Menu items come from fixed strings that the preset lookup compares
 * against.
 */
#include "input/CurveEdits.h"

#include "input/AxisMath.h"

#include <algorithm>
#include <cmath>

TCurveEditorRanges CurveEditorRanges(TCurveType AType) {
  // DxWare curves get their own set of values, and every other curve type gets the second set.
  if (AType == TCurveType::ctDxWare) return {-300, 300, 0, 350, 1};
  return {-8000, 8000, 0, 8000, 100};
}

bool CurveAlignmentShown(TCurveType AType) { return AType == TCurveType::ctDevice; }

int CurveAlignmentRow(TCurveAlignment AAlignment) {
  switch (AAlignment) {
    case TCurveAlignment::caLeft: return 0;
    case TCurveAlignment::caCenter: return 1;
    case TCurveAlignment::caRight: return 2;
    case TCurveAlignment::caDefault: break;
  }
  // caDefault and any value outside the enum give -1, which CurveAlignmentOfRow turns back into
  // caDefault, so rows and alignments round-trip.
  return -1;
}

TCurveAlignment CurveAlignmentOfRow(int ARow) {
  switch (ARow) {
    case 0: return TCurveAlignment::caLeft;
    case 1: return TCurveAlignment::caCenter;
    case 2: return TCurveAlignment::caRight;
    default: return TCurveAlignment::caDefault;
  }
}

int CurveSliderMax(float AMaxMultiplier) {
  // Truncated, as the range of a slider is whole hundredths of the maximum.
  return std::max(0, static_cast<int>(static_cast<double>(AMaxMultiplier) * 100.0));
}

int CurveSliderPosition(float APoint, int ASliderMax) {
  const std::int64_t position = RoundHalfEven(static_cast<double>(APoint) * 100.0);
  // A point of 0.51 gives 51; a point of 1.67 against a slider maximum of 150 gives 167, which is
  // clamped to 150.
  return static_cast<int>(std::clamp<std::int64_t>(position, 0, std::max(0, ASliderMax)));
}

// Divided in double and narrowed once, so position 51 gives the float nearest 0.51.
float CurvePointOfPosition(int APosition) { return static_cast<float>(APosition / 100.0); }

namespace {

bool ValidTag(int ATag) { return ATag >= 0 && ATag < TCurve::PointCount; }

}  // namespace

void CurveSliderReleased(TCurve& ACurve, int ATag, int APosition) {
  // Tags outside 0..PointCount-1 are ignored.
  if (!ValidTag(ATag)) return;
  ACurve.ControlPoints[static_cast<size_t>(ATag)] = CurvePointOfPosition(APosition);
}

std::vector<int> CurveSliderDragged(TCurve& ACurve, int ATag, int APosition, bool AMirror) {
  // Only centred curves change while dragging. For other alignments, and for bad tags, nothing is
  // written and an empty list comes back.
  if (!ValidTag(ATag) || ACurve.Alignment != TCurveAlignment::caCenter) return {};
  std::vector<int> changed{ATag};
  ACurve.ControlPoints[static_cast<size_t>(ATag)] = CurvePointOfPosition(APosition);
  // Tag 0 pairs with the last point. The middle point is its own partner, so it is written and
  // listed only once.
  const int partner = TCurve::PointCount - 1 - ATag;
  if (AMirror && partner != ATag) {
    ACurve.ControlPoints[static_cast<size_t>(partner)] = CurvePointOfPosition(APosition);
    changed.push_back(partner);
  }
  return changed;
}

double CurveShiftStep(TCurveShift AShift) {
  switch (AShift) {
    case TCurveShift::csDownCoarse: return -0.1;
    case TCurveShift::csDownFine: return -0.01;
    case TCurveShift::csUpFine: return 0.01;
    case TCurveShift::csUpCoarse: return 0.1;
  }
  // Reached only for a value outside the four enumerators.
  return 0.0;
}

void ShiftCurve(TCurve& ACurve, TCurveShift AShift, float AMaxMultiplier) {
  const double step = CurveShiftStep(AShift);
  // The limits are compared in single precision, as the points are held:
  // 0.1f lies just above 0.1, and "<<" on a point shown as 0.1 must give 0.
  const float size = static_cast<float>(std::abs(step));
  const float ceiling = AMaxMultiplier - size;
  for (float& point : ACurve.ControlPoints) {
    // A down step from a point at or below the step size lands exactly on 0, and an up step from a
    // point at or above the ceiling lands on the maximum. With maximum 2 and a coarse step, 1.95
    // goes to 2 and 1.5 goes to 1.6.
    if (step < 0)
      point = point <= size ? 0.0f : static_cast<float>(point + step);
    else
      point = point >= ceiling ? AMaxMultiplier : static_cast<float>(point + step);
  }
}

// Only the points return to 1; the alignment is left as it is.
void ResetCurve(TCurve& ACurve) { ACurve.ControlPoints.fill(1.0f); }

const std::array<TCurvePreset, 9>& CurvePresets() {
  using enum TCurveAlignment;
  // The order of the "Curve Presets" menu.
  static const std::array<TCurvePreset, 9> presets{{
      {"Centered - Steep, no explicit deadzone", caCenter,
       {1, 1, 1, 1, 1.01f, 0.98f, 0.91f, 0.79f, 0.51f, 0.24f, 0, 0.24f, 0.51f, 0.79f, 0.91f, 0.98f, 1.01f, 1, 1, 1, 1}},
      {"Centered - Steep, with explicit deadzone", caCenter,
       {1, 1, 1, 1, 1.01f, 0.98f, 0.91f, 0.68f, 0.33f, 0, 0, 0, 0.33f, 0.68f, 0.91f, 0.98f, 1.01f, 1, 1, 1, 1}},
      {"Centered - Shallow, with explicit deadzone", caCenter,
       {1, 1, 0.91f, 0.81f, 0.69f, 0.55f, 0.36f, 0.21f, 0.09f, 0, 0, 0, 0.09f, 0.21f, 0.36f, 0.55f, 0.69f, 0.81f, 0.91f, 1,
        1}},
      {"Centered - Shallow, no explicit deadzone", caCenter,
       {1, 1, 0.91f, 0.81f, 0.69f, 0.55f, 0.36f, 0.21f, 0.09f, 0.06f, 0, 0.06f, 0.09f, 0.21f, 0.36f, 0.55f, 0.69f, 0.81f,
        0.91f, 1, 1}},
      {"Centered - Steep, no explicit deadzone, with increased sensitivity", caCenter,
       {1.67f, 1.67f, 1.62f, 1.54f, 1.45f, 1.34f, 1.17f, 1, 0.69f, 0.4f, 0, 0.4f, 0.69f, 1, 1.17f, 1.34f, 1.45f, 1.54f,
        1.62f, 1.67f, 1.67f}},
      {"Right - Shallow, with explicit deadzone", caRight,
       {1, 1, 1, 1, 1, 1, 1, 1, 0.96f, 0.94f, 0.84f, 0.75f, 0.64f, 0.56f, 0.44f, 0.26f, 0.15f, 0.05f, 0, 0, 0}},
      {"Right - Shallow, no explicit deadzone", caRight,
       {1, 1, 1, 1, 1, 1, 1, 1, 0.96f, 0.94f, 0.84f, 0.75f, 0.64f, 0.56f, 0.44f, 0.35f, 0.27f, 0.21f, 0.12f, 0.07f,
        0.04f}},
      {"Left - Shallow, with explicit deadzone", caLeft,
       {0, 0, 0, 0.08f, 0.19f, 0.28f, 0.39f, 0.55f, 0.65f, 0.79f, 0.89f, 0.93f, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"Left - Shallow, no explicit deadzone", caLeft,
       {0, 0.02f, 0.1f, 0.17f, 0.23f, 0.35f, 0.43f, 0.55f, 0.65f, 0.79f, 0.89f, 0.93f, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  }};
  // Built once on first call, so a pointer into it stays valid for the whole run.
  return presets;
}

const TCurvePreset* FindCurvePreset(const QString& AName) {
  for (const auto& preset : CurvePresets())
    if (AName == QLatin1String(preset.Name)) return &preset;
  return nullptr;
}

void ApplyCurvePreset(TCurve& ACurve, const TCurvePreset& APreset) {
  ACurve.Alignment = APreset.Alignment;
  ACurve.ControlPoints = APreset.Points;
}

QString CurveCopyItem() { return QStringLiteral("Copy"); }
QString CurvePasteItem() { return QStringLiteral("Paste"); }
QString CurveResetItem() { return QStringLiteral("Reset"); }

QStringList CurvePresetMenuItems() {
  QStringList items{CurveCopyItem(), CurvePasteItem()};
  for (const auto& preset : CurvePresets()) items << QString::fromLatin1(preset.Name);
  // The menu holds twelve items: Copy, Paste, the nine presets in order, then Reset.
  items << CurveResetItem();
  return items;
}

bool TCurvePointsClipboard::Paste(TCurve& ACurve) const {
  // Returns false and leaves the curve untouched when nothing has been copied.
  if (!FPoints) return false;
  ACurve.ControlPoints = *FPoints;
  return true;
}

TCurveGroup* FindCurveGroup(TSKWProfile& AProfile, const TCurveAddress& AAddress) {
  TCurveGroups* groups = &AProfile.CurveGroups;
  if (AAddress.Type == TCurveType::ctDevice) {
    const int device = AProfile.Devices.List.IndexOf(AAddress.DeviceName);
    if (device < 0) return nullptr;
    // Device curves live in the named device's own groups, and other types use the profile's
    // groups. A missing device or group gives null.
    groups = &AProfile.Devices.List[device].CurveGroups;
  }
  const int group = groups->List.IndexOf(AAddress.GroupName);
  return group < 0 ? nullptr : &groups->List[group];
}

TCurve* FindCurve(TSKWProfile& AProfile, const TCurveAddress& AAddress) {
  TCurveGroup* group = FindCurveGroup(AProfile, AAddress);
  if (!group) return nullptr;
  const int curve = group->Curves.IndexOf(AAddress.Axis);
  return curve < 0 ? nullptr : &group->Curves[curve];
}

TCurveAddress StepCurveAddress(TSKWProfile& AProfile, const TCurveAddress& AAddress, int ADelta) {
  const TCurveGroup* group = FindCurveGroup(AProfile, AAddress);
  if (!group) return AAddress;
  const int count = group->Curves.Count();
  const int current = group->Curves.IndexOf(AAddress.Axis);
  if (current < 0) return AAddress;
  TCurveAddress next = AAddress;
  // Wraps both ways: with 4 curves, index 0 and delta -1 give (-1 % 4 + 4) % 4 = 3. Count is at
  // least 1 here, because the current axis was found.
  next.Axis = group->Curves.Key(((current + ADelta) % count + count) % count);
  return next;
}

QString CurveEditorCaption(const TCurveAddress& AAddress) {
  const QString source =
      AAddress.Type == TCurveType::ctDxWare ? QStringLiteral("DxWare") : AAddress.DeviceName;
  // A device "Pad" and an axis "X" give "Curve Editor: [Pad].X".
  return QStringLiteral("Curve Editor: [") + source + QStringLiteral("].") + AAddress.Axis;
}
