/*
 * Implements the string prompt: static helpers that hold the filtering, acceptance and placement
 * rules, and the dialog that applies them. The dialog keeps FText, the line edit's text after the
 * previous edit. On each user edit, FilterInserted compares FText with the new text to find what
 * the edit added, drops characters outside the allowed set from that part only, and the dialog
 * writes the result back with the cursor after it. Show picks the allowed set, centres the dialog
 * over its owner and, on "Ok", returns the trimmed text.
 */
#include "ui/InputStringDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString bwkTDialogInputString::FilterAllowed(const QString& AText, const QString& AAllowedChars) {
  // An empty set means no filtering at all.
  if (AAllowedChars.isEmpty()) return AText;
  QString result;
  result.reserve(AText.size());
  for (const QChar c : AText)
    if (AAllowedChars.contains(c)) result += c;
  return result;
}

QString bwkTDialogInputString::FilterInserted(const QString& AOld, const QString& ANew, const QString& AAllowedChars,
                                              int& AInsertEnd) {
  // The edit replaced AOld's middle: what both share at the start and at the end stays.
  const qsizetype shorter = qMin(AOld.size(), ANew.size());
  qsizetype prefix = 0;
  while (prefix < shorter && AOld[prefix] == ANew[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix && AOld[AOld.size() - 1 - suffix] == ANew[ANew.size() - 1 - suffix]) ++suffix;
  const QString inserted = FilterAllowed(ANew.mid(prefix, ANew.size() - prefix - suffix), AAllowedChars);
  AInsertEnd = static_cast<int>(prefix + inserted.size());
  return ANew.left(prefix) + inserted + ANew.right(suffix);
}

QPoint bwkTDialogInputString::CentredOver(const QRect& AOwner, const QSize& ABox) {
  // Integer division truncates: an owner at (100,50) of 400x300 and a box of 200x100 give
  // (200,150). A box larger than the owner gets a corner left of or above the owner's.
  return {AOwner.left() + (AOwner.width() - ABox.width()) / 2, AOwner.top() + (AOwner.height() - ABox.height()) / 2};
}

TfrmBWKInputBoxString::TfrmBWKInputBoxString(QWidget* AParent, const QStringList& ATexts, const QString& AValue,
                                             const QString& AAllowedChars, int AMaxLength)
    : QDialog(AParent), FAllowed(AAllowedChars) {
  setObjectName(QStringLiteral("TfrmBWKInputBoxString"));
  setWindowTitle(ATexts.value(0));
  lblMsg = new QLabel(ATexts.mid(1).join(QLatin1Char('\n')), this);
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  lblMsg->setWordWrap(true);
  txtMsg = new QLineEdit(this);
  txtMsg->setObjectName(QStringLiteral("txtMsg"));
  // A length of 0 or less leaves the line edit's default limit.
  if (AMaxLength > 0) txtMsg->setMaxLength(AMaxLength);
  // The start text is shown as given, even with characters the set lacks:
  // an invalid stored value must be seen, not silently changed.
  txtMsg->setText(AValue);
  // Read back rather than taken from AValue, because the length limit may have cut the text; the
  // first edit's comparison needs the text as actually shown.
  FText = txtMsg->text();
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblMsg);
  layout->addWidget(txtMsg);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  const auto update = [this] { btnOk->setEnabled(bwkTDialogInputString::IsAcceptable(txtMsg->text())); };
  // textEdited fires only for user edits, not for the setText below, so writing the filtered text
  // back does not re-enter this handler.
  connect(txtMsg, &QLineEdit::textEdited, this, [this, update](const QString& AText) {
    // Typed or pasted characters outside the allowed set are dropped.
    int insertEnd = 0;
    const QString filtered = bwkTDialogInputString::FilterInserted(FText, AText, FAllowed, insertEnd);
    if (filtered != AText) {
      txtMsg->setText(filtered);
      txtMsg->setCursorPosition(insertEnd);
    }
    FText = filtered;
    update();
  });
  connect(btnOk, &QPushButton::clicked, this, [this] {
    // The text is checked again instead of relying on the button's enabled state.
    if (bwkTDialogInputString::IsAcceptable(txtMsg->text())) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  update();
  txtMsg->selectAll();
  txtMsg->setFocus();
}

// Trimmed, like the check in IsAcceptable, so text made only of spaces can never be returned.
QString TfrmBWKInputBoxString::Text() const { return txtMsg->text().trimmed(); }

void TfrmBWKInputBoxString::keyPressEvent(QKeyEvent* AEvent) {
  switch (AEvent->key()) {
    case Qt::Key_Escape:
      // Every box, whatever characters it allows: Escape is no character to filter.
      reject();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Return and Enter are consumed even while "Ok" is disabled, so they do nothing then.
      if (btnOk->isEnabled()) btnOk->click();
      return;
    default: QDialog::keyPressEvent(AEvent);
  }
}

bool bwkTDialogInputString::Show(QWidget* AOwner, const QStringList& ATexts, QString& AValue, bool ANumbersOnly,
                                 bool /*AAllowEmpty*/, const QString& AAllowedChars, int AMaxLength) {
  // ANumbersOnly applies only when no explicit set is given; an explicit set takes precedence.
  const QString allowed = ANumbersOnly && AAllowedChars.isEmpty() ? QStringLiteral("0123456789") : AAllowedChars;
  TfrmBWKInputBoxString box(AOwner, ATexts, AValue, allowed, AMaxLength);
  box.adjustSize();
  // Without an owner the placement is left to Qt.
  if (AOwner != nullptr) box.move(CentredOver(AOwner->frameGeometry(), box.frameGeometry().size()));
  if (box.exec() != QDialog::Accepted) return false;
  // AValue is changed only on "Ok"; on cancel it keeps the caller's value.
  AValue = box.Text();
  return true;
}
