#include "ui/StayOnTop.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

TStayOnTop::TStayOnTop(QWidget* AWindow) : QObject(AWindow), FWindow(AWindow) { AWindow->installEventFilter(this); }

void TStayOnTop::SetWanted(bool AWanted) {
  FWanted = AWanted;
  Apply();
}

bool TStayOnTop::eventFilter(QObject*, QEvent* AEvent) {
  if (AEvent->type() == QEvent::WindowBlocked || AEvent->type() == QEvent::WindowUnblocked) {
    FBlocked = AEvent->type() == QEvent::WindowBlocked;
    Apply();
  }
  return false;
}

void TStayOnTop::Apply() { SetKeptOnTop(FWindow, FWanted && !FBlocked); }

void SetKeptOnTop(QWidget* AWindow, bool AOnTop) {
  Qt::WindowFlags flags = AWindow->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, AOnTop);
  QWindow* native = AWindow->windowHandle();
  if (native == nullptr) {
    // Not created yet: the flag goes with the creation.
    AWindow->setWindowFlags(flags);
    return;
  }
  // QWidget::setWindowFlags would hide the window and show it again, which
  // loses its place; the native window takes the flag in place instead, and
  // the widget only records it.
  AWindow->overrideWindowFlags(flags);
  native->setFlag(Qt::WindowStaysOnTopHint, AOnTop);
}
