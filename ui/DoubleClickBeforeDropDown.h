#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QComboBox;

// A double click on a drop-down box runs AOnDoubleClick. A press opens the
// list only once the double-click time has passed without a second click:
// opened at once, the list would take the second click and the double click
// would never reach the box. Owned by the box.
class TDoubleClickBeforeDropDown final : public QObject {
public:
  TDoubleClickBeforeDropDown(QComboBox* ABox, std::function<void()> AOnDoubleClick);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  QTimer FDropDown;
  std::function<void()> FOnDoubleClick;
};
