#pragma once

#include "platform/VirtualReports.h"

#include <QList>
#include <QPoint>
#include <QRect>

// The absolute pointer scale of the virtual mouse: 0..32768 on each axis
// across the bounding rectangle of every screen (the virtual desktop).

// MouseAbsScale, the largest value of the scale (reached only at the far
// edges), is the absolute mouse's own (platform/VirtualReports.h).

// The bounding rectangle of AScreens (desktop pixels), grown from the empty
// rectangle at the origin: its left and top are never positive and its right
// and bottom never negative. Pure; any thread.
QRect AbsoluteDesktopRect(const QList<QRect>& AScreens);

// ACursor (desktop pixels) on the absolute scale of AVirtualDesktop, which is
// first grown to take in the origin as AbsoluteDesktopRect does:
// X = round((x - left) * (32768 / width)), Y likewise with top and height,
// the factor in single precision, rounding to nearest with ties to even.
// A desktop of no width (or no height) gives 0 on that axis. A cursor outside
// the desktop is not clamped. Pure; any thread.
QPoint CursorToAbsolute(QPoint ACursor, QRect AVirtualDesktop);
