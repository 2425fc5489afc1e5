/*
 * Builds the joystick output page: a group box with an interactive axis display whose button and
 * hat rows can fold, and a pop-up that resets the joystick driver. A timer calls Refresh while the
 * page is shown, copying the engine's output axis group into the display. The button and hat
 * titles are set separately by RetitleItems, at construction and whenever the profile observer
 * reports a changed output axis group. The constructor registers the page as a profile observer
 * and installs the voice callback, and the destructor removes both. Source edits and bindings go
 * through FEdits using Selection, which takes the clicked item's current title.
 */
#include "ui/JoystickOutputPage.h"

#include "app/ActionRules.h"
#include "app/Engine.h"
#include "core/AxisCommon.h"
#include "core/ScriptCommand.h"
#include "ui/AxisDisplay.h"
#include "ui/DriverParts.h"
#include "ui/PanelParts.h"
#include "ui/SelectAxis.h"
#include "ui/SelectButtons.h"
#include "ui/SimpleMessage.h"

#include <QGroupBox>
#include <QMenu>
#include <QVBoxLayout>

TJoystickOutputPage::TJoystickOutputPage(TEngine& AEngine, QWidget* AParent)
    : QWidget(AParent), FEdits(AEngine), FEngine(AEngine) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* sent = new QGroupBox(QStringLiteral("Sent to Joystick Driver"), this);
  sent->setObjectName(QStringLiteral("gbOutputAxes"));
  auto* sentLayout = new QVBoxLayout(sent);

  const bwkTSettings& settings = FEngine.Settings();
  axOutput = new bwkTsAxis32(sent);
  axOutput->setObjectName(QStringLiteral("axOutput"));
  axOutput->SetInteractive(true);
  axOutput->SetShowCurve(false);
  axOutput->SetButtonsFoldable(true);
  axOutput->SetHatFoldable(true);
  axOutput->SetHatFolded(true);
  // Both rows start folded, and then at most one is opened from the settings; the buttons take
  // precedence if both were saved open.
  axOutput->SetButtonsFolded(true);
  // Opening one row folds the other, so at most one of them is taken open.
  if (!settings.OutputButtonsFolded) axOutput->SetButtonsFolded(false);
  else if (!settings.OutputHatFolded) axOutput->SetHatFolded(false);
  connect(axOutput, &bwkTsAxis32::FoldChanged, this, [this](bool AButtonsFolded, bool AHatFolded) {
    // The fold state is written to the settings on every change, so it is restored the next time
    // the page is built.
    FEngine.Settings().OutputButtonsFolded = AButtonsFolded;
    FEngine.Settings().OutputHatFolded = AHatFolded;
  });
  // The display asks for the height of its rows and scrolls once they outgrow the page.
  axOutput->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  sentLayout->addWidget(axOutput);
  layout->addWidget(sent);
  layout->addStretch();

  pumOutputJoystick = new QMenu(this);
  pumOutputJoystick->setObjectName(QStringLiteral("pumOutputJoystick"));
  connect(pumOutputJoystick->addAction(QStringLiteral("Reset Driver")), &QAction::triggered, this,
          [this] { FEngine.DriverLinks().Joystick().ResetHIDJoy(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumOutputJoystick->popup(mapToGlobal(APos)); });
  axOutput->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(axOutput, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumOutputJoystick->popup(axOutput->mapToGlobal(APos)); });

  connect(axOutput, &bwkTsAxis32::Clicked, this, &TJoystickOutputPage::SelectionChanged);
  connect(axOutput, &bwkTsAxis32::DoubleClicked, this, [this] {
    emit SelectionChanged();
    EditSource();
  });
  FEngine.AddProfileObserver(*this);
  // A spoken binding phrase binds what is selected here.
  FEngine.VoiceCommands().FSelectedOutputItem = [this] { return std::optional<TAxisVals>(Selection()); };
  RetitleItems();

  tmrRefresh = new TWhileShownTimer(FEngine, this, RefreshInterval, [this] { Refresh(); });
  Refresh();
}

void TJoystickOutputPage::Refresh() {
  const TDeviceAxisGroup& group = FEngine.OutputAxisGroup();
  bwkTsAxis32::TGauges axes;
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    // Dereferenced without a check, so Axis must return an entry for every index below AxisCount.
    // The limits are then replaced by the centred read-back range rather than the group's own.
    axes[i] = *group.Axis(static_cast<TAxisID>(i));
    axes[i].Min = AxisMin;
    axes[i].Max = AxisMax;
  }
  axOutput->SetShowVal(FEngine.Settings().HIDShowAxisValues);
  axOutput->UpdateValues(axes, group.Buttons, group.Hat);
}

TJoystickOutputPage::~TJoystickOutputPage() {
  FEngine.VoiceCommands().FSelectedOutputItem = nullptr;
  FEngine.RemoveProfileObserver(*this);
}

void TJoystickOutputPage::RetitleItems() {
  const TDeviceAxisGroup& group = FEngine.OutputAxisGroup();
  const TSKWProfile* profile = FEngine.Profiles().Current();
  // Every item's macros in one pass: a large profile has 136 items to title.
  std::optional<TOutputUsers> users;
  // With no profile, no macro users are looked up and a null pointer is passed on.
  if (profile != nullptr) users = profile->MacrosUsingOutputs();
  const TOutputUsers* used = users ? &*users : nullptr;
  for (int k = 0; k < TDeviceAxisGroup::ButtonCount; ++k) {
    const TAxisVals& button = group.ButtonList()[k];
    axOutput->SetItem(false, k, OutputItemTitle(button, used), button.Enabled);
  }
  for (int h = 0; h < TDeviceAxisGroup::HatCount; ++h) {
    const TAxisVals& hat = group.HatList()[h];
    axOutput->SetItem(true, h, OutputItemTitle(hat, used), hat.Enabled);
  }
}

TAxisVals TJoystickOutputPage::Selection() const {
  TAxisVals item = axOutput->Selected();
  // The selection is a copy taken at the click: the titles may have changed since.
  if (item.ID == TAxisID::aidButton && item.ButtonNum >= 0 && item.ButtonNum < int(axOutput->ButtonItems().size()))
    item.Title = axOutput->ButtonItems()[item.ButtonNum].Title;
  else if (item.ID == TAxisID::aidHat && item.HatNum >= 0 && item.HatNum < int(axOutput->HatItems().size()))
    item.Title = axOutput->HatItems()[item.HatNum].Title;
  else if (const TAxisVals* axis = FEngine.OutputAxisGroup().Axis(item.ID))
    item.Title = axis->Title;
  return item;
}

void TJoystickOutputPage::FillActionInputs(TActionInputs& AInputs) const {
  const TAxisVals item = Selection();
  AInputs.OutputSelection = item.ID;
  AInputs.OutputTitle = item.Title;
}

void TJoystickOutputPage::EditSource() {
  const TAxisVals item = Selection();
  // Nothing happens with no selection or for an item whose title names macros.
  if (item.ID == TAxisID::aidNone || item.Title.contains(QStringLiteral("Macros:"))) return;
  if (item.ID == TAxisID::aidButton || item.ID == TAxisID::aidHat) {
    const bool hat = item.ID == TAxisID::aidHat;
    // A local copy of the group: entry points into this copy, which lives until the function
    // returns.
    TDeviceAxisGroup group = FEngine.OutputAxisGroup();
    const TAxisVals* entry = OutputEntryOf(group, item);
    if (entry == nullptr) return;
    TfrmSelectButtons dialog(this, hat ? TButtonSelectType::stHat : TButtonSelectType::stButton, &FEngine.Dispatch());
    dialog.setWindowTitle(hat ? QStringLiteral("Select Source Device and Button for Hat ") + HatPositionName(item.HatNum)
                              : QStringLiteral("Select Source Device and Button for Button B%1").arg(item.ButtonNum + 1, 3, 10, QLatin1Char('0')));
    dialog.Add(entry->SourceKey);
    if (dialog.exec() != QDialog::Accepted) return;
    // "Clear" in the dialog passes nullopt, which removes the source; otherwise the captured
    // button becomes the source.
    FEdits.SetButtonSource(item, dialog.Clear() ? std::nullopt : std::optional<QString>(dialog.Button()));
    return;
  }
  const QString title = item.Title.isEmpty() ? AxisName(item.ID) : item.Title;
  // The 3D mouse's axes first, then those of every connected joystick.
  std::vector<TExistingAxisItem> joystickAxes;
  FEngine.Joysticks().CalcExistingAxisList(joystickAxes);
  TfrmSelectAxis dialog(this, QStringLiteral("Select Source Device and Axis for ") + title, ExistingAxisList(joystickAxes));
  if (dialog.exec() != QDialog::Accepted) return;
  // A null pointer removes the axis source; otherwise the selected axis becomes the source.
  FEdits.SetAxisSource(item.ID, dialog.Clear() ? nullptr : dialog.Selected());
}

void TJoystickOutputPage::ClearSource() { FEdits.ClearSource(Selection()); }

void TJoystickOutputPage::ClearAllSources() {
  if (!bwkTDialogSimpleMessage::Ask(this, QStringLiteral("Clear All Sources"),
                                    QStringLiteral("Are you sure you want clear Sources for all Axis, Hat and Buttons?"),
                                    QString()))
    return;
  FEdits.ClearAllSources();
}

// Whatever the binding reports is shown to the user.
void TJoystickOutputPage::Bind(std::optional<TBindSide> ASide) { ShowOutcome(this, FEdits.Bind(Selection(), ASide)); }
