#include "ui/JoystickOutputPage.h"

#include <QGroupBox>
#include <QVBoxLayout>

TJoystickOutputPage::TJoystickOutputPage(QWidget* AParent) : QWidget(AParent) {
  auto* layout = new QVBoxLayout(this);
  auto* sent = new QGroupBox(QStringLiteral("Sent to Joystick Driver"), this);
  sent->setObjectName(QStringLiteral("gbOutputAxes"));
  layout->addWidget(sent);
}
