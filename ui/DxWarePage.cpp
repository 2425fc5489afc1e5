#include "ui/DxWarePage.h"

#include "ui/PanelParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

TDxWarePage::TDxWarePage(QWidget* AParent) : QWidget(AParent) {
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  lvDxCurveGroups = NewList(this, QStringLiteral("lvDxCurveGroups"), {QStringLiteral("Curve Groups")});
  lvDxCurves = NewList(this, QStringLiteral("lvDxCurves"), {QStringLiteral("Curves")});
  lists->addWidget(lvDxCurveGroups);
  lists->addWidget(lvDxCurves);
  layout->addLayout(lists, 1);
  auto* axes = new QGroupBox(QStringLiteral("3DxWare Axes"), this);
  axes->setObjectName(QStringLiteral("gbDxAxes"));
  axes->setMinimumHeight(140);
  layout->addWidget(axes, 1);
}
