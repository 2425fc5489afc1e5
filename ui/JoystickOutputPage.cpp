#include "ui/JoystickOutputPage.h"

#include "app/Engine.h"
#include "core/AxisCommon.h"
#include "ui/AxisDisplay.h"
#include "ui/DriverParts.h"

#include <QGroupBox>
#include <QMenu>
#include <QVBoxLayout>

TJoystickOutputPage::TJoystickOutputPage(TEngine& AEngine, QWidget* AParent) : QWidget(AParent), FEngine(AEngine) {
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
  axOutput->SetButtonsFolded(true);
  // Opening one row folds the other, so at most one of them is taken open.
  if (!settings.OutputButtonsFolded) axOutput->SetButtonsFolded(false);
  else if (!settings.OutputHatFolded) axOutput->SetHatFolded(false);
  connect(axOutput, &bwkTsAxis32::FoldChanged, this, [this](bool AButtonsFolded, bool AHatFolded) {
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

  tmrRefresh = new TWhileShownTimer(FEngine, this, RefreshInterval, [this] {
    // Nobody sees a minimised window: skip the work of drawing it.
    if (!window()->isMinimized()) Refresh();
  });
  Refresh();
}

void TJoystickOutputPage::Refresh() {
  const TDeviceAxisGroup& group = FEngine.OutputAxisGroup();
  bwkTsAxis32::TGauges axes;
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    axes[i] = *group.Axis(static_cast<TAxisID>(i));
    axes[i].Min = AxisMin;
    axes[i].Max = AxisMax;
  }
  axOutput->SetShowVal(FEngine.Settings().HIDShowAxisValues);
  axOutput->UpdateValues(axes, group.Buttons, group.Hat);
}
