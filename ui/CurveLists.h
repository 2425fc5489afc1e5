#pragma once

#include "input/CurveEdits.h"
#include "ui/CurveGroupList.h"

#include <QWidget>

#include <functional>

class QTreeWidget;
class TActionRegistry;
class TEngine;

// The words of one pair of curve lists.
struct TCurveListsSetup {
  TCurveGroupListSetup Groups;
  QString CurvesName;  // the curve list's object name
  QString EditAction;  // "Edit..." of the curve list
};

// The curve groups of one source (the 3D mouse or a device) beside the
// curves of the selected group. The owner makes a selected group its
// source's current one; "Edit..." and a double click open the curve editor
// on the selected curve. Main thread only.
class TCurveLists final : public QWidget {
  Q_OBJECT
public:
  // AAddress gives the address of curve AAxis in group AGroup; the owner knows the source.
  using TAddressOf = std::function<TCurveAddress(const QString& AGroup, const QString& AAxis)>;

  TCurveLists(TEngine& AEngine, TActionRegistry& AActions, ICurveGroups& AGroups, TCurvePointsClipboard& AClipboard,
              TCurveListsSetup ASetup, TAddressOf AAddress, QWidget* AParent);

  TCurveGroupList* Groups() const { return lvGroups; }
  QTreeWidget* Curves() const { return lvCurves; }
  // Shows the group named AName (none: the first) as selected without
  // raising GroupSelected, with its curves.
  void Follow(const QString& AName);
  void EditSelectedCurve();

signals:
  // The user or a new listing selected the group at AIndex (-1: none).
  void GroupSelected(int AIndex);

private:
  void RefreshCurves();
  void SelectCurve(const QString& AAxis);

  TEngine& FEngine;
  ICurveGroups& FGroups;
  TCurvePointsClipboard& FClipboard;
  TAddressOf FAddress;
  TCurveGroupList* lvGroups;
  QTreeWidget* lvCurves;
};
