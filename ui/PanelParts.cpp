/*
 * Helpers that build the panels' common widgets and show the results of operations. The list
 * builders give each QTreeWidget a flat, uniform look; NewGroup and FillListPage hand their
 * content to a layout on the parent; NewButton mirrors a QAction; ShowOutcome and AskName go
 * through the program's message and input dialogs.
 */
#include "ui/PanelParts.h"

#include "app/ProfileOperations.h"
#include "ui/InputStringDialog.h"
#include "ui/SimpleMessage.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QTreeWidget* NewList(QWidget* AParent, const QString& AName, const QStringList& AColumns) {
  auto* list = new QTreeWidget(AParent);
  SetUpList(list, AName, AColumns);
  return list;
}

void SetUpList(QTreeWidget* AList, const QString& AName, const QStringList& AColumns) {
  AList->setObjectName(AName);
  AList->setHeaderLabels(AColumns);
  // No expand marks at the root, as the lists are flat; the last column takes the spare width.
  AList->setRootIsDecorated(false);
  AList->setUniformRowHeights(true);
  AList->setAlternatingRowColors(false);
  AList->header()->setStretchLastSection(true);
}

QGroupBox* NewGroup(QWidget* AParent, const QString& ATitle, QWidget* AContent) {
  auto* group = new QGroupBox(ATitle, AParent);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(AContent);
  return group;
}

QPushButton* NewButton(QWidget* AParent, QAction* AAction, const QString& ACaption) {
  auto* button = new QPushButton(ACaption, AParent);
  // Enabled state and tooltip are copied now; afterwards only the enabled state is read again on
  // each change of the action, and the connection ends when the button is destroyed.
  button->setEnabled(AAction->isEnabled());
  button->setToolTip(AAction->toolTip());
  QObject::connect(button, &QPushButton::clicked, AAction, &QAction::trigger);
  QObject::connect(AAction, &QAction::changed, button, [button, AAction] { button->setEnabled(AAction->isEnabled()); });
  return button;
}

QTreeWidget* FillListPage(QWidget* APage, const QString& AName, const QStringList& AColumns) {
  auto* layout = new QVBoxLayout(APage);
  layout->setContentsMargins(4, 4, 4, 4);
  QTreeWidget* list = NewList(APage, AName, AColumns);
  layout->addWidget(list);
  return list;
}

void ShowOutcome(QWidget* AOwner, const TOutcome& AOutcome) {
  // An empty caption means there is nothing to tell; a good outcome gets an information box with
  // one "Ok" button, a bad one the error box, both with the lines one per row.
  if (AOutcome.Caption.isEmpty()) return;
  if (AOutcome.Ok) {
    QMessageBox box(QMessageBox::Information, AOutcome.Caption, AOutcome.Lines.join(QLatin1Char('\n')), QMessageBox::NoButton, AOwner);
    box.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
    box.exec();
  } else {
    bwkTDialogSimpleMessage::ShowError(AOwner, AOutcome.Caption, AOutcome.Lines.join(QLatin1Char('\n')));
  }
}

bool AskName(QWidget* AOwner, const QString& ACaption, const QString& APrompt, QString& AValue, const QString& AAllowed) {
  // The two false flags and the allowed characters go to the input dialog as given; the length
  // limit is the profile name's.
  return bwkTDialogInputString::Show(AOwner, {ACaption, APrompt}, AValue, false, false, AAllowed, TSKWProfiles::MaxNameLength);
}
