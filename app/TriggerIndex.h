#pragma once

#include "core/SKWProfile.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

// The triggers of a profile by their lower-cased source and data, so that an
// event finds its macro without lower-casing every trigger. It answers as
// FindMacroByTrigger does (the last enabled macro in list order with an
// enabled matching trigger), reading the enabled flags live; rebuilt
// whenever triggers or macros are added, changed, removed or reordered and
// at every profile change. Main thread only.
class TTriggerIndex {
public:
  void Rebuild(const TSKWProfile* AProfile);
  // ASource and AData lower-cased already.
  bool Find(const TSKWProfile& AProfile, const QString& ASource, const QString& AData, int& AMacroIndex,
            QString& AMacroName) const;

private:
  static QString Key(const QString& ASource, const QString& AData) { return ASource + QChar(1) + AData; }

  // Per key: (macro, trigger) positions in list order.
  QHash<QString, std::vector<std::pair<int, int>>> FEntries;
};
