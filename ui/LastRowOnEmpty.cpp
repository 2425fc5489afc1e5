#include "ui/LastRowOnEmpty.h"

#include <QMouseEvent>
#include <QTreeWidget>

TLastRowOnEmpty::TLastRowOnEmpty(QTreeWidget* AList, TSelectOn AWhen)
    : QObject(AList), FList(AList), FListObject(AList), FViewport(AList->viewport()), FWhen(AWhen) {
  FViewport->installEventFilter(this);
  AList->installEventFilter(this);
}

bool TLastRowOnEmpty::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // While the list is destroyed (its viewport goes, its focus goes) only its
  // QWidget part is left: the list is touched only for mouse events, and for
  // a focus loss while it is still a tree (qobject_cast through QObject sees
  // what is left).
  bool selectLast = false;
  switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
      if (AWatched == FViewport) FPressOnRow = FList->itemAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint()) != nullptr;
      break;
    case QEvent::MouseButtonRelease:
      selectLast = AWatched == FViewport &&
                   FList->itemAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint()) == nullptr;
      break;
    case QEvent::FocusOut:
      selectLast = FWhen == TSelectOn::soReleaseOrLeave && AWatched == FListObject && !FPressOnRow &&
                   qobject_cast<QTreeWidget*>(AWatched) != nullptr;
      break;
    default: break;
  }
  if (selectLast) {
    FPressOnRow = true;
    // After a release, the view's own handling of it still comes and clears
    // the selection of the press on no row: the row would be current without
    // being shown selected, and Delete, Edit or Run would act on a row the
    // user cannot see. So it is selected once that handling is done.
    if (AEvent->type() == QEvent::MouseButtonRelease)
      QMetaObject::invokeMethod(this, &TLastRowOnEmpty::SelectLastRow, Qt::QueuedConnection);
    else
      SelectLastRow();
  }
  return false;
}

void TLastRowOnEmpty::SelectLastRow() {
  const int count = FList->topLevelItemCount();
  if (count > 0) FList->setCurrentItem(FList->topLevelItem(count - 1), 0, QItemSelectionModel::ClearAndSelect);
}
