#pragma once

#include <QWidget>

// Output > "Keyboard": the keyboard driver's activity.
class TKeyboardOutputPage final : public QWidget {
  Q_OBJECT
public:
  explicit TKeyboardOutputPage(QWidget* AParent);
};
