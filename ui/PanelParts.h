#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QWidget;
struct TOutcome;

// The pieces the main window's panels are made of, and the boxes they show.

// A flat list with the window's look; AName is its object name.
QTreeWidget* NewList(QWidget* AParent, const QString& AName, const QStringList& AColumns);
// Gives AList that look.
void SetUpList(QTreeWidget* AList, const QString& AName, const QStringList& AColumns);
// A titled group around AContent.
QGroupBox* NewGroup(QWidget* AParent, const QString& ATitle, QWidget* AContent);
// A button that runs AAction and follows its enabled state and tooltip.
QPushButton* NewButton(QWidget* AParent, QAction* AAction, const QString& ACaption);
// Lays out APage as a page with one title-less list and hands back the list.
QTreeWidget* FillListPage(QWidget* APage, const QString& AName, const QStringList& AColumns);

// An operation's outcome in a box over AOwner: nothing when it has no caption.
void ShowOutcome(QWidget* AOwner, const TOutcome& AOutcome);
// A name prompt of at most the profile name length; true on "Ok".
bool AskName(QWidget* AOwner, const QString& ACaption, const QString& APrompt, QString& AValue, const QString& AAllowed);
