/*
 * Shows the offered axes in a list and keeps the items in FItems in the same order, so a row index
 * maps straight to its item. Ok stays enabled only while Selected finds an item.
 */
#include "ui/SelectAxis.h"

#include "ui/DialogParts.h"

#include <QListWidget>
#include <QVBoxLayout>

TfrmSelectAxis::TfrmSelectAxis(QWidget* AParent, const QString& ACaption, std::vector<TExistingAxisItem> AItems)
    : QDialog(AParent), FItems(std::move(AItems)) {
  setObjectName(QStringLiteral("TfrmSelectAxis"));
  setWindowTitle(ACaption);
  lbAxes = new QListWidget(this);
  lbAxes->setObjectName(QStringLiteral("lbAxes"));
  for (const TExistingAxisItem& item : FItems) lbAxes->addItem(item.Title);
  // The first row is preselected so Ok starts enabled whenever there are items.
  if (!FItems.empty()) lbAxes->setCurrentRow(0);
  const TOkClearCancel buttons(this);
  btnOk = buttons.Ok;
  btnClear = buttons.Clear;
  btnCancel = buttons.Cancel;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbAxes, 1);
  layout->addLayout(ButtonRow({btnOk, btnClear, btnCancel}));
  resize(360, 400);

  // Ok and a double click do nothing while no row is selected.
  const auto confirm = [this] {
    if (Selected() != nullptr) accept();
  };
  connect(lbAxes, &QListWidget::itemSelectionChanged, this, [this] { btnOk->setEnabled(Selected() != nullptr); });
  connect(lbAxes, &QListWidget::itemDoubleClicked, this, confirm);
  connect(btnOk, &QPushButton::clicked, this, confirm);
  connect(btnClear, &QPushButton::clicked, this, [this] {
    FClear = true;
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  btnOk->setEnabled(Selected() != nullptr);
}

TExistingAxisItem* TfrmSelectAxis::Selected() {
  // After Clear the dialog reports no item, even if a row is still selected.
  if (FClear) return nullptr;
  const QList<QListWidgetItem*> selected = lbAxes->selectedItems();
  if (selected.isEmpty()) return nullptr;
  const int row = lbAxes->row(selected.first());
  // Guards against a row outside FItems; such a row counts as no selection.
  return row >= 0 && row < static_cast<int>(FItems.size()) ? &FItems[row] : nullptr;
}
