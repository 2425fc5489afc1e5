/*
 * Turns a double click on a widget into a trigger of a given action, through an event filter
 * parented to the widget.
 */
#include "ui/DoubleClickRunsAction.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

TDoubleClickRunsAction::TDoubleClickRunsAction(QWidget* AWidget, QAction* AAction) : QObject(AWidget), FAction(AAction) {
  AWidget->installEventFilter(this);
}

bool TDoubleClickRunsAction::eventFilter(QObject*, QEvent* AEvent) {
  // A double click of any mouse button counts; single clicks pass on.
  if (AEvent->type() != QEvent::MouseButtonDblClick) return false;
  if (FAction->isEnabled()) FAction->trigger();
  return true;
}
