#include "ui/DxWarePage.h"

#include "app/Engine.h"
#include "ui/ActionRegistry.h"
#include "ui/CurveEditor.h"
#include "ui/CurveGroupList.h"
#include "ui/PanelParts.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The current profile's own curve groups.
class TDxCurveGroups final : public ICurveGroups {
public:
  explicit TDxCurveGroups(TProfileOperations& AProfiles) : FProfiles(AProfiles) {}

  QStringList SortedNames() override {
    FProfiles.SortCurveGroups();
    QStringList names;
    if (const TSKWProfile* profile = FProfiles.Current())
      for (int i = 0; i < profile->CurveGroups.List.Count(); ++i) names << profile->CurveGroups.List.Key(i);
    return names;
  }
  int IndexOf(const QString& AName) const override { return FProfiles.CurveGroupIndex(AName); }
  TOutcome New(const QString& AName) override { return FProfiles.NewCurveGroup(AName); }
  TOutcome Duplicate(int AIndex, const QString& AName) override { return FProfiles.DuplicateCurveGroup(AIndex, AName); }
  TOutcome Rename(int AIndex, const QString& AName) override { return FProfiles.RenameCurveGroup(AIndex, AName); }
  void Delete(int AIndex) override { FProfiles.DeleteCurveGroup(AIndex); }

private:
  TProfileOperations& FProfiles;
};

TCurveGroupListSetup DxWareSetup() {
  return {.ObjectName = QStringLiteral("lvDxCurveGroups"),
          .NewAction = QStringLiteral("actCurveGroupNew"),
          .RenameAction = QStringLiteral("actCurveGroupRename"),
          .DuplicateAction = QStringLiteral("actCurveGroupDuplicate"),
          .DeleteAction = QStringLiteral("actCurveGroupDelete"),
          .NewCaption = QStringLiteral("New Curve Group"),
          .RenameCaption = QStringLiteral("Rename Curve Group"),
          .DuplicateCaption = QStringLiteral("Duplicate Curve Group"),
          .DeleteCaption = QStringLiteral("Delete Curve Group"),
          .NewPrompt = QStringLiteral("Enter a name for the new curve group."),
          .RenamePrompt = QStringLiteral("Enter a name for the curve group."),
          .DeleteQuestion = QStringLiteral("Are you sure you want to delete the selected curve group?")};
}

}  // namespace

TDxWarePage::TDxWarePage(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent)
    : QWidget(AParent), FEngine(AEngine), FGroups(std::make_unique<TDxCurveGroups>(AEngine.Profiles())) {
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  lvDxCurveGroups = new TCurveGroupList(*FGroups, AActions, DxWareSetup(), this);
  lvDxCurves = NewList(this, QStringLiteral("lvDxCurves"), {QStringLiteral("Curves")});
  lists->addWidget(lvDxCurveGroups);
  lists->addWidget(lvDxCurves);
  layout->addLayout(lists, 1);
  auto* axes = new QGroupBox(QStringLiteral("3DxWare Axes"), this);
  axes->setObjectName(QStringLiteral("gbDxAxes"));
  axes->setMinimumHeight(140);
  layout->addWidget(axes, 1);
  connect(lvDxCurveGroups, &TCurveGroupList::CurrentGroupChanged, this, &TDxWarePage::RefreshCurves);
  // The curve list's pop-up menu holds "Edit...".
  lvDxCurves->setContextMenuPolicy(Qt::ActionsContextMenu);
  lvDxCurves->addAction(AActions.Wire(QStringLiteral("actCurvesEdit"), this, &TDxWarePage::EditSelectedCurve));
  connect(lvDxCurves, &QTreeWidget::itemDoubleClicked, this, &TDxWarePage::EditSelectedCurve);
}

TDxWarePage::~TDxWarePage() = default;

void TDxWarePage::RefreshCurves() {
  lvDxCurves->clear();
  const TSKWProfile* profile = FEngine.Profiles().Current();
  const int group = lvDxCurveGroups->SelectedGroup();
  if (profile == nullptr || group < 0 || group >= profile->CurveGroups.List.Count()) return;
  const TCurveGroup& curves = profile->CurveGroups.List[group];
  for (int i = 0; i < curves.Curves.Count(); ++i) lvDxCurves->addTopLevelItem(new QTreeWidgetItem({curves.Curves[i].Axis}));
}

void TDxWarePage::SelectCurve(const QString& AAxis) {
  const QList<QTreeWidgetItem*> found = lvDxCurves->findItems(AAxis, Qt::MatchExactly);
  if (!found.isEmpty()) lvDxCurves->setCurrentItem(found.first());
}

void TDxWarePage::EditSelectedCurve() {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  const int group = lvDxCurveGroups->SelectedGroup();
  if (profile == nullptr || group < 0 || group >= profile->CurveGroups.List.Count()) return;
  if (lvDxCurves->currentItem() == nullptr && lvDxCurves->topLevelItemCount() > 0)
    lvDxCurves->setCurrentItem(lvDxCurves->topLevelItem(0));
  if (lvDxCurves->currentItem() == nullptr) return;
  const TCurveAddress address{TCurveType::ctDxWare, QString(), profile->CurveGroups.List.Key(group),
                              lvDxCurves->currentItem()->text(0)};
  TCurveEditorHooks hooks;
  hooks.CurveListChanged = [this] {
    const QString axis = lvDxCurves->currentItem() != nullptr ? lvDxCurves->currentItem()->text(0) : QString();
    RefreshCurves();
    SelectCurve(axis);
  };
  hooks.CurveSelected = [this](const TCurveAddress& AAddress) { SelectCurve(AAddress.Axis); };
  TfrmCurve editor(FEngine, FClipboard, hooks, this);
  if (editor.Edit(address)) editor.exec();
}
