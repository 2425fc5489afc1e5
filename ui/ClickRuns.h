#pragma once

#include <QObject>

#include <functional>

class QWidget;

// A left click on a widget (pressed and released over it) runs a function,
// and the widget shows the pointing hand. Owned by the widget.
class TClickRuns final : public QObject {
public:
  TClickRuns(QWidget* AWidget, std::function<void()> AOnClick);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  QWidget* FWidget;
  std::function<void()> FOnClick;
  bool FPressed = false;
};
