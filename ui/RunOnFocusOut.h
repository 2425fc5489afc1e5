#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Leaving a widget (it loses the focus) runs a function; the event goes on.
// Owned by the widget; whoever the function reaches deletes the filter
// before it goes, since a widget being destroyed can still lose the focus.
class TRunOnFocusOut final : public QObject {
public:
  TRunOnFocusOut(QWidget* AWidget, std::function<void()> AOnLeave);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  std::function<void()> FOnLeave;
};
