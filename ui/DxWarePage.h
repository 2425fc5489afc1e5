#pragma once

#include <QWidget>

class QTreeWidget;

// Input > "3DxWare": the profile's 3D mouse curve groups with the curves of
// the selected one, above the 3D mouse axes.
class TDxWarePage final : public QWidget {
  Q_OBJECT
public:
  explicit TDxWarePage(QWidget* AParent);

  QTreeWidget* CurveGroups() const { return lvDxCurveGroups; }
  QTreeWidget* Curves() const { return lvDxCurves; }

private:
  QTreeWidget* lvDxCurveGroups;
  QTreeWidget* lvDxCurves;
};
