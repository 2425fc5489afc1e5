#pragma once

#include <QWidget>

// Output > "Mouse Rel": the relative mouse driver's activity.
class TMouseRelPage final : public QWidget {
  Q_OBJECT
public:
  explicit TMouseRelPage(QWidget* AParent);
};
