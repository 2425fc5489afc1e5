#pragma once

#include <QObject>

class QAction;
class QWidget;

// A double click on a widget runs an action when it is enabled; the click
// goes no further either way. Owned by the widget.
class TDoubleClickRunsAction final : public QObject {
public:
  TDoubleClickRunsAction(QWidget* AWidget, QAction* AAction);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  QAction* FAction;
};
