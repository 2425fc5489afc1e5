/*
 * Resolves a script's curve group reference against a profile. The text up to the first "]" is
 * split off as the source, and the text after "]." as the group name. The source then selects
 * either the 3D mouse's group list or one device's group list, and the group is looked up there.
 * The result carries indexes, or a log line describing what failed.
 */
#include "app/CurveGroupSwitch.h"

TCurveGroupTarget ResolveCurveGroupSwitch(const TSKWProfile& AProfile, const QString& ACurveGroupName) {
  using TKind = TCurveGroupTarget::TKind;
  // For example, "[Pad].Fast" gives close 4, source "[Pad]", and, because the character at 5 is
  // ".", group "Fast". "[Pad]Fast" gives an empty group, and the lookup below then fails as not
  // found.
  const int close = ACurveGroupName.indexOf(QLatin1Char(']'));
  const QString source = close < 0 ? ACurveGroupName : ACurveGroupName.left(close + 1);
  const QString group = close >= 0 && ACurveGroupName.mid(close + 1, 1) == QLatin1String(".")
                            ? ACurveGroupName.mid(close + 2)
                            : QString();
  // The message quotes the whole reference as written, not just the group part.
  const QString notFound = QStringLiteral("** Curve group not found: ") + ACurveGroupName;

  // The source is compared without regard to letter case, so "[dxware].X" also selects the 3D
  // mouse.
  if (source.compare(QLatin1String("[DxWare]"), Qt::CaseInsensitive) == 0) {
    const TKeyedList<TCurveGroup>& groups = AProfile.CurveGroups.List;
    // With no 3D mouse groups at all, the reference quietly resolves to nothing, even if the group
    // name is misspelled.
    if (groups.IsEmpty()) return {};
    const int index = group.isEmpty() ? -1 : groups.IndexOf(group);
    if (index < 0) return {TKind::gkError, -1, -1, notFound};
    return {TKind::gkDxWare, -1, index, {}};
  }

  // "[Pad]": the device name between the brackets.
  const QString device = close < 0 || !source.startsWith(QLatin1Char('[')) ? QString() : source.mid(1, source.size() - 2);
  const int deviceIndex = device.isEmpty() ? -1 : AProfile.Devices.List.IndexOf(device);
  if (deviceIndex < 0) return {TKind::gkError, -1, -1, QStringLiteral("** Curve group device not found: ") + ACurveGroupName};
  const int index = group.isEmpty() ? -1 : AProfile.Devices.List[deviceIndex].CurveGroups.List.IndexOf(group);
  // The device index is kept on this error even though the group was not found.
  if (index < 0) return {TKind::gkError, deviceIndex, -1, notFound};
  return {TKind::gkDevice, deviceIndex, index, {}};
}
