/*
 * Builds two modal dialogs: a device picker that fills its list from a caller-supplied function
 * and keeps the chosen product name, and a device edit dialog whose getters read its widgets. The
 * picker relists whenever the show-all box toggles, puts the first entry current and keeps Ok
 * enabled only while an item is current. Ok and a double click both go through Confirm, which
 * records the name before accepting. The edit dialog is filled once from its arguments and is read
 * back by the caller through the getters.
 */
#include "ui/DeviceDialogs.h"

#include "ui/DialogParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Parented to AParent so the button is deleted with the dialog; the object name lets findChild
// locate it.
QPushButton* NewDialogButton(QWidget* AParent, const char* ACaption, const char* AName) {
  auto* button = new QPushButton(QLatin1String(ACaption), AParent);
  button->setObjectName(QLatin1String(AName));
  return button;
}

QCheckBox* NewCheck(QWidget* AParent, const char* ACaption, const char* AName, bool AChecked) {
  auto* check = new QCheckBox(QLatin1String(ACaption), AParent);
  check->setObjectName(QLatin1String(AName));
  check->setChecked(AChecked);
  return check;
}

}  // namespace

TfrmSelectDevice::TfrmSelectDevice(QWidget* AParent, std::function<QStringList(bool)> AList)
    : QDialog(AParent), FList(std::move(AList)) {
  setObjectName(QStringLiteral("TfrmSelectDevice"));
  setWindowTitle(QStringLiteral("Select Device"));
  lvDevices = new QTreeWidget(this);
  lvDevices->setObjectName(QStringLiteral("lvDevices"));
  lvDevices->setHeaderLabels({QStringLiteral("Device")});
  lvDevices->setRootIsDecorated(false);
  // Starts unchecked, so the first listing asks only for likely game controllers.
  cbShowAll = NewCheck(this, "Show all devices", "cbShowAll", false);
  btnOk = NewDialogButton(this, "Ok", "btnOk");
  btnOk->setDefault(true);
  btnCancel = NewDialogButton(this, "Cancel", "btnCancel");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvDevices, 1);
  layout->addWidget(cbShowAll);
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  resize(420, 360);

  // Keeps Ok in step with the current item as the user moves through the list.
  connect(lvDevices, &QTreeWidget::currentItemChanged, this, [this] { btnOk->setEnabled(lvDevices->currentItem() != nullptr); });
  connect(lvDevices, &QTreeWidget::itemDoubleClicked, this, &TfrmSelectDevice::Confirm);
  connect(cbShowAll, &QCheckBox::toggled, this, &TfrmSelectDevice::Relist);
  connect(btnOk, &QPushButton::clicked, this, &TfrmSelectDevice::Confirm);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The first listing runs here, so the dialog opens already filled and with its first entry
  // current.
  Relist();
}

void TfrmSelectDevice::Relist() {
  lvDevices->clear();
  // The argument is the box inverted: unchecked asks FList for likely game controllers only,
  // checked asks for every readable device.
  for (const QString& product : FList(!cbShowAll->isChecked())) lvDevices->addTopLevelItem(new QTreeWidgetItem({product}));
  // An empty list leaves no current item, and the next line then disables Ok.
  if (lvDevices->topLevelItemCount() > 0) lvDevices->setCurrentItem(lvDevices->topLevelItem(0));
  btnOk->setEnabled(lvDevices->currentItem() != nullptr);
}

void TfrmSelectDevice::Confirm() {
  const QTreeWidgetItem* item = lvDevices->currentItem();
  // With no current item nothing is recorded, FProduct keeps its old value and the dialog stays
  // open.
  if (item == nullptr) return;
  // Column 0 holds the product name exactly as FList gave it.
  FProduct = item->text(0);
  accept();
}

TfrmDeviceEdit::TfrmDeviceEdit(QWidget* AParent, const QString& AName, bool AShowAxisValues, bool ASmoothing, int ADepth)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmDeviceEdit"));
  setWindowTitle(QStringLiteral("Editing ") + AName);
  setMinimumWidth(320);  // room for the caption
  cbShowAxisValues = NewCheck(this, "Show Axis Values", "cbShowAxisValues", AShowAxisValues);
  cbSmoothing = NewCheck(this, "Smoothing", "cbSmoothing", ASmoothing);
  spnDepth = new QSpinBox(this);
  spnDepth->setObjectName(QStringLiteral("spnDepth"));
  spnDepth->setRange(MinDepth, MaxDepth);
  // For example, a stored 12 shows as 9 and a stored 0 as 2, and Depth() then returns that clamped
  // value, not the stored one.
  spnDepth->setValue(ADepth);  // a stored depth out of range shows at its nearest end
  auto* okButton = NewDialogButton(this, "Ok", "btnOk");
  okButton->setDefault(true);
  auto* cancelButton = NewDialogButton(this, "Cancel", "btnCancel");

  auto* form = new QFormLayout;
  form->addRow(cbShowAxisValues);
  form->addRow(cbSmoothing);
  form->addRow(QStringLiteral("Depth"), spnDepth);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(ButtonRow({okButton, cancelButton}));
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The getters read the live widgets, so the caller reads them after exec() returns and before the
// dialog is deleted.
bool TfrmDeviceEdit::ShowAxisValues() const { return cbShowAxisValues->isChecked(); }
bool TfrmDeviceEdit::Smoothing() const { return cbSmoothing->isChecked(); }
int TfrmDeviceEdit::Depth() const { return spnDepth->value(); }
