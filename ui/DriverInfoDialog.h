#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TEngine;

// "Brindlewerk Virtual Device Drivers": what the three virtual drivers are,
// the voice command that resets them, whether the Output/Joystick page shows
// axis values, and a reset of every driver now. Reads the settings when
// opened; Store() writes them.
class TfrmDriverInfo final : public QDialog {
  Q_OBJECT
public:
  TfrmDriverInfo(QWidget* AParent, TEngine& AEngine);
  // "Ok": both settings, then the voice grammar anew (it holds the phrase).
  void Store();

  QLineEdit* edtBindResetDriver;
  QCheckBox* cbShowAxisValues;
  QPushButton* btnResetAll;
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  TEngine& FEngine;
};
