#include "ui/HidPage.h"

#include "ui/PanelParts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

THidPage::THidPage(QWidget* AParent) : QWidget(AParent) {
  auto* layout = new QVBoxLayout(this);
  auto* deviceBox = new QComboBox(this);
  deviceBox->setObjectName(QStringLiteral("cbDevices"));
  layout->addWidget(deviceBox);
  auto* lists = new QHBoxLayout;
  lists->addWidget(NewList(this, QStringLiteral("lvDeviceCurveGroups"), {QStringLiteral("Curve Groups")}));
  lists->addWidget(NewList(this, QStringLiteral("lvDeviceCurves"), {QStringLiteral("Curves")}));
  layout->addLayout(lists, 1);
  auto* axes = new QGroupBox(QStringLiteral("Joystick Axes"), this);
  axes->setObjectName(QStringLiteral("gbHidAxes"));
  axes->setMinimumHeight(140);
  layout->addWidget(axes, 1);
}
