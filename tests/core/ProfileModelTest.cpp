/*
 * Tests the in-memory profile model without any file. It covers the keyed lists that hold macros,
 * devices and curve groups, the output axis group's defaults and binding, script and trigger
 * editing through TSKWProfile, the lookups built from triggers and scripts, and duplicating,
 * renaming and deleting macros and curve groups. Most tests build a profile with AddMacro,
 * AddTrigger and AddScriptItem, keep the returned macro index, and then inspect the result through
 * Commands or the lists directly.
 */
#include "core/SKWProfile.h"

#include <gtest/gtest.h>

namespace {

const QChar F1(1);

// Passing false lists every script line of the macro, disabled ones included; true lists only the
// enabled lines.
QStringList Commands(const TSKWProfile& AProfile, int AMacro) {
  QStringList lines;
  AProfile.Macros.List[AMacro].Script.GetCommandList(false, lines);
  return lines;
}

// TKeyedList keeps keys that differ only in case, IndexOf finds the first of them, and Object past
// the end throws out_of_range. TSortedKeyedList returns the sorted position of each new key, so
// "A" goes at 0 ahead of "b". It refuses a key already present in another case, returning -1 and
// dropping the object.
TEST(KeyedLists, CaseInsensitiveLookupAndSortedRefusal) {
  TKeyedList<int> list;
  list.Add(QStringLiteral("Fire"), std::make_unique<int>(1));
  list.Add(QStringLiteral("FIRE"), std::make_unique<int>(2));
  EXPECT_EQ(list.IndexOf(QStringLiteral("fire")), 0) << "equal keys are allowed; the first is found";
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.Object(2), std::out_of_range);

  TSortedKeyedList<int> sorted;
  EXPECT_EQ(sorted.Add(QStringLiteral("b"), std::make_unique<int>(1)), 0);
  EXPECT_EQ(sorted.Add(QStringLiteral("A"), std::make_unique<int>(2)), 0);
  EXPECT_EQ(sorted.Add(QStringLiteral("a"), std::make_unique<int>(3)), -1);
  EXPECT_EQ(sorted.Count(), 2);
  EXPECT_EQ(sorted.Key(0), QStringLiteral("A"));
  EXPECT_EQ(sorted[0], 2) << "the refused object is not taken";
}

// A fresh group has 128 buttons numbered 1 to 128, titled B00 to B127, each with source number -1,
// and 8 hats numbered from 0, the one at index 2 keyed "H090=".
TEST(AxisGroup, ConstructionAndBinding) {
  TDeviceAxisGroup group;
  ASSERT_EQ(group.ButtonList().Count(), 128);
  EXPECT_EQ(group.ButtonList()[0].ButtonNum, 1);
  EXPECT_EQ(group.ButtonList()[0].Title, QStringLiteral("B00"));
  EXPECT_EQ(group.ButtonList()[127].ButtonNum, 128);
  EXPECT_EQ(group.ButtonList()[127].Title, QStringLiteral("B127"));
  EXPECT_EQ(group.ButtonList()[5].ButtonSourceNum, -1);
  ASSERT_EQ(group.HatList().Count(), 8);
  EXPECT_EQ(group.HatList().Key(2), QStringLiteral("H090="));
  EXPECT_EQ(group.HatList()[7].HatNum, 7);
  EXPECT_EQ(group.AxisWheel().Title, QStringLiteral("Wheel"));
  EXPECT_EQ(group.AxisTX().Min, -100);

  // The copy lets the next step show that binding to aidButton changes nothing; binding the dial
  // to an Ry source then sets its title and SourceID.
  const TDeviceAxisGroup before = group;
  group.SetAxisTitleByID(TAxisID::aidButton, QStringLiteral("[Pad].B01"), QStringLiteral("[Pad]"), TAxisID::aidTx);
  EXPECT_TRUE(group == before);
  group.SetAxisTitleByID(TAxisID::aidDial, QStringLiteral("[Pad].Ry"), QStringLiteral("[Pad]"), TAxisID::aidRy);
  EXPECT_EQ(group.AxisDial().Title, QStringLiteral("[Pad].Ry"));
  EXPECT_EQ(group.AxisDial().SourceID, TAxisID::aidRy);

  // CopyFrom on a hat replaces the ID given to the constructor with aidHat and sets IsHat.
  TAxisVals copy(TAxisID::aidTx);
  copy.CopyFrom(group.HatList()[3]);
  EXPECT_EQ(copy.ID, TAxisID::aidHat);
  EXPECT_TRUE(copy.IsHat);
}

// The default target delay is 20. With true, the Rz output gets "[DxWare].Rz" as key and title,
// [DxWare] as device and aidRz as source, while the slider keeps an empty key.
TEST(Profile, CreateBindsTheOutputAxesToThe3DMouseWhenAsked) {
  const TSKWProfile plain(QStringLiteral("P"), false);
  EXPECT_EQ(plain.OutputAxisGroup.Axis(TAxisID::aidTx)->SourceKey, QString());
  EXPECT_EQ(plain.TargetDelay, 20);
  const TSKWProfile dx(QStringLiteral("P"), true);
  EXPECT_EQ(dx.OutputAxisGroup.Axis(TAxisID::aidRz)->SourceKey, QStringLiteral("[DxWare].Rz"));
  EXPECT_EQ(dx.OutputAxisGroup.Axis(TAxisID::aidRz)->Title, QStringLiteral("[DxWare].Rz"));
  EXPECT_EQ(dx.OutputAxisGroup.Axis(TAxisID::aidRz)->SourceDevice, QStringLiteral("[DxWare]"));
  EXPECT_EQ(dx.OutputAxisGroup.Axis(TAxisID::aidRz)->SourceID, TAxisID::aidRz);
  EXPECT_EQ(dx.OutputAxisGroup.Axis(TAxisID::aidSlider)->SourceKey, QString());
}

TEST(Profile, ScriptLinesGoAfterTheSelectedLine) {
  TSKWProfile p(QStringLiteral("P"), false);
  const int m = p.AddMacro(QStringLiteral("M"), true);
  for (const char* line : {"a", "b", "c"}) p.AddScriptItem(m, -1, QLatin1String(line), true);
  p.AddScriptItem(m, 0, QStringLiteral("x"), true);
  p.AddScriptItem(m, 3, QStringLiteral("end"), false);
  EXPECT_EQ(Commands(p, m), (QStringList{"a", "x", "b", "c", "end"}));
  p.AddScriptItem(-1, 0, QStringLiteral("ignored"), true);
  p.EditScriptItem(m, -1, QStringLiteral("ignored"), true);
  p.DeleteScriptItem(m, -1);
  p.EditScriptItem(m, 1, QStringLiteral("y"), false);
  p.DeleteScriptItem(m, 0);
  EXPECT_EQ(Commands(p, m), (QStringList{"y", "b", "c", "end"}));
  QStringList enabled;
  p.Macros.List[m].Script.GetCommandList(true, enabled);
  EXPECT_EQ(enabled, (QStringList{"b", "c"}));
  EXPECT_THROW(p.DeleteScriptItem(m, 9), std::out_of_range);
}

// Source and data match in any letter case. The disabled macro Off and the disabled reload trigger
// are skipped, and of A and B the later one, B, is reported. When nothing matches, both outputs
// keep their values.
TEST(Profile, FindMacroByTriggerReportsTheLastEnabledMatch) {
  TSKWProfile p(QStringLiteral("P"), false);
  const int a = p.AddMacro(QStringLiteral("A"), true);
  const int b = p.AddMacro(QStringLiteral("B"), true);
  const int off = p.AddMacro(QStringLiteral("Off"), false);
  p.AddTrigger(a, QStringLiteral("VOICE"), QStringLiteral("Fire"), true);
  p.AddTrigger(b, QStringLiteral("voice"), QStringLiteral("FIRE"), true);
  p.AddTrigger(off, QStringLiteral("voice"), QStringLiteral("fire"), true);
  p.AddTrigger(a, QStringLiteral("voice"), QStringLiteral("reload"), false);
  int index = -7;
  QString name = QStringLiteral("untouched");
  ASSERT_TRUE(p.FindMacroByTrigger(QStringLiteral("voice"), QStringLiteral("fire"), index, name));
  EXPECT_EQ(index, b);
  EXPECT_EQ(name, QStringLiteral("B"));
  index = -7;
  name = QStringLiteral("untouched");
  EXPECT_FALSE(p.FindMacroByTrigger(QStringLiteral("voice"), QStringLiteral("reload"), index, name));
  EXPECT_EQ(index, -7);
  EXPECT_EQ(name, QStringLiteral("untouched"));

  QStringList phrases{QStringLiteral("kept")};
  // GetVoiceTriggers appends to the given list and lower-cases the data after the prefix. It lists
  // triggers in macro order, disabled triggers and macros included: A's two, then B's, then Off's.
  p.GetVoiceTriggers(phrases, QStringLiteral("computer "));
  EXPECT_EQ(phrases, (QStringList{"kept", "computer fire", "computer reload", "computer fire", "computer fire"}));
}

// M's enabled and disabled lines on B001 each count, giving [M][M], while N's release of B001 is
// not listed; the hat-down line on 3 lists N.
TEST(Profile, MacrosUsingOutputButtonsAndHats) {
  TSKWProfile p(QStringLiteral("P"), false);
  const int m = p.AddMacro(QStringLiteral("M"), true);
  const int n = p.AddMacro(QStringLiteral("N"), true);
  p.AddScriptItem(m, -1, QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + QStringLiteral("B001"), true);
  p.AddScriptItem(m, -1, QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + QStringLiteral("B001"), false);
  p.AddScriptItem(n, -1, QStringLiteral("OUTPUT_JOY_BUTTON_UP") + F1 + QStringLiteral("B001"), true);
  p.AddScriptItem(n, -1, QStringLiteral("OUTPUT_JOY_HAT_DOWN") + F1 + QStringLiteral("3"), true);
  p.AddScriptItem(n, -1, QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + QStringLiteral("Bxyz"), true);
  p.AddScriptItem(n, -1, QStringLiteral("OUTPUT_JOY_BUTTON_DOWN"), true);
  const TOutputUsers users = p.MacrosUsingOutputs();
  EXPECT_EQ(users.Buttons.value(1), QStringLiteral("Macros: [M][M]"));
  EXPECT_EQ(users.Buttons.value(2), QString());
  EXPECT_EQ(users.Hats.value(3), QStringLiteral("Macros: [N]"));
  EXPECT_EQ(users.Hats.value(0), QString());
}

TEST(Profile, DevicesAllCurveGroupsAndSummary) {
  TSKWProfile p(QStringLiteral("P"), false);
  // AddDevice returns the new index, or -1 for a name already present in another case.
  EXPECT_EQ(p.AddDevice(QStringLiteral("Pad")), 0);
  EXPECT_EQ(p.AddDevice(QStringLiteral("PAD")), -1);
  EXPECT_EQ(p.Devices.List.Count(), 1);
  p.CurveGroups.List.Add(QStringLiteral("b"), std::make_unique<TCurveGroup>(QStringLiteral("b"), TCurveType::ctDxWare));
  p.CurveGroups.List.Add(QStringLiteral("A"), std::make_unique<TCurveGroup>(QStringLiteral("A"), TCurveType::ctDxWare));
  p.CurveGroups.List.Add(QStringLiteral("a"), std::make_unique<TCurveGroup>(QStringLiteral("a"), TCurveType::ctDxWare));
  p.Devices.List[0].CurveGroups.List.Add(QStringLiteral("x"), std::make_unique<TCurveGroup>(QStringLiteral("x")));
  // Profile groups are listed as [DxWare].name and device groups as [device].name, in sorted
  // order; "a" is absent because the sorted list refused it after "A".
  EXPECT_EQ(p.AllCurveGroups(), (QStringList{"[DxWare].A", "[DxWare].b", "[Pad].x"}));
  // RemoveDevice matches the name in any letter case.
  p.RemoveDevice(QStringLiteral("pad"));
  EXPECT_EQ(p.Devices.List.Count(), 0);

  const int m = p.AddMacro(QStringLiteral("M"), false);
  p.AddTrigger(m, QStringLiteral("UDP"), QStringLiteral("01"), false);
  p.AddTrigger(m, QStringLiteral("VOICE"), QStringLiteral("go"), true);
  // The summary holds the disabled macro's triggers too, the disabled one included; each entry has
  // source, macro name, data and macro index.
  p.PopulateTriggerSummary();
  ASSERT_EQ(p.TriggerSummary.Count(), 2);
  EXPECT_EQ(p.TriggerSummary[1], (TTriggerSummaryItem{QStringLiteral("VOICE"), QStringLiteral("M"), QStringLiteral("go"), m}));
}

TEST(Macros, DuplicateRenameDelete) {
  TSKWProfile p(QStringLiteral("P"), false);
  const int m = p.AddMacro(QStringLiteral("M"), true);
  p.AddTrigger(m, QStringLiteral("VOICE"), QStringLiteral("go"), false);
  p.AddScriptItem(m, -1, QStringLiteral("PAUSE") + F1 + QStringLiteral("5"), false);
  // Duplicate appends a deep copy under the new name; once the name is set back, the copy equals
  // the original.
  p.Macros.Duplicate(QStringLiteral("M_1"), m);
  ASSERT_EQ(p.Macros.List.Count(), 2);
  TMacro& copy = p.Macros.List[1];
  EXPECT_EQ(copy.Name, QStringLiteral("M_1"));
  copy.Name = QStringLiteral("M");
  EXPECT_TRUE(copy == p.Macros.List[0]) << "a deep copy of everything but the name";
  // Rename changes both the list key and the macro's Name; Delete and Rename ignore -1.
  p.Macros.Rename(1, QStringLiteral("Z"));
  EXPECT_EQ(p.Macros.List.Key(1), QStringLiteral("Z"));
  EXPECT_EQ(p.Macros.List[1].Name, QStringLiteral("Z"));
  p.Macros.Delete(-1);
  p.Macros.Rename(-1, QStringLiteral("ignored"));
  p.Macros.Delete(0);
  EXPECT_EQ(p.Macros.List.Count(), 1);
}

TEST(CurveGroups, ConstructorsAndDuplicateByPosition) {
  // A ctDxWare group has six curves ending in RZ, and a ctDevice group has nine, with Slider at 6
  // aligned right; the last control point of a new curve is 1.
  const TCurveGroup dx(QStringLiteral("D"), TCurveType::ctDxWare);
  ASSERT_EQ(dx.Curves.Count(), 6);
  EXPECT_EQ(dx.Curves.Key(5), QStringLiteral("RZ"));
  EXPECT_EQ(dx.Curves[0].ControlPoints[20], 1.0f);
  const TCurveGroup device(QStringLiteral("D"), TCurveType::ctDevice);
  ASSERT_EQ(device.Curves.Count(), 9);
  EXPECT_EQ(device.Curves[6].Axis, QStringLiteral("Slider"));
  EXPECT_EQ(device.Curves[6].Alignment, TCurveAlignment::caRight);

  std::vector<TExistingAxisItem> axes(3);
  axes[0].SourceID = TAxisID::aidWheel;
  axes[1].SourceID = TAxisID::aidButton;
  axes[2].SourceID = TAxisID::aidTx;
  // Building from a list of axes gives no curve for an aidButton item, so three items give two
  // curves, the wheel curve aligned center.
  const TCurveGroup listed(QStringLiteral("L"), axes);
  ASSERT_EQ(listed.Curves.Count(), 2);
  EXPECT_EQ(listed.Curves[0].Axis, QStringLiteral("Wheel"));
  EXPECT_EQ(listed.Curves[0].Alignment, TCurveAlignment::caCenter);

  TCurveGroups groups;
  groups.List.Add(QStringLiteral("S"), std::make_unique<TCurveGroup>(QStringLiteral("S"), axes));
  groups.List[0].Curves[0].Trim = 7;
  groups.List[0].Curves[1].ControlPoints[4] = 0.25f;
  std::vector<TExistingAxisItem> more(4);
  for (int i = 0; i < 4; ++i) more[i].SourceID = static_cast<TAxisID>(i);
  // Duplicating into a ctDevice group of four axes copies curves by position, axis name included,
  // so curve 0 stays Wheel with trim 7; curves 2 and 3 have no source curve and keep their
  // defaults.
  groups.Duplicate(QStringLiteral("S_1"), 0, TCurveType::ctDevice, more);
  const TCurveGroup& copy = groups.List[1];
  ASSERT_EQ(copy.Curves.Count(), 4);
  EXPECT_EQ(copy.Curves[0].Axis, QStringLiteral("Wheel")) << "curves are paired by position, axis names included";
  EXPECT_EQ(copy.Curves[0].Trim, 7);
  EXPECT_EQ(copy.Curves[1].ControlPoints[4], 0.25f);
  EXPECT_EQ(copy.Curves[2].Axis, QStringLiteral("TZ")) << "a curve the source lacks keeps its defaults";
  EXPECT_EQ(copy.Curves[3].Trim, 0);

  // A source index of -1 makes a fresh group of the given type: six curves for ctDxWare.
  groups.Duplicate(QStringLiteral("Fresh"), -1, TCurveType::ctDxWare, {});
  EXPECT_EQ(groups.List[2].Curves.Count(), 6);
}

}  // namespace
