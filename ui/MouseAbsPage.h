#pragma once

#include <QWidget>

// Output > "Mouse Abs": the absolute mouse driver's activity.
class TMouseAbsPage final : public QWidget {
  Q_OBJECT
public:
  explicit TMouseAbsPage(QWidget* AParent);
};
