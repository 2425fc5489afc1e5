/*
 * Edits how a TCP/IP trigger's button looks and where it sits on the remote. The colours are held
 * as QColor while the dialog is open and converted from and to the stored integer form only on the
 * way in and out. Every edit of a text or colour reruns UpdatePreview, which redraws the preview,
 * the swatches and the preview's style sheet. FCopied is a reference to colours owned by the
 * caller, so a copy made in one dialog can be pasted in a later one.
 */
#include "ui/TCPIPTriggerDialog.h"

#include "ui/DialogParts.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Stored values hold red in the low byte, and the swap turns them into QRgb order. Stored 0x0000FF
// becomes 0xFF0000, which is red. fromRgb(QRgb) ignores the alpha byte, so the zero high byte
// still gives an opaque colour.
QColor FromStored(int AColor) { return QColor::fromRgb(QRgb(SwapRedAndBlue(AColor))); }

// rgb() includes an alpha byte, which the mask drops before the swap. Opaque red 0xFFFF0000
// becomes 0xFF0000 and is stored as 0x0000FF.
int ToStored(const QColor& AColor) { return SwapRedAndBlue(int(AColor.rgb() & 0xFFFFFF)); }

// A swatch of AColor with a thin frame, for the picker buttons.
QIcon Swatch(const QColor& AColor) {
  QPixmap pixmap(28, 16);
  pixmap.fill(AColor);
  QPainter painter(&pixmap);
  painter.setPen(Qt::gray);
  // The -1 adjustment keeps the 1-pixel grey border inside the 28×16 pixmap.
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

QSpinBox* NewSpin(QWidget* AParent, const char* AName, int AMin, int AMax, int AValue) {
  auto* spin = new QSpinBox(AParent);
  spin->setObjectName(QLatin1String(AName));
  spin->setRange(AMin, AMax);
  // setValue comes after setRange so that the value is clamped. An order of 0 becomes 1, and a
  // device of 7 becomes 3.
  spin->setValue(AValue);  // brought into the range
  return spin;
}

QPushButton* NewPlainButton(QWidget* AParent, const char* ACaption, const char* AName) {
  auto* button = new QPushButton(QLatin1String(ACaption), AParent);
  button->setObjectName(QLatin1String(AName));
  // With autoDefault off, a focused picker button does not become the button that Enter presses.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfrmTCPIPTrigger::TfrmTCPIPTrigger(QWidget* AParent, TCopiedColors& ACopied, const TTCPIPTriggerData& AData)
    : QDialog(AParent), FCopied(ACopied), FButtonColor(FromStored(AData.ButtonColor)), FTextColor(FromStored(AData.TextColor)) {
  setObjectName(QStringLiteral("frmTCPIPTrigger"));
  setWindowTitle(QStringLiteral("TCP/IP Trigger"));

  lblInfo = new QLabel(
      QStringLiteral("Edit the appearance of the button that will trigger this macro on the Stickweave Remote app."), this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setWordWrap(true);
  edtTitle = new QLineEdit(this);
  edtTitle->setObjectName(QStringLiteral("edtTitle"));
  edtTitle->setMaxLength(TTCPIPTriggerData::MaxTextLength);
  // Stored texts go through CleanText before they are shown, and Title() and Desc() clean them
  // again on every read.
  edtTitle->setText(TTCPIPTriggerData::CleanText(AData.Title));
  edtDesc = new QLineEdit(this);
  edtDesc->setObjectName(QStringLiteral("edtDesc"));
  edtDesc->setMaxLength(TTCPIPTriggerData::MaxTextLength);
  edtDesc->setText(TTCPIPTriggerData::CleanText(AData.Desc));
  spnOrder = NewSpin(this, "spnOrder", 1, 99, AData.Order);
  spnDevice = NewSpin(this, "spnDevice", 1, 3, AData.Device);
  for (QSpinBox* spin : {spnOrder, spnDevice}) spin->setMaximumWidth(90);  // two digits need no full line
  cpButton = NewPlainButton(this, "Button Color", "cpButton");
  cpText = NewPlainButton(this, "Text Color", "cpText");
  btnCopyColors = NewPlainButton(this, "Copy Colors", "btnCopyColors");
  btnPasteColors = NewPlainButton(this, "Paste Colors", "btnPasteColors");

  pnlPreview = new QFrame(this);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  pnlPreview->setMinimumSize(220, 90);
  lblPreviewTitle = new QLabel(pnlPreview);
  lblPreviewTitle->setObjectName(QStringLiteral("lblPreviewTitle"));
  QFont bold = lblPreviewTitle->font();
  bold.setBold(true);
  lblPreviewTitle->setFont(bold);
  lblPreviewDesc = new QLabel(pnlPreview);
  lblPreviewDesc->setObjectName(QStringLiteral("lblPreviewDesc"));
  for (QLabel* label : {lblPreviewTitle, lblPreviewDesc}) {
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Plain text makes a title that looks like markup show literally in the preview.
    label->setTextFormat(Qt::PlainText);
  }
  auto* preview = new QVBoxLayout(pnlPreview);
  preview->addStretch();
  preview->addWidget(lblPreviewTitle);
  preview->addWidget(lblPreviewDesc);
  preview->addStretch();

  const TOkCancel okCancel(this);
  btnOk = okCancel.Ok;
  btnCancel = okCancel.Cancel;

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Title"), edtTitle);
  form->addRow(QStringLiteral("Description"), edtDesc);
  form->addRow(QStringLiteral("Order"), spnOrder);
  form->addRow(QStringLiteral("Device"), spnDevice);
  auto* colors = new QHBoxLayout;
  for (QPushButton* button : {cpButton, cpText, btnCopyColors, btnPasteColors}) colors->addWidget(button);
  colors->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo);
  layout->addSpacing(6);
  layout->addLayout(form);
  layout->addLayout(colors);
  layout->addWidget(pnlPreview, 1);
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  // The dialog opens 460 wide and as tall as its finished layout asks for.
  resize(460, sizeHint().height());

  connect(edtTitle, &QLineEdit::textChanged, this, &TfrmTCPIPTrigger::UpdatePreview);
  connect(edtDesc, &QLineEdit::textChanged, this, &TfrmTCPIPTrigger::UpdatePreview);
  connect(cpButton, &QPushButton::clicked, this,
          [this] { SetButtonColor(PickColor(FButtonColor, QStringLiteral("Button Color"))); });
  connect(cpText, &QPushButton::clicked, this, [this] { SetTextColor(PickColor(FTextColor, QStringLiteral("Text Color"))); });
  connect(btnCopyColors, &QPushButton::clicked, this, [this] {
    // Copied colours are kept in the stored form, the same form the trigger data uses.
    FCopied.ButtonColor = ToStored(FButtonColor);
    FCopied.TextColor = ToStored(FTextColor);
  });
  connect(btnPasteColors, &QPushButton::clicked, this, [this] {
    // Pasting goes through the setters, so the preview follows.
    SetButtonColor(FromStored(FCopied.ButtonColor));
    SetTextColor(FromStored(FCopied.TextColor));
  });
  // The setText calls above ran before these connections, so the first preview has to be drawn
  // here.
  UpdatePreview();
}

QString TfrmTCPIPTrigger::Title() const { return TTCPIPTriggerData::CleanText(edtTitle->text()); }

QString TfrmTCPIPTrigger::Desc() const { return TTCPIPTriggerData::CleanText(edtDesc->text()); }

// Reads the widgets at call time; the spin boxes already keep order and device within their
// ranges.
TTCPIPTriggerData TfrmTCPIPTrigger::Data() const {
  TTCPIPTriggerData data;
  data.Device = spnDevice->value();
  data.Order = spnOrder->value();
  data.Title = Title();
  data.Desc = Desc();
  data.ButtonColor = ToStored(FButtonColor);
  data.TextColor = ToStored(FTextColor);
  return data;
}

void TfrmTCPIPTrigger::SetButtonColor(const QColor& AColor) {
  FButtonColor = AColor;
  UpdatePreview();
}

void TfrmTCPIPTrigger::SetTextColor(const QColor& AColor) {
  FTextColor = AColor;
  UpdatePreview();
}

QColor TfrmTCPIPTrigger::PickColor(const QColor& AColor, const QString& ACaption) {
  QColorDialog dialog(AColor, this);
  dialog.setWindowTitle(ACaption);
  // Qt's own dialog: the same on every desktop, and a test can answer it.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // The dialog runs modally; on rejection the colour passed in is returned unchanged.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : AColor;
}

void TfrmTCPIPTrigger::UpdatePreview() {
  lblPreviewTitle->setText(Title());
  lblPreviewDesc->setText(Desc());
  cpButton->setIcon(Swatch(FButtonColor));
  cpText->setIcon(Swatch(FTextColor));
  // The object-name selector keeps the background and border off the labels. The labels are made
  // transparent so the button colour shows through them, and name() gives the colour as #rrggbb.
  pnlPreview->setStyleSheet(QStringLiteral("QFrame#pnlPreview { background-color: %1; border: 1px solid gray; } "
                                           "QLabel { color: %2; background: transparent; }")
                                .arg(FButtonColor.name(), FTextColor.name()));
}
