/*
 * Shows a fixed explanation of the virtual output devices beside two settings, the voice phrase
 * that resets the drivers and whether axis values show, plus a button that resets every driver at
 * once. The fields are filled from the engine's settings at construction. Nothing is written until
 * the caller runs Store, so closing with Cancel leaves the settings as they were.
 */
#include "ui/DriverInfoDialog.h"

#include "app/Engine.h"
#include "ui/DialogParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fixed help text, shown word-wrapped at the top of the dialog.
const char* const DriversText =
    "Stickweave sends its output through four virtual devices that it makes itself while it runs: "
    "a joystick (\"Brindlewerk Virtual Joystick\": nine axes, one eight-way hat and 128 buttons), "
    "a mouse in an absolute and a relative variant (\"Brindlewerk Virtual Mouse Abs\" and "
    "\"Brindlewerk Virtual Mouse Rel\") and a keyboard (\"Brindlewerk Virtual Keyboard\"). "
    "Games and other programs see them as ordinary devices.\n\n"
    "On Linux these are uinput devices created by this program; they go away when it ends. "
    "Creating them needs access to /dev/uinput, which only root has out of the box: install the "
    "udev rule of packaging/udev once, as the README's \"Device access\" describes. Without "
    "access the log says which device could not be created and why, and everything else keeps working.";

}  // namespace

TfrmDriverInfo::TfrmDriverInfo(QWidget* AParent, TEngine& AEngine) : QDialog(AParent), FEngine(AEngine) {
  setObjectName(QStringLiteral("TfrmDriverInfo"));
  setWindowTitle(QStringLiteral("Brindlewerk Virtual Device Drivers"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  auto* text = new QLabel(QLatin1String(DriversText), this);
  text->setObjectName(QStringLiteral("lblDrivers"));
  text->setWordWrap(true);
  const bwkTSettings& s = FEngine.Settings();
  edtBindResetDriver = new QLineEdit(s.BindResetDriver, this);
  edtBindResetDriver->setObjectName(QStringLiteral("edtBindResetDriver"));
  cbShowAxisValues = new QCheckBox(QStringLiteral("Show Axis Values"), this);
  cbShowAxisValues->setObjectName(QStringLiteral("cbShowAxisValues"));
  cbShowAxisValues->setToolTip(QStringLiteral("Shows axis values in the Output/Joystick tab."));
  cbShowAxisValues->setChecked(s.HIDShowAxisValues);
  btnResetAll = new QPushButton(QStringLiteral("Reset All Drivers Now"), this);
  btnResetAll->setObjectName(QStringLiteral("btnResetAll"));
  // With autoDefault off, Enter never fires the reset even while the button has focus; Enter goes
  // to Ok.
  btnResetAll->setAutoDefault(false);
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Voice Command to Reset Drivers"), edtBindResetDriver);
  // The empty label puts the check box in the field column, under the line edit.
  form->addRow(QString(), cbShowAxisValues);
  auto* reset = new QHBoxLayout;
  reset->addWidget(btnResetAll);
  reset->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addSpacing(8);
  layout->addLayout(form);
  layout->addLayout(reset);
  layout->addStretch();
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  // A fixed width of 520 with just the height the word-wrapped text and fields need.
  resize(520, sizeHint().height());

  // Every driver, the keyboard's held keys included.
  connect(btnResetAll, &QPushButton::clicked, this, [this] { FEngine.DriverLinks().ResetAllDrivers(); });
  // Ok and Cancel only close the dialog, while the reset above acts at once whichever is chosen;
  // writing the fields is left to Store.
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDriverInfo::Store() {
  bwkTSettings& s = FEngine.Settings();
  // Trimmed, so surrounding spaces never enter the phrase and an all-space entry is stored as
  // empty.
  s.BindResetDriver = edtBindResetDriver->text().trimmed();
  s.HIDShowAxisValues = cbShowAxisValues->isChecked();
  // Runs after both settings are written, because the grammar is rebuilt from the stored phrase.
  FEngine.ReapplyVoice();
}
