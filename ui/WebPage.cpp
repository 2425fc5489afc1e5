/*
 * Opens an address through the given opener, or the desktop's URL handler when none is given, and
 * otherwise shows it in a modal box as selectable text.
 */
#include "ui/WebPage.h"

#include <QDesktopServices>
#include <QMessageBox>

void OpenWebPage(QWidget* AOwner, const QString& AAddress, const std::function<bool(const QUrl&)>& AOpen) {
  const QUrl url(AAddress);
  // An empty AOpen falls back to QDesktopServices; any success returns without showing the box.
  if (AOpen ? AOpen(url) : QDesktopServices::openUrl(url)) return;
  QMessageBox box(QMessageBox::Information, QStringLiteral("Web Page"),
                  QStringLiteral("No web browser could be opened. The address is:\n\n") + AAddress, QMessageBox::NoButton,
                  AOwner);
  box.setObjectName(QStringLiteral("dlgWebPage"));
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
  box.exec();
}
