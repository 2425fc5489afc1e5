#pragma once

#include <QWidget>

#include <array>
#include <chrono>

class QLabel;
class QMenu;
class QProgressBar;
class TEngine;
class TWhileShownTimer;

// Output > "Joystick": what the virtual joystick reports back about itself,
// its nine axes, the held buttons and the hat, refreshed while the page is
// shown. Its pop-up resets the joystick driver.
class TJoystickOutputPage final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds RefreshInterval{100};

  TJoystickOutputPage(TEngine& AEngine, QWidget* AParent);
  // Shows the read-back now, numbers on the axes as the settings want them.
  void Refresh();
  QMenu* PopupMenu() const { return pumOutputJoystick; }

private:
  TEngine& FEngine;
  std::array<QProgressBar*, 9> FAxes{};
  QLabel* lblButtons = nullptr;
  QLabel* lblHat = nullptr;
  QMenu* pumOutputJoystick = nullptr;
  TWhileShownTimer* tmrRefresh = nullptr;
};
