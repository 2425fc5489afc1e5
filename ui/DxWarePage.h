#pragma once

#include "input/CurveEdits.h"

#include <QWidget>

#include <memory>

class ICurveGroups;
class QTreeWidget;
class TActionRegistry;
class TCurveGroupList;
class TCurveLists;
class TEngine;
class bwkTsAxis32;

// Input > "3DxWare": the profile's 3D mouse curve groups with the curves of
// the selected one, above the 3D mouse axes (refreshed every 10 ms while
// shown and the 3D mouse runs).
class TDxWarePage final : public QWidget {
  Q_OBJECT
public:
  TDxWarePage(TEngine& AEngine, TActionRegistry& AActions, TCurvePointsClipboard& AClipboard, QWidget* AParent);
  ~TDxWarePage() override;

  TCurveGroupList* CurveGroups() const;
  QTreeWidget* Curves() const;
  bwkTsAxis32* Display() const { return axDxWare; }
  // "Edit...": the curve editor on the selected curve of the selected group.
  void EditSelectedCurve();
  // Lists the current profile's groups with the selected one.
  void ShowProfile();
  // The selected group changed elsewhere (a script): the list follows.
  void FollowSelectedGroup();
  void RefreshDisplay();

private:
  QString SelectedGroupName() const;

  TEngine& FEngine;
  std::unique_ptr<ICurveGroups> FGroups;
  TCurveLists* FLists;
  bwkTsAxis32* axDxWare;
};
