#include "ui/JoystickOutputPage.h"

#include "app/Engine.h"
#include "core/AxisCommon.h"
#include "ui/DriverParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

TJoystickOutputPage::TJoystickOutputPage(TEngine& AEngine, QWidget* AParent) : QWidget(AParent), FEngine(AEngine) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* sent = new QGroupBox(QStringLiteral("Sent to Joystick Driver"), this);
  sent->setObjectName(QStringLiteral("gbOutputAxes"));
  auto* grid = new QGridLayout(sent);
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    const QString name = AxisName(static_cast<TAxisID>(i));
    auto* bar = new QProgressBar(sent);
    bar->setObjectName(QStringLiteral("pbAxis") + name);
    // The read-back is centred on 0: the driver's 0..32767 less 16383.
    bar->setRange(-16384, 16384);
    bar->setValue(0);
    bar->setFormat(QStringLiteral("%v"));
    grid->addWidget(new QLabel(name, sent), i, 0);
    grid->addWidget(bar, i, 1);
    FAxes[i] = bar;
  }
  lblButtons = new QLabel(sent);
  lblButtons->setObjectName(QStringLiteral("lblButtons"));
  lblButtons->setWordWrap(true);
  lblHat = new QLabel(sent);
  lblHat->setObjectName(QStringLiteral("lblHat"));
  grid->addWidget(new QLabel(QStringLiteral("Buttons"), sent), TDeviceAxisGroup::AxisCount, 0);
  grid->addWidget(lblButtons, TDeviceAxisGroup::AxisCount, 1);
  grid->addWidget(new QLabel(QStringLiteral("Hat"), sent), TDeviceAxisGroup::AxisCount + 1, 0);
  grid->addWidget(lblHat, TDeviceAxisGroup::AxisCount + 1, 1);
  grid->setColumnStretch(1, 1);
  layout->addWidget(sent);
  layout->addStretch();

  pumOutputJoystick = new QMenu(this);
  pumOutputJoystick->setObjectName(QStringLiteral("pumOutputJoystick"));
  connect(pumOutputJoystick->addAction(QStringLiteral("Reset Driver")), &QAction::triggered, this,
          [this] { FEngine.DriverLinks().Joystick().ResetHIDJoy(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumOutputJoystick->popup(mapToGlobal(APos)); });

  tmrRefresh = new TWhileShownTimer(FEngine, this, RefreshInterval, [this] { Refresh(); });
  Refresh();
}

void TJoystickOutputPage::Refresh() {
  const TDeviceAxisGroup& group = FEngine.OutputAxisGroup();
  const bool values = FEngine.Settings().HIDShowAxisValues;
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    const TAxisVals* axis = group.Axis(static_cast<TAxisID>(i));
    FAxes[i]->setValue(axis != nullptr ? axis->Val : 0);
    FAxes[i]->setTextVisible(values);
  }
  lblButtons->setText(group.Buttons);
  lblHat->setText(group.Hat);
}
