#pragma once

#include "core/SKWProfile.h"

#include <QString>

#include <cstdint>
#include <vector>

// The digital axes: an axis bound to keys types its negative or positive
// text when it leaves rest to that side and the release of that text when
// it comes back or crosses over. Main thread only.

// One digital axis and the key it holds down now.
struct TAxisKeySender {
  QString SourceKey;  // "[DxWare].TX", "[Pad].Slider"
  QString KeyNeg, KeyPos;
  QString CurrentKey;  // empty at rest
  std::int64_t CurrentVal = 0;
};

// What a reading of a digital axis asks for.
struct TKeySenderRecord {
  bool Active = false;  // a macro was started (set by the caller)
  QString Key;          // the text to type; may be empty
  bool TargetAppEnabled = false;
  QString TargetApp;
};

class TKeySenders {
public:
  // Appends an entry at rest.
  void Add(const QString& ASourceKey, const QString& AKeyNeg, const QString& AKeyPos);
  // Removes the first entry of ASourceKey (letter case ignored).
  void Remove(const QString& ASourceKey);
  void Clear() { FEntries.clear(); }
  const std::vector<TAxisKeySender>& Entries() const { return FEntries; }

  // The reading AVal of the axis ASourceKey (letter case ignored): false when
  // no entry has that key, or when the axis stays on the side whose key it
  // holds already. Otherwise ARecord.Key is what to type: the release of the
  // held key ("DN]" turned into "UP]") on coming to rest or crossing over,
  // nothing on leaving rest, the side's key on the next reading of that side.
  bool FindSourceKey(const QString& ASourceKey, std::int64_t AVal, TKeySenderRecord& ARecord);

private:
  std::vector<TAxisKeySender> FEntries;
};

// Rebuilds ASenders, every entry at rest: the digital curves of ADxWareGroup
// (the selected 3D mouse group; nullptr when none is), then for each of the
// profile's devices in list order those of its current group.
void LoadAllAxisScrollableData(const TSKWProfile& AProfile, const TCurveGroup* ADxWareGroup, TKeySenders& ASenders);
