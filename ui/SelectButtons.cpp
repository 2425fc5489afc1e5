/*
 * Shows an instruction that suits the mode, above a read-only field that the dispatch fills
 * through Add. While the dialog is shown it is the dispatch's capture target. It gives that up on
 * hide or destruction, but only if it still holds it. Ok copies a non-empty field into FButton
 * before accepting.
 */
#include "ui/SelectButtons.h"

#include "ui/DialogParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmSelectButtons::TfrmSelectButtons(QWidget* AParent, TButtonSelectType AMode, TTriggerDispatch* ADispatch)
    : QDialog(AParent), FDispatch(ADispatch), FMode(AMode) {
  setObjectName(QStringLiteral("TfrmSelectButtons"));
  setWindowTitle(QStringLiteral("Assign Button(s) to Trigger"));
  lblInstruction = new QLabel(this);
  lblInstruction->setObjectName(QStringLiteral("lblInstruction"));
  txtButton = new QLineEdit(this);
  txtButton->setObjectName(QStringLiteral("txtButton"));
  txtButton->setReadOnly(true);  // only the controller writes here
  const TOkClearCancel buttons(this);
  btnOk = buttons.Ok;
  btnClear = buttons.Clear;
  btnCancel = buttons.Cancel;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInstruction);
  layout->addWidget(txtButton);
  layout->addLayout(ButtonRow({btnOk, btnClear, btnCancel}));
  resize(420, 130);

  connect(btnOk, &QPushButton::clicked, this, [this] {
    // An empty field keeps the dialog open.
    if (txtButton->text().isEmpty()) return;
    FButton = txtButton->text();
    accept();
  });
  connect(btnClear, &QPushButton::clicked, this, [this] {
    // The check reads FMode at click time, so a SetMode after construction changes what Clear
    // does.
    if (FMode == TButtonSelectType::stButton) {
      FClear = true;
      accept();
      return;
    }
    txtButton->clear();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetMode(AMode);
}

void TfrmSelectButtons::SetMode(TButtonSelectType AMode) {
  FMode = AMode;
  using enum TButtonSelectType;
  switch (AMode) {
    case stMulti:
    case stVoiceMute: lblInstruction->setText(QStringLiteral("Press one or more buttons on the controller.")); break;
    case stHat: lblInstruction->setText(QStringLiteral("Press hat switch on the controller.")); break;
    case stDown:
    case stUp:
    case stButton: lblInstruction->setText(QStringLiteral("Press one button on the controller.")); break;
  }
}

// Replaces the field rather than appending, so the field holds only the text of the last Add.
void TfrmSelectButtons::Add(const QString& AButton) { txtButton->setText(AButton); }

void TfrmSelectButtons::showEvent(QShowEvent* AEvent) {
  // Reset here so a dialog shown again does not keep a Clear from its last showing.
  FClear = false;
  if (FDispatch != nullptr) FDispatch->SetCapture(this);
  QDialog::showEvent(AEvent);
}

void TfrmSelectButtons::hideEvent(QHideEvent* AEvent) {
  // Released only if the capture still points here, so a dialog that took capture since then keeps
  // it.
  if (FDispatch != nullptr && FDispatch->Capture() == this) FDispatch->SetCapture(nullptr);
  QDialog::hideEvent(AEvent);
}

TfrmSelectButtons::~TfrmSelectButtons() {
  // The same check on destruction, so the dispatch is not left pointing at a deleted dialog.
  if (FDispatch != nullptr && FDispatch->Capture() == this) FDispatch->SetCapture(nullptr);
}
