/*
 * Keeps a hash from lower-cased source and data to every (macro, trigger) position, filled by
 * Rebuild and read by Find, which walks one key's positions backwards and checks each against the
 * live profile.
 */
#include "app/TriggerIndex.h"

void TTriggerIndex::Rebuild(const TSKWProfile* AProfile) {
  FEntries.clear();
  // A null profile leaves the index empty, so every Find answers false.
  if (AProfile == nullptr) return;
  for (int m = 0; m < AProfile->Macros.List.Count(); ++m) {
    const TTriggers& triggers = AProfile->Macros.List[m].Triggers;
    for (int t = 0; t < triggers.List.Count(); ++t)
      FEntries[Key(triggers.List[t].Source.toLower(), triggers.List[t].Data.toLower())].emplace_back(m, t);
  }
}

bool TTriggerIndex::Find(const TSKWProfile& AProfile, const QString& ASource, const QString& AData, int& AMacroIndex,
                         QString& AMacroName) const {
  const auto found = FEntries.constFind(Key(ASource, AData));
  if (found == FEntries.constEnd()) return false;
  // Positions were added in list order, so walking backwards meets the last macro first: with the
  // trigger in macros 0 and 2 and macro 2 disabled, 2 is skipped and 0 answers.
  for (auto entry = found->rbegin(); entry != found->rend(); ++entry) {
    const auto [m, t] = *entry;
    // An index that fell behind the profile must not name a wrong macro: ask the profile itself.
    if (m >= AProfile.Macros.List.Count() || t >= AProfile.Macros.List[m].Triggers.List.Count())
      return AProfile.FindMacroByTrigger(ASource, AData, AMacroIndex, AMacroName);
    const TMacro& macro = AProfile.Macros.List[m];
    const TTrigger& trigger = macro.Triggers.List[t];
    if (trigger.Source.toLower() != ASource || trigger.Data.toLower() != AData)
      return AProfile.FindMacroByTrigger(ASource, AData, AMacroIndex, AMacroName);
    if (!macro.Enabled || !trigger.Enabled) continue;
    AMacroIndex = m;
    AMacroName = macro.Name;
    return true;
  }
  return false;
}
