#pragma once

#include "core/AxisCommon.h"
#include "core/Log.h"
#include "platform/Hid.h"
#include "platform/Timers.h"
#include "platform/VirtualReports.h"

#include <array>
#include <functional>
#include <memory>

// The link to the virtual joystick: finds the device at start-up, keeps the
// hat and buttons that scripts and triggers command, sends the whole state
// as one feature report whenever anything changes, and takes the device's
// own input reports back for the Output/Joystick page. Main thread only.
class TJoystickLink {
public:
  using TLogFn = std::function<void(TLogType, const QString&)>;
  // The nine axis words the output mapping computes from its sources now.
  using TMergeFn = std::function<std::array<std::uint16_t, 9>()>;
  // What the device reports back, after the link has taken it.
  using TShowFn = std::function<void(const TDriverDataJoy&)>;
  // How long after start-up a missing device is reported.
  static constexpr std::chrono::milliseconds HidEnumDelay{5000};

  TJoystickLink(IHidDevices* AHid, ITimerFactory& ATimers, TLogFn ALog, std::function<bool()> AShuttingDown);
  ~TJoystickLink();

  // Start-up: runs HidCtlJoyEnumerate over every device offered; then arms
  // the watchdog trmHidEnum.
  void Enumerate();
  // One device of the enumeration; false stops it.
  bool HidCtlJoyEnumerate(const THidDeviceInfo& AInfo);
  void trmHidEnumTimer();
  bool Found() const { return FCurrentDeviceJoy != nullptr; }

  void ResetHIDJoy();
  void SendJoyState();
  void SetJoyButton(int AButton, bool APressed);
  void SetJoyHat(int AHat, bool APressed);
  // One report with these axes, the hat centred and no button held; the
  // commanded hat and buttons stay as they are for the next state report.
  void SendJoyAxes(const std::array<std::uint16_t, 9>& AAxes);
  // Shutdown, after the reset: the device goes back; every operation does nothing afterwards.
  void CheckIn();

  const TDriverDataJoy& CurrentJoyState() const { return FCurrentJoyState; }
  TMergeFn FOnMerge;
  TShowFn FOnShowState;

private:
  void HidCtlJoyDeviceData(std::uint8_t AReportId, const QByteArray& AData);
  void HidCtlJoyDeviceDataError(int ACode, const QString& AMessage);
  void Send(const QByteArray& AReport);

  IHidDevices* FHid;
  TLogFn FLog;
  std::function<bool()> FShuttingDown;
  std::unique_ptr<IHidDevice> FCurrentDeviceJoy;
  std::unique_ptr<ITimer> trmHidEnum;
  TDriverDataJoy FCurrentJoyState;
  bool FReadFailed = false;
};

// Shows a read-back in the output group: each axis word less 16383 as value
// and curved value, the pressed buttons as "B001+B017", the hat as
// "H000".."H315" (empty when centred).
void ShowDriverJoyState(const TDriverDataJoy& AState, TDeviceAxisGroup& AOutputAxisGroup);
