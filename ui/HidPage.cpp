/*
 * Builds the HID input page: a device combo box, the curve group and curve lists of the selected
 * device, and that device's axis display. The combo box's current text is the key to everything:
 * SelectedDevice looks that name up in the current profile's device list, and TDeviceCurveGroups
 * reads and edits that device's groups through its reference to the page. Changing the combo box
 * runs SelectDevice, which tells the engine, refreshes the group list on the device's current
 * group, repaints the display and emits SelectionChanged. ShowDevices rebuilds the combo box with
 * its signals blocked and then calls SelectDevice once, and a timer repaints the display while the
 * page is shown.
 */
#include "ui/HidPage.h"

#include "app/ActionRules.h"
#include "app/Engine.h"
#include "ui/ActionRegistry.h"
#include "ui/AxisDisplay.h"
#include "ui/CurveGroupList.h"
#include "ui/CurveLists.h"
#include "ui/DeviceDialogs.h"
#include "ui/DriverParts.h"
#include "ui/PanelParts.h"
#include "ui/SimpleMessage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The curve groups of the device selected in the page's device box; new
// groups get the axes the connected device has.
class TDeviceCurveGroups final : public ICurveGroups {
public:
  // Only stores the page reference and reads the page on each call, so it can be built in the
  // page's initializer list before cbDevices exists; the page owns it through FGroups.
  TDeviceCurveGroups(TEngine& AEngine, const THidPage& APage) : FEngine(AEngine), FPage(APage) {}

  // Sorts the list in place before reading the keys, so later IndexOf and Group indexes refer to
  // the sorted order; with no profile or no device selected the result is empty.
  QStringList SortedNames() override {
    QStringList names;
    if (TCurveGroups* groups = Groups()) {
      groups->List.Sort();
      for (int i = 0; i < groups->List.Count(); ++i) names << groups->List.Key(i);
    }
    return names;
  }
  int IndexOf(const QString& AName) const override {
    const TCurveGroups* groups = Groups();
    return groups != nullptr ? groups->List.IndexOf(AName) : -1;
  }
  const TCurveGroup* Group(int AIndex) const override {
    const TCurveGroups* groups = Groups();
    // A negative or out-of-range index, or no device, yields nullptr instead of an element.
    return groups != nullptr && AIndex >= 0 && AIndex < groups->List.Count() ? &groups->List[AIndex] : nullptr;
  }
  TOutcome New(const QString& AName) override {
    // New and Duplicate pass the existing axes, looked up anew on each call, so a group gets the
    // axes present at that moment.
    return FEngine.Profiles().NewDeviceCurveGroup(FPage.SelectedDevice(), AName, ExistingAxes());
  }
  TOutcome Duplicate(int AIndex, const QString& AName) override {
    return FEngine.Profiles().DuplicateDeviceCurveGroup(FPage.SelectedDevice(), AIndex, AName, ExistingAxes());
  }
  TOutcome Rename(int AIndex, const QString& AName) override {
    return FEngine.Profiles().RenameDeviceCurveGroup(FPage.SelectedDevice(), AIndex, AName);
  }
  void Delete(int AIndex) override { FEngine.Profiles().DeleteDeviceCurveGroup(FPage.SelectedDevice(), AIndex); }

private:
  TCurveGroups* Groups() const {
    TSKWProfile* profile = FEngine.Profiles().Current();
    const int device = FPage.SelectedDevice();
    // SelectedDevice returns -1 when the name is not in the list, so List[device] is only indexed
    // with a position that was found.
    return profile != nullptr && device >= 0 ? &profile->Devices.List[device].CurveGroups : nullptr;
  }
  // The axes of the connected device the page shows; none when it is not connected.
  std::vector<TExistingAxisItem> ExistingAxes() const {
    return FEngine.Joysticks().ExistingAxesOf(FEngine.Joysticks().SelectedDevice());
  }

  TEngine& FEngine;
  const THidPage& FPage;
};

// The object names, action names and dialog texts the curve lists use; the two trailing strings
// are the curves tree's object name and one more action name.
TCurveListsSetup DeviceSetup() {
  return {{.ObjectName = QStringLiteral("lvDeviceCurveGroups"),
           .NewAction = QStringLiteral("actDeviceCurveGroupNew"),
           .RenameAction = QStringLiteral("actDeviceCurveGroupRename"),
           .DuplicateAction = QStringLiteral("actDeviceCurveGroupDuplicate"),
           .DeleteAction = QStringLiteral("actDeviceCurveGroupDelete"),
           .NewCaption = QStringLiteral("New Device Curve Group"),
           .RenameCaption = QStringLiteral("Rename Device Curve Group"),
           .DuplicateCaption = QStringLiteral("Duplicate Device Curve Group"),
           .DeleteCaption = QStringLiteral("Delete Device Curve Group"),
           .NewPrompt = QStringLiteral("Enter a name for the new device curve group."),
           .RenamePrompt = QStringLiteral("Enter a name for the device curve group."),
           .DeleteQuestion = QStringLiteral("Are you sure you want to delete the selected curve group?")},
          QStringLiteral("lvDeviceCurves"),
          QStringLiteral("actInputCurvesEdit")};
}

}  // namespace

THidPage::THidPage(TEngine& AEngine, TActionRegistry& AActions, TCurvePointsClipboard& AClipboard, QWidget* AParent)
    : QWidget(AParent), FEngine(AEngine), FGroups(std::make_unique<TDeviceCurveGroups>(AEngine, *this)) {
  auto* layout = new QVBoxLayout(this);
  cbDevices = new QComboBox(this);
  cbDevices->setObjectName(QStringLiteral("cbDevices"));
  auto* deviceRow = new QHBoxLayout;
  deviceRow->addWidget(cbDevices, 1);
  // The "Reconnect All" button is built from the registered action, which is wired to ReconnectAll
  // here.
  QPushButton* reconnect = NewButton(this, AActions.Wire(QStringLiteral("actInputReconnectAll"), this, &THidPage::ReconnectAll),
                                     QStringLiteral("Reconnect All"));
  reconnect->setObjectName(QStringLiteral("btnReconnectAll"));
  deviceRow->addWidget(reconnect);
  layout->addLayout(deviceRow);
  AActions.Wire(QStringLiteral("actInputAdd"), this, &THidPage::AddDevice);
  AActions.Wire(QStringLiteral("actInputDelete"), this, &THidPage::DeleteDevice);
  AActions.Wire(QStringLiteral("actInputEdit"), this, &THidPage::EditDevice);
  // The three device actions are offered in a pop-up that opens on a right click on the combo box.
  pumDevices = new QMenu(this);
  for (const char* name : {"actInputAdd", "actInputDelete", "actInputEdit"})
    pumDevices->addAction(AActions.Action(QLatin1String(name)));
  cbDevices->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cbDevices, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumDevices->popup(cbDevices->mapToGlobal(APos)); });
  // The curve address reads the combo box's text at the moment it is built, so it always names the
  // device selected then, not the one selected at construction.
  FLists = new TCurveLists(AEngine, AActions, *FGroups, AClipboard, DeviceSetup(),
                           [this](const QString& AGroup, const QString& AAxis) {
                             return TCurveAddress{TCurveType::ctDevice, cbDevices->currentText(), AGroup, AAxis};
                           },
                           this);
  layout->addWidget(FLists, 1);
  axDevice = NewInputAxisDisplay(this, layout, QStringLiteral("Joystick Axes"), QStringLiteral("gbHidAxes"), QStringLiteral("axDevice"));

  // Connected only after FLists and axDevice exist, because SelectDevice uses both.
  connect(cbDevices, &QComboBox::currentIndexChanged, this, &THidPage::SelectDevice);
  connect(FLists, &TCurveLists::GroupSelected, this, [this](int AIndex) {
    // A group selection is passed to the engine only while a device is selected.
    if (SelectedDevice() >= 0) FEngine.SelectDeviceCurveGroup(SelectedDevice(), AIndex);
  });
  // A new listing of the groups is reported as a selection change, so the enabling rules look
  // again.
  connect(FLists->Groups(), &TCurveGroupList::Listed, this, &THidPage::SelectionChanged);
  new TWhileShownTimer(FEngine, this, TEngine::IndicatorRefreshInterval, [this] { RefreshDisplay(); });
  // Shows the "Add a device..." state at once, before any device is listed.
  RefreshDisplay();
}

THidPage::~THidPage() = default;

TCurveGroupList* THidPage::CurveGroups() const { return FLists->Groups(); }

QTreeWidget* THidPage::Curves() const { return FLists->Curves(); }

int THidPage::SelectedDevice() const {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  // Returns -1 with no profile, with an empty combo box, or when the shown name is no longer in
  // the profile's list.
  if (profile == nullptr || cbDevices->currentIndex() < 0) return -1;
  return profile->Devices.List.IndexOf(cbDevices->currentText());
}

void THidPage::FillActionInputs(TActionInputs& AInputs) const {
  AInputs.DeviceCount = cbDevices->count();
  // With no device selected the group count is 0, even if the group list still shows items.
  AInputs.DeviceCurveGroupCount = SelectedDevice() >= 0 ? FLists->Groups()->topLevelItemCount() : 0;
}

QString THidPage::CurrentGroupName() const {
  const int device = SelectedDevice();
  if (device < 0) return QString();
  // Current() cannot be null here, because SelectedDevice returned a position only with a profile.
  const TCurveGroups& groups = FEngine.Profiles().Current()->Devices.List[device].CurveGroups;
  // An out-of-range CurrentIndex, such as -1, gives an empty name.
  return groups.CurrentIndex >= 0 && groups.CurrentIndex < groups.List.Count() ? groups.List.Key(groups.CurrentIndex)
                                                                               : QString();
}

void THidPage::ShowProfile() { ShowDevices(cbDevices->currentText()); }

void THidPage::ShowDevices(const QString& AProduct) {
  {
    // The blocker keeps clear, addItem and setCurrentIndex from each firing currentIndexChanged;
    // SelectDevice then runs exactly once, after the blocker's scope ends.
    const QSignalBlocker block(cbDevices);
    cbDevices->clear();
    if (const TSKWProfile* profile = FEngine.Profiles().Current())
      for (int i = 0; i < profile->Devices.List.Count(); ++i) cbDevices->addItem(profile->Devices.List[i].Name);
    // The match ignores case, and a name that is not found (-1) becomes 0: with devices "A" and
    // "B", "b" selects index 1 and "C" selects "A". On an empty combo box the index stays -1.
    cbDevices->setCurrentIndex(qMax(0, cbDevices->findText(AProduct, Qt::MatchFixedString)));
  }
  SelectDevice();
}

void THidPage::AddDevice() {
  TfrmSelectDevice dialog(window(), [this](bool AFilter) { return FEngine.ListDeviceCandidates(AFilter); });
  if (dialog.exec() != QDialog::Accepted) return;
  // A negative result leaves the list as it is.
  if (FEngine.AddDevice(dialog.Product()) < 0) return;  // in the profile already
  ShowDevices(dialog.Product());
}

void THidPage::DeleteDevice() {
  const int device = SelectedDevice();
  if (device < 0 ||
      !bwkTDialogSimpleMessage::Ask(window(), QStringLiteral("Delete Device"),
                                    QStringLiteral("Are you sure you want to delete this device?"), cbDevices->currentText()))
    return;
  FEngine.DeleteDevice(device);
  ShowDevices(QString());  // the first one left, or none
}

void THidPage::EditDevice() {
  const int device = SelectedDevice();
  if (device < 0) return;
  const TInputDevice& entry = FEngine.Profiles().Current()->Devices.List[device];
  TfrmDeviceEdit dialog(window(), entry.Name, entry.ShowAxisValues, entry.Smoothing, entry.SmoothingDepth);
  if (dialog.exec() != QDialog::Accepted) return;
  FEngine.EditDevice(device, dialog.ShowAxisValues(), dialog.Smoothing(), dialog.Depth());
  // Only the display changes, because the edited values are read by RefreshDisplay.
  RefreshDisplay();
}

void THidPage::ReconnectAll() {
  FEngine.ReconnectAll();
  // Reconnecting can change which devices are connected, so the list is rebuilt, keeping the shown
  // device when it is still there.
  ShowDevices(cbDevices->currentText());
}

void THidPage::SelectDevice() {
  // The engine is told first, so the group refresh and the display below read the new device.
  FEngine.SetSelectedDevice(cbDevices->currentText());
  FLists->Groups()->Refresh(CurrentGroupName());
  RefreshDisplay();
  emit SelectionChanged();
}

void THidPage::FollowSelectedGroup() { FLists->Follow(CurrentGroupName()); }

void THidPage::RefreshDisplay() {
  const int device = SelectedDevice();
  // Three states: no device, a listed but disconnected device, and a live device.
  if (device < 0) {
    axDevice->SetEmpty(true, QStringLiteral("Add a device..."));
    return;
  }
  if (FEngine.Joysticks().FindMotion(cbDevices->currentText()) == nullptr) {
    axDevice->SetEmpty(true, QStringLiteral("Not connected..."));
    return;
  }
  axDevice->SetEmpty(false);
  // Current() is not null here, because device >= 0 was only possible with a profile.
  axDevice->SetShowVal(FEngine.Profiles().Current()->Devices.List[device].ShowAxisValues);
  axDevice->UpdateValues(FEngine.DeviceAxisGroup());
}
