/*
 * Turns a left press followed by a left release inside one widget into a call of the stored
 * function. The filter arms FPressed on the press and fires on the release.
 */
#include "ui/ClickRuns.h"

#include <QMouseEvent>
#include <QWidget>

TClickRuns::TClickRuns(QWidget* AWidget, std::function<void()> AOnClick)
    : QObject(AWidget), FWidget(AWidget), FOnClick(std::move(AOnClick)) {
  AWidget->setCursor(Qt::PointingHandCursor);
  AWidget->installEventFilter(this);
}

bool TClickRuns::eventFilter(QObject*, QEvent* AEvent) {
  const auto type = AEvent->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(AEvent);
  // Other buttons pass through to the widget. Left presses and releases are consumed, so the
  // widget itself never sees them.
  if (mouse->button() != Qt::LeftButton) return false;
  if (type == QEvent::MouseButtonPress) {
    FPressed = true;
    return true;
  }
  // Like a button: a release moved off the widget takes the click back.
  const bool click = FPressed && FWidget->rect().contains(mouse->position().toPoint());
  FPressed = false;
  if (click) FOnClick();
  return true;
}
