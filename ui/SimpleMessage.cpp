/*
 * Wraps QMessageBox with its own button labels and a fixed object name. Both calls are modal and
 * return only when the box is closed.
 */
#include "ui/SimpleMessage.h"

#include <QMessageBox>
#include <QPushButton>

void bwkTDialogSimpleMessage::ShowError(QWidget* AOwner, const QString& ACaption, const QString& AText) {
  // NoButton and then addButton, so "Ok" is the only button.
  QMessageBox box(QMessageBox::Critical, ACaption, AText, QMessageBox::NoButton, AOwner);
  box.setObjectName(QStringLiteral("bwkTDialogSimpleMessage"));
  box.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
  box.exec();
}

bool bwkTDialogSimpleMessage::Ask(QWidget* AOwner, const QString& ACaption, const QString& AText,
                                  const QString& AExtra) {
  QMessageBox box(QMessageBox::Question, ACaption, AText, QMessageBox::NoButton, AOwner);
  box.setObjectName(QStringLiteral("bwkTDialogSimpleMessage"));
  box.setInformativeText(AExtra);
  QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
  // "No" is both the default and the escape button, so Enter or Escape answers false.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  // Any way of closing other than "Yes" returns false.
  return box.clickedButton() == yes;
}
