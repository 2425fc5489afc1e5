#include "ui/MouseAbsPage.h"

#include "ui/PanelParts.h"

TMouseAbsPage::TMouseAbsPage(QWidget* AParent) : QWidget(AParent) {
  FillListPage(this, QStringLiteral("lvMouseAbsLog"), {QStringLiteral("Activity")});
}
