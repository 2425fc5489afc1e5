#pragma once

#include <QWidget>

#include <chrono>

class QMenu;
class TEngine;
class TWhileShownTimer;
class bwkTsAxis32;

// Output > "Joystick": what the virtual joystick reports back about itself,
// its nine axes, the held buttons and the hat, drawn by the output display
// and refreshed while the page is shown and the window is not minimised. Its
// pop-up resets the joystick driver.
class TJoystickOutputPage final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds RefreshInterval{10};
  // The read-back is centred on 0: the driver's 0..32767 less 16383.
  static constexpr int AxisMin = -16384, AxisMax = 16384;

  TJoystickOutputPage(TEngine& AEngine, QWidget* AParent);
  // Shows the read-back now, numbers on the axes as the settings want them.
  // The display repaints only when something it draws changed.
  void Refresh();
  QMenu* PopupMenu() const { return pumOutputJoystick; }
  bwkTsAxis32* Display() const { return axOutput; }

private:
  TEngine& FEngine;
  bwkTsAxis32* axOutput = nullptr;
  QMenu* pumOutputJoystick = nullptr;
  TWhileShownTimer* tmrRefresh = nullptr;
};
