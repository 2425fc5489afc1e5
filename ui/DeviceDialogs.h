#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// "Select Device": the devices present that may be added, the first one
// selected. "Show all devices" lists every readable device, not only the
// ones that look like game controllers. Ok needs a selection; a double
// click is Ok.
class TfrmSelectDevice final : public QDialog {
  Q_OBJECT
public:
  // AList gives the candidates; its argument: only likely game controllers.
  TfrmSelectDevice(QWidget* AParent, std::function<QStringList(bool AFilterLikelyJoysticks)> AList);
  // The chosen product name; empty before Ok.
  const QString& Product() const { return FProduct; }

private:
  void Relist();
  void Confirm();

  std::function<QStringList(bool)> FList;
  QTreeWidget* lvDevices;
  QCheckBox* cbShowAll;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QString FProduct;
};

// A device's Edit dialog, captioned "Editing " + its name.
class TfrmDeviceEdit final : public QDialog {
  Q_OBJECT
public:
  static constexpr int MinDepth = 2, MaxDepth = 9;
  TfrmDeviceEdit(QWidget* AParent, const QString& AName, bool AShowAxisValues, bool ASmoothing, int ADepth);
  bool ShowAxisValues() const;
  bool Smoothing() const;
  int Depth() const;

private:
  QCheckBox* cbShowAxisValues;
  QCheckBox* cbSmoothing;
  QSpinBox* spnDepth;
};
