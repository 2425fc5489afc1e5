/*
 * Exercises ResolveCurveGroupSwitch, which turns a "[Device].Group" reference into a target kind,
 * a device index and a group index, plus an error text when the reference cannot be resolved.
 * "[DxWare]" refers to the profile's own curve groups, and any other bracketed name is looked up
 * among the profile's devices. The table covers case-insensitive group names and a profile with no
 * groups. It also covers an unknown device or group and malformed references, with -1 left in each
 * index the resolver could not fill.
 */
#include "app/CurveGroupSwitch.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using TKind = TCurveGroupTarget::TKind;

TEST(CurveGroupSwitch, ReferencesComeToGroupsOrLogLines) {
  TSKWProfile profile(QStringLiteral("P"), false);
  TSKWProfile empty(QStringLiteral("E"), false);
  for (const char* name : {"Cruise", "Docking"})
    profile.CurveGroups.List.Add(QLatin1String(name), std::make_unique<TCurveGroup>(QLatin1String(name), TCurveType::ctDxWare));
  auto pad = std::make_unique<TInputDevice>();
  pad->Name = QStringLiteral("Pad");
  // Pad gets a single device-type group "Fast", so "[Pad].Fast" resolves to group 0.
  pad->CurveGroups.List.Add(QStringLiteral("Fast"), std::make_unique<TCurveGroup>(QStringLiteral("Fast"), TCurveType::ctDevice));
  profile.Devices.List.Add(QStringLiteral("Pad"), std::move(pad));
  // Pad is added before Alpha, yet the rows expect Pad at device index 1. The device list
  // therefore orders Alpha ahead of it.
  profile.Devices.List.Add(QStringLiteral("Alpha"), std::make_unique<TInputDevice>());

  // Each row gives the profile to search, the reference, and the kind, indices and error text
  // expected back. An empty error text means success.
  const struct {
    const TSKWProfile* Profile;
    const char* Reference;
    TKind Kind;
    int Device, Group;
    const char* Error;
  } cases[] = {
      {&profile, "[DxWare].Docking", TKind::gkDxWare, -1, 1, ""},
      {&profile, "[DxWare].docking", TKind::gkDxWare, -1, 1, ""},
      {&profile, "[DxWare].Parking", TKind::gkError, -1, -1, "** Curve group not found: [DxWare].Parking"},
      {&empty, "[DxWare].Docking", TKind::gkNothing, -1, -1, ""},
      {&profile, "[Pad].Fast", TKind::gkDevice, 1, 0, ""},
      {&profile, "[Pad].Slow", TKind::gkError, 1, -1, "** Curve group not found: [Pad].Slow"},
      {&profile, "[Stick].Fast", TKind::gkError, -1, -1, "** Curve group device not found: [Stick].Fast"},
      {&profile, "[Pad", TKind::gkError, -1, -1, "** Curve group device not found: [Pad"},
      {&profile, "", TKind::gkError, -1, -1, "** Curve group device not found: "},
      {&profile, "[DxWare]x", TKind::gkError, -1, -1, "** Curve group not found: [DxWare]x"},
      {&profile, "[Pad]Fast", TKind::gkError, 1, -1, "** Curve group not found: [Pad]Fast"},
  };
  // The reference is streamed with each expectation so a failing row can be identified.
  for (const auto& c : cases) {
    const TCurveGroupTarget target = ResolveCurveGroupSwitch(*c.Profile, QLatin1String(c.Reference));
    EXPECT_EQ(target.Kind, c.Kind) << c.Reference;
    EXPECT_EQ(target.DeviceIndex, c.Device) << c.Reference;
    EXPECT_EQ(target.GroupIndex, c.Group) << c.Reference;
    EXPECT_EQ(target.Error, QLatin1String(c.Error)) << c.Reference;
  }
}

}  // namespace
