/*
 * Pairs a curve group list with the list of the selected group's curves. Each group change
 * rebuilds the curve list and reports the new index. Editing opens a modal curve editor over the
 * selected curve, whose hooks keep this list's colouring and selection in step with the editor.
 */
#include "ui/CurveLists.h"

#include "app/Engine.h"
#include "ui/ActionRegistry.h"
#include "ui/CurveEditor.h"
#include "ui/LastRowOnEmpty.h"
#include "ui/PanelParts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTreeWidget>

TCurveLists::TCurveLists(TEngine& AEngine, TActionRegistry& AActions, ICurveGroups& AGroups,
                         TCurvePointsClipboard& AClipboard, TCurveListsSetup ASetup, TAddressOf AAddress,
                         QWidget* AParent)
    : QWidget(AParent), FEngine(AEngine), FGroups(AGroups), FClipboard(AClipboard), FAddress(std::move(AAddress)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lvGroups = new TCurveGroupList(AGroups, AActions, ASetup.Groups, this);
  lvCurves = NewList(this, ASetup.CurvesName, {QStringLiteral("Curves")});
  new TLastRowOnEmpty(lvCurves, TLastRowOnEmpty::TSelectOn::soReleaseOrLeave);
  layout->addWidget(lvGroups);
  layout->addWidget(lvCurves);
  // Each group change, including the one every Refresh emits, rebuilds the curves before
  // GroupSelected goes out.
  connect(lvGroups, &TCurveGroupList::CurrentGroupChanged, this, [this] {
    RefreshCurves();
    emit GroupSelected(lvGroups->SelectedGroup());
  });
  // The curve list's pop-up menu holds "Edit...".
  lvCurves->setContextMenuPolicy(Qt::ActionsContextMenu);
  lvCurves->addAction(AActions.Wire(ASetup.EditAction, this, &TCurveLists::EditSelectedCurve));
  connect(lvCurves, &QTreeWidget::itemDoubleClicked, this, &TCurveLists::EditSelectedCurve);
}

void TCurveLists::Follow(const QString& AName) {
  {
    const QSignalBlocker block(lvGroups);
    const int index = qMax(0, FGroups.IndexOf(AName));
    if (index < lvGroups->topLevelItemCount()) lvGroups->setCurrentItem(lvGroups->topLevelItem(index));
  }
  RefreshCurves();
}

void TCurveLists::RefreshCurves() {
  // The axis name is kept so the same axis is selected again after the rebuild. When the new group
  // lacks that axis, nothing is selected.
  const QString axis = lvCurves->currentItem() != nullptr ? lvCurves->currentItem()->text(0) : QString();
  lvCurves->clear();
  if (const TCurveGroup* group = FGroups.Group(lvGroups->SelectedGroup()))
    for (int i = 0; i < group->Curves.Count(); ++i) {
      const TCurve& curve = group->Curves[i];
      auto* item = new QTreeWidgetItem({curve.Axis});
      // A disabled curve still passes a device's values: the list says so.
      if (!curve.Enabled) item->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
      lvCurves->addTopLevelItem(item);
    }
  SelectCurve(axis);
}

void TCurveLists::SelectCurve(const QString& AAxis) {
  const QList<QTreeWidgetItem*> found = lvCurves->findItems(AAxis, Qt::MatchExactly);
  if (!found.isEmpty()) lvCurves->setCurrentItem(found.first());
}

void TCurveLists::EditSelectedCurve() {
  const int group = lvGroups->SelectedGroup();
  if (FGroups.Group(group) == nullptr) return;
  // With no curve selected, editing takes the first curve of the group.
  if (lvCurves->currentItem() == nullptr && lvCurves->topLevelItemCount() > 0)
    lvCurves->setCurrentItem(lvCurves->topLevelItem(0));
  if (lvCurves->currentItem() == nullptr) return;
  TCurveEditorHooks hooks;
  hooks.CurveListChanged = [this] { RefreshCurves(); };
  hooks.CurveSelected = [this](const TCurveAddress& AAddress) { SelectCurve(AAddress.Axis); };
  TfrmCurve editor(FEngine, FClipboard, hooks, this);
  // The address is built from the group's and the curve's names. When Edit finds no such curve,
  // the editor is never shown.
  if (editor.Edit(FAddress(lvGroups->topLevelItem(group)->text(0), lvCurves->currentItem()->text(0)))) editor.exec();
}
