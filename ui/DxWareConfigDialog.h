#pragma once

#include "app/Engine.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

// "3DxWare Configuration": the 3D mouse on or off, its axis values on the
// display, smoothing and the tap detection. Filled from AConfig; Config()
// hands back what the fields hold. Main thread only.
class Tfrm3DxWareConfig final : public QDialog {
  Q_OBJECT
public:
  Tfrm3DxWareConfig(QWidget* AParent, const TDxWareConfig& AConfig);
  TDxWareConfig Config() const;

  QCheckBox* cbDxWareEnabled;
  QCheckBox* cbShowAxisValues;
  QGroupBox* gbSmoothing;
  QCheckBox* cbDxWareSmoothing;
  QSpinBox* spnDxWareSmoothingDepth;
  QGroupBox* gbTapTrigger;
  QSpinBox* seTapSensitivity;
  QSpinBox* seTapMinTime;
  QSpinBox* seTapMaxTime;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};
