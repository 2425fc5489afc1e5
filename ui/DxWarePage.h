#pragma once

#include "input/CurveEdits.h"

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
  QTreeWidget* Curves() const { return lvDxCurves; }
  // "Edit...": the curve editor on the selected curve of the selected group.
  void EditSelectedCurve();

private:
  void RefreshCurves();
  void SelectCurve(const QString& AAxis);

  TEngine& FEngine;
  std::unique_ptr<ICurveGroups> FGroups;
  // Points copied in the curve editor stay for the whole run.
  TCurvePointsClipboard FClipboard;
  TCurveGroupList* lvDxCurveGroups;
  QTreeWidget* lvDxCurves;
};
