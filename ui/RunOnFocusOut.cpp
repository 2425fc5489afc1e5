/*
 * Calls the stored function on every focus-out of the watched widget; eventFilter always returns
 * false, so no event is consumed.
 */
#include "ui/RunOnFocusOut.h"

#include <QEvent>
#include <QWidget>

TRunOnFocusOut::TRunOnFocusOut(QWidget* AWidget, std::function<void()> AOnLeave)
    : QObject(AWidget), FOnLeave(std::move(AOnLeave)) {
  AWidget->installEventFilter(this);
}

bool TRunOnFocusOut::eventFilter(QObject*, QEvent* AEvent) {
  if (AEvent->type() == QEvent::FocusOut) FOnLeave();
  return false;
}
