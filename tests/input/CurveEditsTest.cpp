/*
 * Tests the curve editor's operations on a TCurve. These cover shifting all points, mapping points
 * to slider positions and back, dragging and releasing sliders, and the built-in presets with
 * their menu. They also cover the points clipboard, ranges by curve type, and finding, stepping
 * through and naming curves by TCurveAddress in a TSKWProfile. Points are floats kept in steps of
 * 0.01 and shown on sliders as whole hundredths.
 */
#include "input/CurveEdits.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a curve with every point at AValue and the given alignment, leaving the other fields at
// their defaults.
TCurve CurveOf(float AValue, TCurveAlignment AAlignment = TCurveAlignment::caCenter) {
  TCurve curve;
  curve.ControlPoints.fill(AValue);
  curve.Alignment = AAlignment;
  return curve;
}

// A fine shift moves a point by 0.01 and a coarse one by 0.1; the result is held between 0 and the
// maximum, so a point below zero or above the maximum lands on that bound.
TEST(CurveEdits, ShiftsStopAtZeroAndAtTheMaximum) {
  const struct {
    const char* Name;
    TCurveShift Shift;
    float Before;
    float After;
  } cases[] = {
      {"< on 0.005 gives 0", TCurveShift::csDownFine, 0.005f, 0.0f},
      {"< on 0.015 gives 0.005", TCurveShift::csDownFine, 0.015f, 0.005f},
      {"< on exactly the step gives 0", TCurveShift::csDownFine, 0.01f, 0.0f},
      {"<< on 1", TCurveShift::csDownCoarse, 1.0f, 0.9f},
      {"<< on 0.1 gives 0", TCurveShift::csDownCoarse, 0.1f, 0.0f},
      {"<< on 0.15 leaves 0.05", TCurveShift::csDownCoarse, 0.15f, 0.05f},
      {"<< on a negative point gives 0", TCurveShift::csDownCoarse, -2.0f, 0.0f},
      {">> on 2.95 gives 3", TCurveShift::csUpCoarse, 2.95f, 3.0f},
      {">> on 2.85 gives 2.95", TCurveShift::csUpCoarse, 2.85f, 2.95f},
      {">> on exactly one step below gives 3", TCurveShift::csUpCoarse, 2.9f, 3.0f},
      {"> on 2.995 gives 3", TCurveShift::csUpFine, 2.995f, 3.0f},
      {"> on 1", TCurveShift::csUpFine, 1.0f, 1.01f},
      {"> above the maximum comes down to it", TCurveShift::csUpFine, 5.0f, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCurve curve = CurveOf(c.Before);
    ShiftCurve(curve, c.Shift, CurveDefaultMaxMultiplier);
    // Compared within a few float steps, because sums such as 2.85 + 0.1 are not exact in single
    // precision.
    for (float point : curve.ControlPoints) EXPECT_FLOAT_EQ(point, c.After);
  }
}

// Each point shifts on its own: 0.05 goes to 0, 1 to 0.9 and 2.5 to 2.4, while alignment and trim
// stay.
TEST(CurveEdits, ShiftsActOnEachPointAloneAndKeepTheRest) {
  TCurve curve = CurveOf(1.0f, TCurveAlignment::caRight);
  curve.ControlPoints[0] = 0.05f;
  curve.ControlPoints[20] = 2.5f;
  curve.Trim = 7;
  ShiftCurve(curve, TCurveShift::csDownCoarse, 3.0f);
  EXPECT_EQ(curve.ControlPoints[0], 0.0f);
  EXPECT_FLOAT_EQ(curve.ControlPoints[10], 0.9f);
  EXPECT_FLOAT_EQ(curve.ControlPoints[20], 2.4f);
  EXPECT_EQ(curve.Alignment, TCurveAlignment::caRight);
  EXPECT_EQ(curve.Trim, 7);
  // A smaller maximum is the ceiling of an upward shift.
  ShiftCurve(curve, TCurveShift::csUpCoarse, 2.0f);
  // The clamp stores the maximum itself, so plain equality holds.
  EXPECT_EQ(curve.ControlPoints[20], 2.0f);
}

// A position is the point times 100, rounded to nearest and clamped to 0..max, so that
// CurvePointOfPosition reads back the identical float.
TEST(CurveEdits, SliderShowsTheNearestHundredthSoTouchingItChangesNothing) {
  // 1.17f is 1.16999995...: truncation would show 116.
  EXPECT_EQ(CurveSliderPosition(1.17f, 300), 117);
  EXPECT_EQ(CurveSliderPosition(0.29f, 300), 29);  // 28.999999 before rounding
  EXPECT_EQ(CurveSliderPosition(0.0f, 300), 0);
  EXPECT_EQ(CurveSliderPosition(-0.5f, 300), 0);
  EXPECT_EQ(CurveSliderPosition(3.0f, 300), 300);
  EXPECT_EQ(CurveSliderPosition(4.2f, 300), 300);
  EXPECT_EQ(CurveSliderMax(CurveDefaultMaxMultiplier), 300);
  // The slider maximum is the multiplier in whole hundredths, cut down: 2.999 gives 299.
  EXPECT_EQ(CurveSliderMax(2.999f), 299);
  EXPECT_EQ(CurvePointOfPosition(117), 1.17f);
  EXPECT_EQ(CurvePointOfPosition(0), 0.0f);

  // Every preset point survives showing it on a slider and reading it back.
  for (const auto& preset : CurvePresets())
    for (float point : preset.Points) {
      SCOPED_TRACE(preset.Name);
      EXPECT_EQ(CurvePointOfPosition(CurveSliderPosition(point, 300)), point) << point;
    }
}

// A drag to 50 sets the point to 0.5 only on a centred curve. With mirroring, slider i also moves
// slider 20 - i, and the list names the dragged slider first. Slider 10 is its own mirror and is
// listed once.
TEST(CurveEdits, DraggingFollowsOnlyCentredCurvesAndMirrors) {
  const struct {
    const char* Name;
    TCurveAlignment Alignment;
    bool Mirror;
    int Tag;
    std::vector<int> Changed;
  } cases[] = {
      {"mirror on, slider 3 moves 17 too", TCurveAlignment::caCenter, true, 3, {3, 17}},
      {"mirror on, slider 17 moves 3 too", TCurveAlignment::caCenter, true, 17, {17, 3}},
      {"slider 10 has no partner", TCurveAlignment::caCenter, true, 10, {10}},
      {"mirror off", TCurveAlignment::caCenter, false, 3, {3}},
      {"left curve ignores a drag", TCurveAlignment::caLeft, true, 3, {}},
      {"right curve ignores a drag", TCurveAlignment::caRight, true, 3, {}},
      {"a tag outside the sliders", TCurveAlignment::caCenter, true, 21, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCurve curve = CurveOf(1.0f, c.Alignment);
    EXPECT_EQ(CurveSliderDragged(curve, c.Tag, 50, c.Mirror), c.Changed);
    // Every point missing from the returned list must still hold 1.0.
    for (int i = 0; i < TCurve::PointCount; ++i) {
      const bool changed = std::find(c.Changed.begin(), c.Changed.end(), i) != c.Changed.end();
      EXPECT_EQ(curve.ControlPoints[static_cast<size_t>(i)], changed ? 0.5f : 1.0f) << i;
    }
  }
}

// Release sets the point from the position on any alignment, unlike a drag; a tag of -1 changes
// nothing, checked by comparing the whole curve.
TEST(CurveEdits, ReleasingSetsThePointWhateverTheAlignment) {
  TCurve curve = CurveOf(1.0f, TCurveAlignment::caLeft);
  CurveSliderReleased(curve, 20, 117);
  EXPECT_EQ(curve.ControlPoints[20], 1.17f);
  EXPECT_EQ(curve.ControlPoints[0], 1.0f);
  CurveSliderReleased(curve, -1, 5);  // nothing to set
  EXPECT_EQ(curve, [] {
    TCurve c = CurveOf(1.0f, TCurveAlignment::caLeft);
    c.ControlPoints[20] = 1.17f;
    return c;
  }());
}

// Preset points equal float literals, not doubles: 0.91f widened to double differs from 0.91.
TEST(CurveEdits, PresetsAreTheWrittenSinglePrecisionValues) {
  const auto& presets = CurvePresets();
  const auto* shallow = FindCurvePreset(QStringLiteral("Centered - Shallow, no explicit deadzone"));
  const auto* shallowDz = FindCurvePreset(QStringLiteral("Centered - Shallow, with explicit deadzone"));
  ASSERT_TRUE(shallow && shallowDz);
  // "the same with 0 at indices 9 and 11"
  for (int i = 0; i < TCurve::PointCount; ++i)
    EXPECT_EQ(shallowDz->Points[static_cast<size_t>(i)], i == 9 || i == 11 ? 0.0f : shallow->Points[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(shallow->Points[2], 0.91f);
  EXPECT_EQ(static_cast<double>(shallow->Points[2]), static_cast<double>(0.91f));
  EXPECT_NE(static_cast<double>(shallow->Points[2]), 0.91);  // single, not double

  const auto* boost = FindCurvePreset(QStringLiteral("Centered - Steep, no explicit deadzone, with increased sensitivity"));
  ASSERT_TRUE(boost);
  EXPECT_EQ(boost->Points[0], 1.67f);
  EXPECT_EQ(boost->Points[6], 1.17f);
  EXPECT_EQ(boost->Points[10], 0.0f);

  // Centred presets are symmetric; the others rise toward their resting end.
  for (const auto& preset : presets) {
    SCOPED_TRACE(preset.Name);
    // For a centred preset, point i equals point 20 - i.
    if (preset.Alignment == TCurveAlignment::caCenter) {
      for (int i = 0; i < TCurve::PointCount; ++i)
        EXPECT_EQ(preset.Points[static_cast<size_t>(i)], preset.Points[static_cast<size_t>(20 - i)]);
    }
  }
  // The right preset falls away after point 7, and the left one rises to 1.0 at point 12.
  const auto* right = FindCurvePreset(QStringLiteral("Right - Shallow, no explicit deadzone"));
  const auto* left = FindCurvePreset(QStringLiteral("Left - Shallow, with explicit deadzone"));
  ASSERT_TRUE(right && left);
  EXPECT_EQ(right->Alignment, TCurveAlignment::caRight);
  EXPECT_EQ(right->Points[7], 1.0f);
  EXPECT_EQ(right->Points[8], 0.96f);
  EXPECT_EQ(right->Points[20], 0.04f);
  EXPECT_EQ(left->Alignment, TCurveAlignment::caLeft);
  EXPECT_EQ(left->Points[3], 0.08f);
  EXPECT_EQ(left->Points[11], 0.93f);
  EXPECT_EQ(left->Points[12], 1.0f);
  // Lookup is by exact name, so a lower-case variant finds nothing.
  EXPECT_EQ(FindCurvePreset(QStringLiteral("centered - steep, no explicit deadzone")), nullptr);
}

// A preset replaces only the alignment and the points, leaving axis, trim and invert. ResetCurve
// then sets every point to 1.0 and keeps the alignment.
TEST(CurveEdits, PresetSetsAlignmentAndPointsOnly) {
  TCurve curve = CurveOf(2.0f);
  curve.Axis = QStringLiteral("TX");
  curve.Trim = 5;
  curve.Invert = true;
  ApplyCurvePreset(curve, *FindCurvePreset(QStringLiteral("Left - Shallow, no explicit deadzone")));
  EXPECT_EQ(curve.Alignment, TCurveAlignment::caLeft);
  EXPECT_EQ(curve.ControlPoints[1], 0.02f);
  EXPECT_EQ(curve.Trim, 5);
  EXPECT_TRUE(curve.Invert);

  ResetCurve(curve);
  EXPECT_EQ(curve.ControlPoints, CurveOf(1.0f).ControlPoints);
  EXPECT_EQ(curve.Alignment, TCurveAlignment::caLeft);  // reset leaves the alignment
}

// Copy and Paste come first, then the presets in their stored order, then Reset.
TEST(CurveEdits, PresetMenuListsCopyPasteThenTheWrittenOrder) {
  EXPECT_EQ(CurvePresetMenuItems(),
            (QStringList{"Copy", "Paste", "Centered - Steep, no explicit deadzone",
                         "Centered - Steep, with explicit deadzone", "Centered - Shallow, with explicit deadzone",
                         "Centered - Shallow, no explicit deadzone",
                         "Centered - Steep, no explicit deadzone, with increased sensitivity",
                         "Right - Shallow, with explicit deadzone", "Right - Shallow, no explicit deadzone",
                         "Left - Shallow, with explicit deadzone", "Left - Shallow, no explicit deadzone", "Reset"}));
}

// Paste returns false and leaves the target alone until something is copied. Afterwards it copies
// only the points, as they stood at Copy time.
TEST(CurveEdits, PasteDoesNothingBeforeTheFirstCopy) {
  TCurvePointsClipboard clipboard;
  TCurve target = CurveOf(0.3f);
  EXPECT_FALSE(clipboard.Paste(target));
  EXPECT_EQ(target.ControlPoints, CurveOf(0.3f).ControlPoints);

  TCurve source = CurveOf(0.7f, TCurveAlignment::caRight);
  source.Trim = 9;
  clipboard.Copy(source);
  source.ControlPoints.fill(0.1f);  // the kept points are a copy
  EXPECT_TRUE(clipboard.Paste(target));
  EXPECT_EQ(target.ControlPoints, CurveOf(0.7f).ControlPoints);
  EXPECT_EQ(target.Trim, 0);
  EXPECT_EQ(target.Alignment, TCurveAlignment::caCenter);
}

TEST(CurveEdits, RangesAndAlignmentByCurveType) {
  // Each curve type has its own range set; only device curves offer an alignment choice.
  EXPECT_EQ(CurveEditorRanges(TCurveType::ctDxWare), (TCurveEditorRanges{-300, 300, 0, 350, 1}));
  EXPECT_EQ(CurveEditorRanges(TCurveType::ctDevice), (TCurveEditorRanges{-8000, 8000, 0, 8000, 100}));
  EXPECT_FALSE(CurveAlignmentShown(TCurveType::ctDxWare));
  EXPECT_TRUE(CurveAlignmentShown(TCurveType::ctDevice));
  using enum TCurveAlignment;
  // Rows 0 to 2 map to left, centre and right and back, and caDefault maps to row -1 and back.
  for (auto a : {caLeft, caCenter, caRight}) EXPECT_EQ(CurveAlignmentOfRow(CurveAlignmentRow(a)), a);
  EXPECT_EQ(CurveAlignmentRow(caLeft), 0);
  EXPECT_EQ(CurveAlignmentRow(caRight), 2);
  EXPECT_EQ(CurveAlignmentRow(caDefault), -1);
  EXPECT_EQ(CurveAlignmentOfRow(-1), caDefault);
}

// Fixture profile: a DxWare group "Flight" at profile level, and a device "Pad" with a device
// group "Drive"; the groups already hold curves such as TX and Slider.
class CurveAddressTest : public ::testing::Test {
protected:
  CurveAddressTest() : Profile(QStringLiteral("P"), true) {
    Profile.CurveGroups.List.Add(QStringLiteral("Flight"),
                                 std::make_unique<TCurveGroup>(QStringLiteral("Flight"), TCurveType::ctDxWare));
    const int device = Profile.AddDevice(QStringLiteral("Pad"));
    Profile.Devices.List[device].CurveGroups.List.Add(
        QStringLiteral("Drive"), std::make_unique<TCurveGroup>(QStringLiteral("Drive"), TCurveType::ctDevice));
  }
  TSKWProfile Profile;
  TCurveAddress DxWare{TCurveType::ctDxWare, {}, QStringLiteral("Flight"), QStringLiteral("TX")};
  TCurveAddress Device{TCurveType::ctDevice, QStringLiteral("Pad"), QStringLiteral("Drive"), QStringLiteral("Slider")};
};

TEST_F(CurveAddressTest, FindsTheCurveByGroupAndAxisOrNothing) {
  TCurve* tx = FindCurve(Profile, DxWare);
  ASSERT_NE(tx, nullptr);
  EXPECT_EQ(tx->Axis, QStringLiteral("TX"));
  TCurve* slider = FindCurve(Profile, Device);
  ASSERT_NE(slider, nullptr);
  // The device group's Slider curve starts right-aligned.
  EXPECT_EQ(slider->Alignment, TCurveAlignment::caRight);

  // Changes one field of the device address and checks that the lookup then fails.
  auto gone = [&](auto AChange) {
    TCurveAddress address = Device;
    AChange(address);
    return FindCurve(Profile, address) == nullptr;
  };
  EXPECT_TRUE(gone([](TCurveAddress& A) { A.DeviceName = QStringLiteral("Other"); }));
  // Flight exists only at profile level, so the device's groups do not contain it.
  EXPECT_TRUE(gone([](TCurveAddress& A) { A.GroupName = QStringLiteral("Flight"); }));
  EXPECT_TRUE(gone([](TCurveAddress& A) { A.Axis = QStringLiteral("Hat"); }));
  // A 3D mouse address never reaches into a device's groups.
  EXPECT_TRUE(gone([](TCurveAddress& A) { A.Type = TCurveType::ctDxWare; }));
}

// Stepping walks the group's curves in order and wraps: back from TX gives RZ, on from RZ gives
// TX, and the device group's Wheel wraps to TX. An unknown axis returns the address unchanged.
TEST_F(CurveAddressTest, PrevAndNextWrapOverTheGroupsCurves) {
  EXPECT_EQ(StepCurveAddress(Profile, DxWare, -1).Axis, QStringLiteral("RZ"));
  EXPECT_EQ(StepCurveAddress(Profile, DxWare, 1).Axis, QStringLiteral("TY"));
  TCurveAddress rz = DxWare;
  rz.Axis = QStringLiteral("RZ");
  EXPECT_EQ(StepCurveAddress(Profile, rz, 1).Axis, QStringLiteral("TX"));
  TCurveAddress wheel = Device;
  wheel.Axis = QStringLiteral("Wheel");
  EXPECT_EQ(StepCurveAddress(Profile, wheel, 1).Axis, QStringLiteral("TX"));
  EXPECT_EQ(StepCurveAddress(Profile, Device, 1).Axis, QStringLiteral("Dial"));
  // The device name carries over into the stepped address.
  EXPECT_EQ(StepCurveAddress(Profile, Device, 1).DeviceName, QStringLiteral("Pad"));
  TCurveAddress missing = Device;
  missing.Axis = QStringLiteral("Hat");
  EXPECT_EQ(StepCurveAddress(Profile, missing, 1), missing);
}

// The caption names [DxWare] for 3D mouse curves and the device name otherwise.
TEST_F(CurveAddressTest, CaptionNamesTheSourceAndAxis) {
  EXPECT_EQ(CurveEditorCaption(DxWare), QStringLiteral("Curve Editor: [DxWare].TX"));
  EXPECT_EQ(CurveEditorCaption(Device), QStringLiteral("Curve Editor: [Pad].Slider"));
}

}  // namespace
