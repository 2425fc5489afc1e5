#pragma once

#include <QWidget>

// Input > "HID": the device box, the device's curve groups and curves, and the joystick axes.
class THidPage final : public QWidget {
  Q_OBJECT
public:
  explicit THidPage(QWidget* AParent);
};
