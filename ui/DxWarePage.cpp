/*
 * The 3D mouse page: curve group and curve lists over the current profile's own groups, and an
 * axis display refreshed on a timer while the page is shown. TDxCurveGroups forwards the lists'
 * group operations to the profile operations. A group the user selects is passed to the engine,
 * and ShowProfile and FollowSelectedGroup push the engine's current group back into the lists.
 */
#include "ui/DxWarePage.h"

#include "app/Engine.h"
#include "ui/ActionRegistry.h"
#include "ui/AxisDisplay.h"
#include "ui/CurveGroupList.h"
#include "ui/CurveLists.h"
#include "ui/DriverParts.h"

#include <QVBoxLayout>

namespace {

// The current profile's own curve groups.
class TDxCurveGroups final : public ICurveGroups {
public:
  // Holds only a reference, so the profile operations must outlive the page.
  explicit TDxCurveGroups(TProfileOperations& AProfiles) : FProfiles(AProfiles) {}

  QStringList SortedNames() override {
    // Sorts the profile's groups in place first, so each name's position in the result is also its
    // index for Group and the other calls.
    FProfiles.SortCurveGroups();
    QStringList names;
    // With no current profile the list is empty.
    if (const TSKWProfile* profile = FProfiles.Current())
      for (int i = 0; i < profile->CurveGroups.List.Count(); ++i) names << profile->CurveGroups.List.Key(i);
    return names;
  }
  int IndexOf(const QString& AName) const override { return FProfiles.CurveGroupIndex(AName); }
  const TCurveGroup* Group(int AIndex) const override {
    const TSKWProfile* profile = FProfiles.Current();
    // No profile or an index out of range, for example -1 for no selection, gives nullptr.
    if (profile == nullptr || AIndex < 0 || AIndex >= profile->CurveGroups.List.Count()) return nullptr;
    return &profile->CurveGroups.List[AIndex];
  }
  TOutcome New(const QString& AName) override { return FProfiles.NewCurveGroup(AName); }
  TOutcome Duplicate(int AIndex, const QString& AName) override { return FProfiles.DuplicateCurveGroup(AIndex, AName); }
  TOutcome Rename(int AIndex, const QString& AName) override { return FProfiles.RenameCurveGroup(AIndex, AName); }
  void Delete(int AIndex) override { FProfiles.DeleteCurveGroup(AIndex); }

private:
  TProfileOperations& FProfiles;
};

TCurveListsSetup DxWareSetup() {
  return {{.ObjectName = QStringLiteral("lvDxCurveGroups"),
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
          .DeleteQuestion = QStringLiteral("Are you sure you want to delete the selected curve group?")},
          QStringLiteral("lvDxCurves"),
          QStringLiteral("actCurvesEdit")};
}

}  // namespace

TDxWarePage::TDxWarePage(TEngine& AEngine, TActionRegistry& AActions, TCurvePointsClipboard& AClipboard, QWidget* AParent)
    : QWidget(AParent), FEngine(AEngine), FGroups(std::make_unique<TDxCurveGroups>(AEngine.Profiles())) {
  auto* layout = new QVBoxLayout(this);
  // 3D mouse curves carry an empty device part; only the type, the group and the axis identify
  // them.
  FLists = new TCurveLists(AEngine, AActions, *FGroups, AClipboard, DxWareSetup(),
                           [](const QString& AGroup, const QString& AAxis) {
                             return TCurveAddress{TCurveType::ctDxWare, QString(), AGroup, AAxis};
                           },
                           this);
  layout->addWidget(FLists, 1);
  axDxWare = NewInputAxisDisplay(this, layout, QStringLiteral("3DxWare Axes"), QStringLiteral("gbDxAxes"), QStringLiteral("axDxWare"));
  // An index of -1, for no selection, is passed on to the engine as well.
  connect(FLists, &TCurveLists::GroupSelected, this, [this](int AIndex) { FEngine.SelectDxWareCurveGroup(AIndex); });
  // Parented to this page, the timer object is deleted with it.
  new TWhileShownTimer(FEngine, this, TEngine::IndicatorRefreshInterval, [this] { RefreshDisplay(); });
  // Fills the display once before the page is first shown.
  RefreshDisplay();
}

TDxWarePage::~TDxWarePage() = default;

TCurveGroupList* TDxWarePage::CurveGroups() const { return FLists->Groups(); }

QTreeWidget* TDxWarePage::Curves() const { return FLists->Curves(); }

void TDxWarePage::EditSelectedCurve() { FLists->EditSelectedCurve(); }

// With no current group the name is empty, which Follow treats as the first group.
QString TDxWarePage::SelectedGroupName() const {
  const TCurveGroup* group = FEngine.DxWareCurveGroup();
  return group != nullptr ? group->Name : QString();
}

void TDxWarePage::ShowProfile() { FLists->Groups()->Refresh(SelectedGroupName()); }

void TDxWarePage::FollowSelectedGroup() { FLists->Follow(SelectedGroupName()); }

void TDxWarePage::RefreshDisplay() {
  // While the 3D mouse is not running the display shows the placeholder and no values are read.
  if (!FEngine.DxWare().Running()) {
    axDxWare->SetEmpty(true, QStringLiteral("Not connected..."));
    return;
  }
  axDxWare->SetEmpty(false);
  // The setting is read on every refresh, so a change takes effect at the next tick.
  axDxWare->SetShowVal(FEngine.Settings().Show3DxWareAxisValues);
  axDxWare->UpdateValues(FEngine.DxWareAxisGroup());
}
