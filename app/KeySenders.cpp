/*
 * Keeps one entry per digital axis, mapping its source key to a negative-side and a positive-side
 * key text, and turns axis values into key texts to send. LoadAllAxisScrollableData rebuilds the
 * list from the digital curves of the selected 3D mouse group and of each device's current group.
 * FindSourceKey then remembers per entry the key held and the last value, so repeated values in
 * one direction report nothing new.
 */
#include "app/KeySenders.h"

#include <algorithm>

namespace {

int Sign(std::int64_t AValue) { return (AValue > 0) - (AValue < 0); }

// A release text is the held key with every "DN]" turned into "UP]"; an empty held key gives an
// empty release.
QString ReleaseOf(const QString& AKey) {
  QString release = AKey;
  return release.replace(QStringLiteral("DN]"), QStringLiteral("UP]"), Qt::CaseSensitive);
}

void AddDigitalCurves(const QString& ATag, const TCurveGroup& AGroup, TKeySenders& ASenders) {
  for (int i = 0; i < AGroup.Curves.Count(); ++i) {
    const TCurve& curve = AGroup.Curves[i];
    // The source key is the tag, a dot and the curve's axis name, such as "[DxWare]." followed by
    // the axis.
    if (curve.Digital) ASenders.Add(ATag + QLatin1Char('.') + curve.Axis, curve.Digital_Char_Neg, curve.Digital_Char_Pos);
  }
}

}  // namespace

// Duplicates are not checked; lookups match the first entry, ignoring case.
void TKeySenders::Add(const QString& ASourceKey, const QString& AKeyNeg, const QString& AKeyPos) {
  FEntries.push_back(TAxisKeySender{ASourceKey, AKeyNeg, AKeyPos, QString(), 0});
}

void TKeySenders::Remove(const QString& ASourceKey) {
  const auto found = std::find_if(FEntries.begin(), FEntries.end(), [&](const TAxisKeySender& AEntry) {
    return AEntry.SourceKey.compare(ASourceKey, Qt::CaseInsensitive) == 0;
  });
  if (found != FEntries.end()) FEntries.erase(found);
}

bool TKeySenders::FindSourceKey(const QString& ASourceKey, std::int64_t AVal, TKeySenderRecord& ARecord) {
  const auto found = std::find_if(FEntries.begin(), FEntries.end(), [&](const TAxisKeySender& AEntry) {
    return AEntry.SourceKey.compare(ASourceKey, Qt::CaseInsensitive) == 0;
  });
  if (found == FEntries.end()) return false;
  TAxisKeySender& entry = *found;
  // Zero or a change of sign, leaving zero included, reports the release of the held key and
  // clears it. So from rest, 5 reports an empty release, and a following 6 reports KeyPos.
  if (AVal == 0 || Sign(AVal) != Sign(entry.CurrentVal)) {
    ARecord.Key = ReleaseOf(entry.CurrentKey);
    entry.CurrentKey.clear();
    entry.CurrentVal = AVal;
    return true;
  }
  const QString& key = AVal > 0 ? entry.KeyPos : entry.KeyNeg;
  // The same key already held reports nothing, so a held key is not pressed again.
  if (entry.CurrentKey == key) return false;
  ARecord.Key = key;
  entry.CurrentKey = key;
  entry.CurrentVal = AVal;
  return true;
}

void LoadAllAxisScrollableData(const TSKWProfile& AProfile, const TCurveGroup* ADxWareGroup, TKeySenders& ASenders) {
  ASenders.Clear();
  if (ADxWareGroup != nullptr) AddDigitalCurves(QStringLiteral("[DxWare]"), *ADxWareGroup, ASenders);
  // The devices' axes count even when no 3D mouse group is selected (the 3D mouse is off, say).
  for (int d = 0; d < AProfile.Devices.List.Count(); ++d) {
    const TInputDevice& device = AProfile.Devices.List[d];
    const TCurveGroups& groups = device.CurveGroups;
    // A device with no valid current group, such as index -1, adds no senders.
    if (groups.CurrentIndex < 0 || groups.CurrentIndex >= groups.List.Count()) continue;
    AddDigitalCurves(QLatin1Char('[') + device.Name + QLatin1Char(']'), groups.List[groups.CurrentIndex], ASenders);
  }
}
