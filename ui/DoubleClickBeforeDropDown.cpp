/*
 * Delays a drop-down box's list by the system double-click interval so that a second click can
 * still reach the box as a double click. An event filter turns each left press into a timer start
 * and each left double click into a timer stop plus the callback.
 */
#include "ui/DoubleClickBeforeDropDown.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

TDoubleClickBeforeDropDown::TDoubleClickBeforeDropDown(QComboBox* ABox, std::function<void()> AOnDoubleClick)
    : QObject(ABox), FOnDoubleClick(std::move(AOnDoubleClick)) {
  FDropDown.setSingleShot(true);
  FDropDown.setInterval(QApplication::doubleClickInterval());
  connect(&FDropDown, &QTimer::timeout, ABox, &QComboBox::showPopup);
  ABox->installEventFilter(this);
}

bool TDoubleClickBeforeDropDown::eventFilter(QObject*, QEvent* AEvent) {
  const bool press = AEvent->type() == QEvent::MouseButtonPress;
  const bool doubleClick = AEvent->type() == QEvent::MouseButtonDblClick;
  // Other events, and presses of other buttons, pass through untouched.
  if ((!press && !doubleClick) || static_cast<QMouseEvent*>(AEvent)->button() != Qt::LeftButton) return false;
  if (press) {
    FDropDown.start();
  } else {
    FDropDown.stop();
    FOnDoubleClick();
  }
  // The left press is eaten too, so the box never opens its list by itself at once.
  return true;
}
