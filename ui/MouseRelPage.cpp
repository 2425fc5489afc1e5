#include "ui/MouseRelPage.h"

#include "ui/PanelParts.h"

TMouseRelPage::TMouseRelPage(QWidget* AParent) : QWidget(AParent) {
  FillListPage(this, QStringLiteral("lvMouseRelLog"), {QStringLiteral("Activity")});
}
