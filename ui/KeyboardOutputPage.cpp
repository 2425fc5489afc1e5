#include "ui/KeyboardOutputPage.h"

#include "ui/PanelParts.h"

TKeyboardOutputPage::TKeyboardOutputPage(QWidget* AParent) : QWidget(AParent) {
  FillListPage(this, QStringLiteral("lvKeyboardLog"), {QStringLiteral("Activity")});
}
