/*
 * Lists the names of an ICurveGroups source and runs New, Duplicate, Rename and Delete on it. Each
 * operation is wired to a registry action, which the pop-up menu, a double click and the key
 * handler reach. Every operation ends in Refresh, which rebuilds the list, reselects a group and
 * emits CurrentGroupChanged and Listed once. A position in the list is passed to the source as its
 * group index.
 */
#include "ui/CurveGroupList.h"

#include "ui/ActionRegistry.h"
#include "ui/KeysRunActions.h"
#include "ui/LastRowOnEmpty.h"
#include "ui/PanelParts.h"
#include "ui/SimpleMessage.h"

#include <QMenu>

TCurveGroupList::TCurveGroupList(ICurveGroups& AGroups, TActionRegistry& AActions, TCurveGroupListSetup ASetup,
                                 QWidget* AParent)
    : QTreeWidget(AParent), FGroups(AGroups), FActions(AActions), FSetup(std::move(ASetup)) {
  SetUpList(this, FSetup.ObjectName, {QStringLiteral("Curve Groups")});
  new TLastRowOnEmpty(this, TLastRowOnEmpty::TSelectOn::soReleaseOrLeave);

  pumCurveGroups = new QMenu(this);
  for (const QString& name : {FSetup.NewAction, FSetup.RenameAction, FSetup.DuplicateAction, FSetup.DeleteAction})
    pumCurveGroups->addAction(FActions.Action(name));
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumCurveGroups->popup(viewport()->mapToGlobal(APos)); });
  // TriggerIfEnabled runs rename only while the registry's action is enabled.
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { FActions.TriggerIfEnabled(FSetup.RenameAction); });
  connect(this, &QTreeWidget::currentItemChanged, this, &TCurveGroupList::CurrentGroupChanged);
  new TKeysRunActions(this, TKeysRunActions::ListKeys(FActions.Action(FSetup.DeleteAction), FActions.Action(FSetup.RenameAction)),
                      TKeysRunActions::TKeep::kaWhenRun);

  FActions.Wire(FSetup.NewAction, this, [this] { NewGroup(); });
  FActions.Wire(FSetup.DuplicateAction, this, [this] { DuplicateGroup(); });
  FActions.Wire(FSetup.RenameAction, this, [this] { RenameGroup(); });
  FActions.Wire(FSetup.DeleteAction, this, [this] { DeleteGroup(); });
}

void TCurveGroupList::Refresh(const QString& ASelectName) {
  {
    // Without the blocker, clearing and refilling would emit CurrentGroupChanged for every item.
    // It is emitted once afterwards instead.
    const QSignalBlocker block(this);
    clear();
    for (const QString& name : FGroups.SortedNames()) addTopLevelItem(new QTreeWidgetItem({name}));
    // An empty name gives 0, and an unknown name gives IndexOf -1, which qMax raises to 0. With no
    // groups at all, 0 is not below the count, so nothing is selected.
    const int index = ASelectName.isEmpty() ? 0 : qMax(0, FGroups.IndexOf(ASelectName));
    if (index < topLevelItemCount()) setCurrentItem(topLevelItem(index));
  }
  emit CurrentGroupChanged();
  emit Listed();
}

int TCurveGroupList::SelectedGroup() const {
  const QTreeWidgetItem* item = currentItem();
  // indexOfTopLevelItem takes a non-const item, hence the cast. The item is only read.
  return item != nullptr ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

QString TCurveGroupList::SelectedName() const {
  const QTreeWidgetItem* item = currentItem();
  return item != nullptr ? item->text(0) : QString();
}

void TCurveGroupList::NewGroup() {
  AskAndApply(FSetup.NewCaption, FSetup.NewPrompt, QString(), QString(),
              [this](const QString& AName) { return FGroups.New(AName); });
}

void TCurveGroupList::DuplicateGroup() {
  const QString source = SelectedName();
  const int index = SelectedGroup();
  // The proposed name appends "_1", so "Rudder" offers "Rudder_1". The duplicate's index is taken
  // before the box opens.
  AskAndApply(FSetup.DuplicateCaption, FSetup.NewPrompt, source + QStringLiteral("_1"), source,
              [this, index](const QString& AName) { return FGroups.Duplicate(index, AName); });
}

void TCurveGroupList::RenameGroup() {
  const QString old = SelectedName();
  const int index = SelectedGroup();
  AskAndApply(FSetup.RenameCaption, FSetup.RenamePrompt, old, old,
              [this, index](const QString& AName) { return FGroups.Rename(index, AName); });
}

void TCurveGroupList::AskAndApply(const QString& ACaption, const QString& APrompt, QString AName, const QString& AKeep,
                                  const std::function<TOutcome(const QString&)>& AOperation) {
  // AskName writes the typed name into AName. A cancel leaves the groups and the list unchanged.
  if (!AskName(window(), ACaption, APrompt, AName, QString())) return;
  const TOutcome outcome = AOperation(AName);
  ShowOutcome(window(), outcome);
  // New passes an empty AKeep, so a failed New selects the first group.
  Refresh(outcome.Ok ? AName : AKeep);
}

void TCurveGroupList::DeleteGroup() {
  const QString name = SelectedName();
  // Without a selection, or when the question is declined, nothing is deleted. After a delete the
  // first group is selected.
  if (SelectedGroup() < 0 || !bwkTDialogSimpleMessage::Ask(window(), FSetup.DeleteCaption, FSetup.DeleteQuestion, name)) return;
  FGroups.Delete(SelectedGroup());
  Refresh(QString());
}
