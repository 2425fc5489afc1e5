#pragma once

#include <QWidget>

#include <memory>

class ICurveGroups;
class QTreeWidget;
class TActionRegistry;
class TCurveGroupList;
class TEngine;

// Input > "3DxWare": the profile's 3D mouse curve groups with the curves of
// the selected one, above the 3D mouse axes.
class TDxWarePage final : public QWidget {
  Q_OBJECT
public:
  TDxWarePage(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent);
  ~TDxWarePage() override;

  TCurveGroupList* CurveGroups() const { return lvDxCurveGroups; }

private:
  void RefreshCurves();

  TEngine& FEngine;
  std::unique_ptr<ICurveGroups> FGroups;
  TCurveGroupList* lvDxCurveGroups;
  QTreeWidget* lvDxCurves;
};
