#pragma once

#include <QString>

#include "input/TriggerServers.h"  // ITriggerServers, which the engine drives

// What the engine's own parts (app/) offer the code around them.

// The output mapping's curve group switch: "[device].group", "[DxWare].group".
class ICurveGroupSwitch {
public:
  virtual ~ICurveGroupSwitch() = default;
  virtual void ApplyCurveGroup(const QString& AReference) = 0;
};

// What follows a change of macros, triggers or script lines: the speech
// grammar, the trigger lookups and the output mapping's view of the profile.
class IProfileObservers {
public:
  virtual ~IProfileObservers() = default;
  virtual void ReapplyVoice() = 0;
  virtual void TriggersChanged() = 0;
  virtual void ApplyOutputAxisGroup() = 0;
};
