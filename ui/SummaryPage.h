#pragma once

#include <QWidget>

class QMenu;
class QTreeWidget;
class TActionRegistry;
class TEngine;

// The "Summary" page: every trigger of the current profile with its macro,
// and their export.
class TSummaryPage final : public QWidget {
  Q_OBJECT
public:
  TSummaryPage(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent);

  // Lists the current profile's triggers anew.
  void Refresh();

private:
  void Export();

  TEngine& FEngine;
  QTreeWidget* lvSummary;
  QMenu* pumSummary;
};
