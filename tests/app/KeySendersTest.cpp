/*
 * Checks TKeySenders, which turns axis readings into key texts, and LoadAllAxisScrollableData,
 * which rebuilds those senders from a profile's digital curves. Each sender is found by its source
 * name regardless of case and holds a negative key, a positive key and the key and value it last
 * saw. FindSourceKey reports whether a reading asks for something and puts the text in the record.
 * A side's key is typed only on its second reading there and released in its "UP" form on rest or
 * crossing.
 */
#include "app/KeySenders.h"

#include <gtest/gtest.h>

namespace {

// One axis moved through a sequence of readings: what each asks to type
// ("-" when the reading asks for nothing).
TEST(KeySenders, AnAxisTypesItsSideOnTheSecondReadingAndReleasesOnRestOrCrossing) {
  TKeySenders senders;
  // Add takes the source name, then the key for negative readings, then the key for positive ones.
  senders.Add(QStringLiteral("[DxWare].TX"), QStringLiteral("[A_DN]"), QStringLiteral("[D_DN]"));
  // Typed "" means FindSourceKey returns true with an empty key. The -10 reading is the first on
  // the negative side, so -20 is the second and types [A_DN] at once.
  const struct {
    std::int64_t Val;
    const char* Typed;
  } steps[] = {
      {0, ""},           // at rest: nothing to release
      {50, ""},          // leaves rest: nothing yet
      {80, "[D_DN]"},    // the same side again: its key
      {120, "-"},        // held: nothing more
      {-10, "[D_UP]"},   // crosses over: the release
      {-20, "[A_DN]"},
      {0, "[A_UP]"},     // back to rest
      {0, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Val);
    TKeySenderRecord record;
    // The lookup name is lower case while the sender was added in mixed case, so matching ignores
    // case.
    const bool asked = senders.FindSourceKey(QStringLiteral("[dxware].tx"), step.Val, record);
    // "-" marks a reading that must return false.
    if (QLatin1String(step.Typed) == QLatin1String("-")) {
      EXPECT_FALSE(asked);
    } else {
      EXPECT_TRUE(asked);
      EXPECT_EQ(record.Key, QString::fromLatin1(step.Typed));
    }
  }
  TKeySenderRecord record;
  // A source with no sender returns false.
  EXPECT_FALSE(senders.FindSourceKey(QStringLiteral("[DxWare].TY"), 100, record)) << "no such axis";
}

TEST(KeySenders, AWordWithoutKeysComesBackAsItsOwnRelease) {
  TKeySenders senders;
  // Neither word ends in "DN]", which the next lines rely on.
  senders.Add(QStringLiteral("[Pad].RX"), QStringLiteral("trigger_async"), QStringLiteral("trigger_sync"));
  TKeySenderRecord record;
  // Two negative readings press the negative word; going back to rest returns the same word as its
  // release.
  senders.FindSourceKey(QStringLiteral("[Pad].RX"), -5, record);
  senders.FindSourceKey(QStringLiteral("[Pad].RX"), -5, record);
  EXPECT_EQ(record.Key, QStringLiteral("trigger_async"));
  senders.FindSourceKey(QStringLiteral("[Pad].RX"), 0, record);
  EXPECT_EQ(record.Key, QStringLiteral("trigger_async")) << "\"DN]\" is turned into \"UP]\" only";
  // Remove matches regardless of case too and leaves no entries.
  senders.Remove(QStringLiteral("[PAD].rx"));
  EXPECT_TRUE(senders.Entries().empty());
}

// Builds a curve on AAxis that is digital unless AOn is false, with its negative and positive key
// texts.
TCurve Digital(const char* AAxis, const char* ANeg, const char* APos, bool AOn = true) {
  TCurve curve;
  curve.Axis = QString::fromLatin1(AAxis);
  curve.Digital = AOn;
  curve.Digital_Char_Neg = QString::fromLatin1(ANeg);
  curve.Digital_Char_Pos = QString::fromLatin1(APos);
  return curve;
}

// The 3D mouse group first, then each device's current group in list
// order; without a selected 3D mouse group the devices still count.
TEST(KeySenders, TheRebuildTakesTheDigitalCurvesOfTheSelectedGroups) {
  TSKWProfile profile(QStringLiteral("Keys"), false);
  TCurveGroup flight(QStringLiteral("Flight"));
  flight.Curves.Add(QStringLiteral("TX"), std::make_unique<TCurve>(Digital("TX", "[A_DN]", "[D_DN]")));
  // TY is not digital, so no sender is made for it.
  flight.Curves.Add(QStringLiteral("TY"), std::make_unique<TCurve>(Digital("TY", "[S_DN]", "[W_DN]", false)));
  // Each device gets an Idle group and a Busy group; Pad keeps its current group, whose Slider is
  // expected below, while Throttle is switched to Busy.
  for (const char* name : {"Pad", "Throttle"}) {
    const int device = profile.AddDevice(QString::fromLatin1(name));
    TCurveGroups& groups = profile.Devices.List[device].CurveGroups;
    auto idle = std::make_unique<TCurveGroup>(QStringLiteral("Idle"));
    idle->Curves.Add(QStringLiteral("Slider"), std::make_unique<TCurve>(Digital("Slider", "[1_DN]", "[2_DN]")));
    groups.List.Add(QStringLiteral("Idle"), std::move(idle));
    auto busy = std::make_unique<TCurveGroup>(QStringLiteral("Busy"));
    busy->Curves.Add(QStringLiteral("RZ"), std::make_unique<TCurve>(Digital("RZ", "[Q_DN]", "[E_DN]")));
    groups.List.Add(QStringLiteral("Busy"), std::move(busy));
  }
  profile.Devices.List[profile.Devices.List.IndexOf(QStringLiteral("Throttle"))].CurveGroups.CurrentIndex = 1;

  TKeySenders senders;
  // A stale entry that the rebuild must drop.
  senders.Add(QStringLiteral("[Old].TX"), {}, {});
  auto keys = [&] {
    QStringList list;
    for (const TAxisKeySender& sender : senders.Entries()) list << sender.SourceKey + QLatin1Char('=') + sender.KeyNeg + sender.KeyPos;
    return list;
  };
  // Passed as the 3D mouse group, Flight's digital curves come first under "[DxWare]", followed by
  // each device's current group.
  LoadAllAxisScrollableData(profile, &flight, senders);
  EXPECT_EQ(keys(), (QStringList{"[DxWare].TX=[A_DN][D_DN]", "[Pad].Slider=[1_DN][2_DN]", "[Throttle].RZ=[Q_DN][E_DN]"}));
  // With no 3D mouse group its entries vanish, but the device entries remain.
  LoadAllAxisScrollableData(profile, nullptr, senders);
  EXPECT_EQ(keys(), (QStringList{"[Pad].Slider=[1_DN][2_DN]", "[Throttle].RZ=[Q_DN][E_DN]"}));

  // A rebuild starts every entry at rest.
  TKeySenderRecord record;
  // Two readings of 9 leave the slider pressed on its positive side; the rebuild that follows must
  // clear CurrentKey and CurrentVal.
  senders.FindSourceKey(QStringLiteral("[Pad].Slider"), 9, record);
  senders.FindSourceKey(QStringLiteral("[Pad].Slider"), 9, record);
  LoadAllAxisScrollableData(profile, nullptr, senders);
  EXPECT_TRUE(senders.Entries()[0].CurrentKey.isEmpty());
  EXPECT_EQ(senders.Entries()[0].CurrentVal, 0);
}

}  // namespace
