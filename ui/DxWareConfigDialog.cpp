/*
 * Builds the 3D mouse settings dialog from a config value and reads a fresh one back from its
 * widgets in Config(). The fields are filled once at construction. Config() reports whatever the
 * widgets hold when it is called, so the caller decides from exec()'s result whether to use it.
 */
#include "ui/DxWareConfigDialog.h"

#include "ui/DialogParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QCheckBox* NewCheck(QWidget* AParent, const char* ACaption, const char* AName, bool AChecked) {
  auto* check = new QCheckBox(QLatin1String(ACaption), AParent);
  check->setObjectName(QLatin1String(AName));
  check->setChecked(AChecked);
  return check;
}

// A number field with its range; a stored value outside it is brought in.
QSpinBox* NewSpin(QWidget* AParent, const char* AName, int AMin, int AMax, int AValue) {
  auto* spin = new QSpinBox(AParent);
  spin->setObjectName(QLatin1String(AName));
  spin->setRange(AMin, AMax);
  spin->setValue(AValue);
  spin->setMinimumWidth(80);  // the same width in both groups
  return spin;
}

// A row of AForm whose label and field show the same hint.
void AddHintedRow(QFormLayout* AForm, const char* ACaption, QSpinBox* AField, const char* AHint) {
  // The label is parented to the field's parent, so it lives inside the same group box.
  auto* label = new QLabel(QLatin1String(ACaption), AField->parentWidget());
  // As the buddy, the label passes its mnemonic focus to the field.
  label->setBuddy(AField);
  label->setToolTip(QLatin1String(AHint));
  AField->setToolTip(QLatin1String(AHint));
  AForm->addRow(label, AField);
}

}  // namespace

Tfrm3DxWareConfig::Tfrm3DxWareConfig(QWidget* AParent, const TDxWareConfig& AConfig) : QDialog(AParent) {
  setObjectName(QStringLiteral("frm3DxWareConfig"));
  setWindowTitle(QStringLiteral("3DxWare Configuration"));

  cbDxWareEnabled = NewCheck(this, "Enabled", "cbDxWareEnabled", AConfig.Enabled);
  cbShowAxisValues = NewCheck(this, "Show Axis Values", "cbShowAxisValues", AConfig.ShowAxisValues);

  gbSmoothing = new QGroupBox(QStringLiteral("Smoothing"), this);
  gbSmoothing->setObjectName(QStringLiteral("gbSmoothing"));
  cbDxWareSmoothing = NewCheck(gbSmoothing, "Enabled", "cbDxWareSmoothing", AConfig.Smoothing);
  // Depth is limited to 2..9; a stored 1, for example, shows as 2.
  spnDxWareSmoothingDepth = NewSpin(gbSmoothing, "spnDxWareSmoothingDepth", 2, 9, AConfig.SmoothingDepth);
  auto* smoothing = new QFormLayout(gbSmoothing);
  smoothing->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  smoothing->addRow(cbDxWareSmoothing);
  smoothing->addRow(QStringLiteral("Depth"), spnDxWareSmoothingDepth);

  gbTapTrigger = new QGroupBox(QStringLiteral("Tap Trigger"), this);
  gbTapTrigger->setObjectName(QStringLiteral("gbTapTrigger"));
  // Sensitivity is limited to 20..250, and the two times below to 40..2000 each.
  seTapSensitivity = NewSpin(gbTapTrigger, "seTapSensitivity", 20, 250, AConfig.TapSensitivity);
  seTapMinTime = NewSpin(gbTapTrigger, "seTapMinTime", 40, 2000, AConfig.TapMinTime);
  seTapMaxTime = NewSpin(gbTapTrigger, "seTapMaxTime", 40, 2000, AConfig.TapMaxTime);
  auto* taps = new QFormLayout(gbTapTrigger);
  taps->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  AddHintedRow(taps, "Sensitivity", seTapSensitivity,
               "The amount of movement along the Z-Axis required to be regarded as a Tap (default 50).");
  AddHintedRow(taps, "Min. Time Between Taps", seTapMinTime, "The minimum time in milliseconds between taps (default 50).");
  AddHintedRow(taps, "Max. Time Between Taps", seTapMaxTime, "The maximum time in milliseconds between taps (default 400).");

  // TOkCancel only gathers the buttons and wires them to accept and reject; the buttons themselves
  // belong to the dialog, so the local may go out of scope.
  const TOkCancel okCancel(this);
  btnOk = okCancel.Ok;
  btnCancel = okCancel.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbDxWareEnabled);
  layout->addWidget(cbShowAxisValues);
  layout->addWidget(gbSmoothing);
  layout->addWidget(gbTapTrigger);
  layout->addStretch();
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  setMinimumWidth(320);
}

// The braces fill the config's members in declaration order, matching the fields the constructor
// reads: enabled, axis values, smoothing, depth, then the three tap values. Members of the same
// type would swap silently if that order changed.
TDxWareConfig Tfrm3DxWareConfig::Config() const {
  return {cbDxWareEnabled->isChecked(), cbShowAxisValues->isChecked(), cbDxWareSmoothing->isChecked(),
          spnDxWareSmoothingDepth->value(), seTapSensitivity->value(), seTapMinTime->value(), seTapMaxTime->value()};
}
