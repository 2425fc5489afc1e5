#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The available area of the screen ARect overlaps most; the primary
// screen's when it overlaps none. Empty without a screen.
QRect BestArea(const QRect& ARect) {
  QRect best;
  qint64 bestOverlap = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect overlap = screen->availableGeometry().intersected(ARect);
    const qint64 size = qint64(overlap.width()) * overlap.height();
    if (size > bestOverlap) {
      bestOverlap = size;
      best = screen->availableGeometry();
    }
  }
  if (best.isEmpty())
    if (const QScreen* primary = QGuiApplication::primaryScreen()) best = primary->availableGeometry();
  return best;
}

}  // namespace

TWindowPlacement::TWindowPlacement(QWidget* AWindow) : QObject(AWindow), FWindow(AWindow) {
  AWindow->installEventFilter(this);
}

QRect TWindowPlacement::Inside(QRect ARect, const QRect& AArea) {
  ARect.setSize(ARect.size().boundedTo(AArea.size()));
  if (ARect.right() > AArea.right()) ARect.moveRight(AArea.right());
  if (ARect.bottom() > AArea.bottom()) ARect.moveBottom(AArea.bottom());
  if (ARect.left() < AArea.left()) ARect.moveLeft(AArea.left());
  if (ARect.top() < AArea.top()) ARect.moveTop(AArea.top());
  return ARect;
}

void TWindowPlacement::Restore(QRect ANormal, bool AMaximized) {
  ANormal.setSize(ANormal.size().expandedTo(FWindow->minimumSize()));
  if (const QRect area = BestArea(ANormal); !area.isEmpty()) ANormal = Inside(ANormal, area);
  FWindow->setWindowState(FWindow->windowState() & ~Qt::WindowMaximized);
  FWindow->move(ANormal.topLeft());
  FWindow->resize(ANormal.size());
  FNormal = QRect(ANormal.topLeft(), FWindow->size());  // the size as the minimum allowed it
  if (AMaximized) FWindow->setWindowState(FWindow->windowState() | Qt::WindowMaximized);
}

QRect TWindowPlacement::Normal() const {
  if (InNormalState()) return QRect(FWindow->pos(), FWindow->size());
  return FNormal;
}

void TWindowPlacement::EnsureVisible() {
  if (!InNormalState()) return;
  // The frame as far as it is known: before the window manager framed the
  // window, only the client size.
  const QRect frame = FWindow->frameGeometry();
  const QRect area = BestArea(frame);
  if (area.isEmpty() || area.contains(frame)) return;
  FWindow->move(Inside(frame, area).topLeft());
}

bool TWindowPlacement::InNormalState() const {
  return !(FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

bool TWindowPlacement::eventFilter(QObject*, QEvent* AEvent) {
  // Every change while normal is the placement a restore returns to.
  if ((AEvent->type() == QEvent::Move || AEvent->type() == QEvent::Resize) && InNormalState())
    FNormal = QRect(FWindow->pos(), FWindow->size());
  return false;
}
