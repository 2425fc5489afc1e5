#pragma once

#include "input/CurveEdits.h"

#include <QWidget>

#include <memory>

class ICurveGroups;
class QComboBox;
class QMenu;
class QTreeWidget;
class TActionRegistry;
class TCurveGroupList;
class TCurveLists;
class TEngine;
class bwkTsAxis32;
struct TActionInputs;

// Input > "HID": the profile's devices (`cbDevices`), the selected device's
// curve groups with the curves of its current one, and its axes as the
// device display shows them (refreshed every 10 ms while shown).
class THidPage final : public QWidget {
  Q_OBJECT
public:
  THidPage(TEngine& AEngine, TActionRegistry& AActions, TCurvePointsClipboard& AClipboard, QWidget* AParent);
  ~THidPage() override;

  QComboBox* Devices() const { return cbDevices; }
  TCurveGroupList* CurveGroups() const;
  QTreeWidget* Curves() const;
  bwkTsAxis32* Display() const { return axDevice; }
  // The selected device's position in the profile's device list; -1 when none.
  int SelectedDevice() const;
  void FillActionInputs(TActionInputs& AInputs) const;
  // Lists the current profile's devices anew, keeping the selected one when it is still there.
  void ShowProfile();
  // A device's current group changed elsewhere (a script): the list follows.
  void FollowSelectedGroup();
  void RefreshDisplay();

signals:
  // Another device was selected or the lists were made anew.
  void SelectionChanged();

private:
  void SelectDevice();
  // The device actions: Add, Delete, Edit and "Reconnect All".
  void AddDevice();
  void DeleteDevice();
  void EditDevice();
  void ReconnectAll();
  // Lists the profile's devices anew with AProduct selected.
  void ShowDevices(const QString& AProduct);
  QString CurrentGroupName() const;

  TEngine& FEngine;
  std::unique_ptr<ICurveGroups> FGroups;
  QComboBox* cbDevices;
  QMenu* pumDevices;
  TCurveLists* FLists;
  bwkTsAxis32* axDevice;
};
