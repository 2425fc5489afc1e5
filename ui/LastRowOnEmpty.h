#pragma once

#include <QObject>

class QTreeWidget;
class QWidget;

// The last-row rule of the window's lists: releasing the mouse over empty
// space (and, with soReleaseOrLeave, leaving the list after a press on no row)
// selects the last row. Owned by the list.
class TLastRowOnEmpty final : public QObject {
public:
  enum class TSelectOn { soReleaseOnly, soReleaseOrLeave };
  TLastRowOnEmpty(QTreeWidget* AList, TSelectOn AWhen);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void SelectLastRow();

  QTreeWidget* FList;
  // Compared with what the filter sees, without touching the list: the filter
  // also sees the list's last events while it is destroyed.
  QObject* FListObject;
  QWidget* FViewport;
  TSelectOn FWhen;
  bool FPressOnRow = true;
};
