#pragma once

#include <QWidget>

// Output > "Joystick": what is sent to the joystick driver.
class TJoystickOutputPage final : public QWidget {
  Q_OBJECT
public:
  explicit TJoystickOutputPage(QWidget* AParent);
};
