/*
 * Computes the bounds of the virtual desktop and maps cursor positions onto the absolute mouse
 * scale. Edges are held in 64-bit integers so that x + width cannot overflow int, and both
 * functions grow the rectangle to include the origin.
 */
#include "core/MouseScale.h"

#include "core/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Edges as left/top inclusive, right/bottom exclusive.
struct TEdges {
  qint64 Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// An empty rectangle gives all-zero edges, so both spans are 0 and CursorToAbsolute returns (0,
// 0).
TEdges WithOrigin(const QRect& ARect) {
  TEdges edges;
  if (ARect.isEmpty()) return edges;
  edges.Left = std::min<qint64>(0, ARect.x());
  edges.Top = std::min<qint64>(0, ARect.y());
  edges.Right = std::max<qint64>(0, qint64(ARect.x()) + ARect.width());
  edges.Bottom = std::max<qint64>(0, qint64(ARect.y()) + ARect.height());
  return edges;
}

int Scale(qint64 AOffset, qint64 ASpan) {
  if (ASpan <= 0) return 0;
  // The factor is computed in float and then multiplied in double. For example, a desktop 1920
  // wide with x 960 gives about 16384, and x 1920 gives 32768.
  const float factor = float(MouseAbsScale) / float(ASpan);
  return int(RoundHalfEven(double(AOffset) * double(factor)));
}

}  // namespace

QRect AbsoluteDesktopRect(const QList<QRect>& AScreens) {
  TEdges edges;
  for (const QRect& screen : AScreens) {
    // Empty screens are skipped so that they do not pull the bounds toward their position.
    if (screen.isEmpty()) continue;
    edges.Left = std::min<qint64>(edges.Left, screen.x());
    edges.Top = std::min<qint64>(edges.Top, screen.y());
    edges.Right = std::max<qint64>(edges.Right, qint64(screen.x()) + screen.width());
    edges.Bottom = std::max<qint64>(edges.Bottom, qint64(screen.y()) + screen.height());
  }
  // With no usable screens this is the 0 by 0 rectangle at the origin.
  return QRect(QPoint(int(edges.Left), int(edges.Top)), QSize(int(edges.Right - edges.Left), int(edges.Bottom - edges.Top)));
}

QPoint CursorToAbsolute(QPoint ACursor, QRect AVirtualDesktop) {
  const TEdges edges = WithOrigin(AVirtualDesktop);
  return {Scale(ACursor.x() - edges.Left, edges.Right - edges.Left),
          Scale(ACursor.y() - edges.Top, edges.Bottom - edges.Top)};
}
