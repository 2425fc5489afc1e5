/*
 * Filters every application event and drops tooltip events whenever FShow returns false.
 */
#include "ui/TooltipGate.h"

#include <QCoreApplication>
#include <QEvent>

TTooltipGate::TTooltipGate(QObject* AOwner, std::function<bool()> AShow) : QObject(AOwner), FShow(std::move(AShow)) {
  QCoreApplication::instance()->installEventFilter(this);
}

TTooltipGate::~TTooltipGate() { QCoreApplication::instance()->removeEventFilter(this); }

// Returning true swallows the event; FShow is called for each tooltip event, and all other events
// pass through.
bool TTooltipGate::eventFilter(QObject*, QEvent* AEvent) { return AEvent->type() == QEvent::ToolTip && !FShow(); }
