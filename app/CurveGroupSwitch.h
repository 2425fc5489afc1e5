#pragma once

#include "core/SKWProfile.h"

#include <QString>

// What a script's curve group switch ("[DxWare].Docking", "[Pad].Fast")
// comes to in a profile: a 3D mouse group, a device's group, nothing (the
// 3D mouse has no groups), or a "**" line for the log.
struct TCurveGroupTarget {
  enum class TKind { gkNothing, gkDxWare, gkDevice, gkError };
  TKind Kind = TKind::gkNothing;
  int DeviceIndex = -1;  // gkDevice: the device's place in the profile's device list
  int GroupIndex = -1;   // gkDxWare, gkDevice: the group's place in its list
  QString Error;         // gkError
};

// The source is the text up to and including the first "]", the group the
// text after "]."; names are compared without regard to letter case, as the
// profile's lists keep them. A reference without a "]" names no device.
TCurveGroupTarget ResolveCurveGroupSwitch(const TSKWProfile& AProfile, const QString& ACurveGroupName);
