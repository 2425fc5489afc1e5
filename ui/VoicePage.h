#pragma once

#include <QWidget>

// Input > "Voice": the level meter and the voice commands.
class TVoicePage final : public QWidget {
  Q_OBJECT
public:
  explicit TVoicePage(QWidget* AParent);
};
