/*
 * Shows an enlarged copy of the screen around the pointer in a small click-through window that
 * follows the pointer. While the window is shown, a timer calls Follow every FollowInterval ms.
 * Follow moves the window beside the pointer, grabs a square of 2 × Radius screen pixels and
 * scales it into FView, which paintEvent draws. FReason is worked out once at construction and set
 * again when a grab fails; while it is non-empty the window still follows the pointer but shows
 * the text instead of the image.
 */
#include "ui/Magnifier.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TMagnifier::TMagnifier(QWidget* AOwner)
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput),
      FReason(CannotGrabReason()) {
  setObjectName(QStringLiteral("frmMagnifier"));
  setWindowTitle(QStringLiteral("Magnifier"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  // 2 × 40 × 3 gives a fixed 240 × 240 window, so each grabbed pixel becomes a 3 × 3 block.
  setFixedSize(2 * Radius * Zoom, 2 * Radius * Zoom);
  FTimer.setInterval(FollowInterval);
  connect(&FTimer, &QTimer::timeout, this, &TMagnifier::Follow);
  // Watching the owner lets eventFilter hide this window when the owner is hidden.
  if (AOwner != nullptr) AOwner->installEventFilter(this);
}

QString TMagnifier::CannotGrabReason() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) return {};
  return QStringLiteral("The screen cannot be read here (%1): the magnifier needs an X11 session.").arg(platform);
}

QPoint TMagnifier::PlaceFor(const QPoint& APointer, const QSize& ASize, const QRect& AArea) {
  const int offset = Radius + PointerGap;
  QPoint at(APointer.x() + offset, APointer.y() + offset);
  // Example for a 240 × 240 window on a 1920 × 1080 screen, pointer at (1800, 1000): offset 56
  // puts the window at (1856, 1056), past the right edge, so x becomes 1800 − 56 − 240 = 1504; y
  // likewise becomes 704.
  if (at.x() + ASize.width() - 1 > AArea.right()) at.setX(APointer.x() - offset - ASize.width());
  if (at.y() + ASize.height() - 1 > AArea.bottom()) at.setY(APointer.y() - offset - ASize.height());
  // The clamp keeps the window on the screen after the mirroring; qMax keeps the upper bound at
  // least left when the window is wider than the screen.
  at.setX(qBound(AArea.left(), at.x(), qMax(AArea.left(), AArea.right() - ASize.width() + 1)));
  at.setY(qBound(AArea.top(), at.y(), qMax(AArea.top(), AArea.bottom() - ASize.height() + 1)));
  return at;
}

void TMagnifier::Toggle() {
  if (isVisible()) {
    hide();
    return;
  }
  Follow();
  show();
}

void TMagnifier::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  FTimer.start();
}

void TMagnifier::hideEvent(QHideEvent* AEvent) {
  FTimer.stop();
  // Dropping the pixmap frees it, and a later show never paints an old image before the first
  // grab.
  FView = QPixmap();
  QWidget::hideEvent(AEvent);
}

bool TMagnifier::eventFilter(QObject*, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Hide) hide();
  // Returning false lets the owner handle its own events as usual.
  return false;
}

void TMagnifier::Follow() {
  const QPoint pointer = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(pointer);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  move(PlaceFor(pointer, size(), screen->geometry()));
  if (!FReason.isEmpty()) return;
  // The square around the pointer, in the screen's own coordinates.
  const QPoint corner = pointer - screen->geometry().topLeft() - QPoint(Radius, Radius);
  // Window id 0 grabs from the whole screen rather than from one window; the 80 × 80 result is
  // scaled to the window's size below.
  const QPixmap grabbed = screen->grabWindow(0, corner.x(), corner.y(), 2 * Radius, 2 * Radius);
  if (grabbed.isNull()) {
    // Once set, this text stops every further grab until the window is created again.
    FReason = QStringLiteral("The screen cannot be read here.");
  } else {
    FView = grabbed.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  update();
}

void TMagnifier::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  if (!FReason.isEmpty() || FView.isNull()) {
    painter.fillRect(all, palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawText(all.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, FReason);
  } else {
    painter.drawPixmap(0, 0, FView);
    // The pointer's own pixel, framed.
    painter.setPen(QPen(palette().highlight().color(), 1));
    // The pointer's pixel sits at grabbed offset 40, which is 120 once scaled, so this frames the
    // 3 × 3 block at (120, 120) with one pixel of margin.
    painter.drawRect(QRect(Radius * Zoom, Radius * Zoom, Zoom, Zoom).adjusted(-1, -1, 0, 0));
  }
  painter.setPen(QPen(palette().highlight().color(), 2));
  painter.drawRect(all.adjusted(1, 1, -1, -1));
}
