/*
 * Holds the virtual joystick device. Enumerate checks out a joystick, a later match replacing an
 * earlier one, and arms a timer that logs a missing driver if none is held when it fires. Button
 * and hat changes update FCurrentJoyState and resend the whole state, with axes taken from
 * FOnMerge, while SendJoyAxes sends axes alone. Read-backs arrive through the callbacks given at
 * check-out and go to FOnShowState; CheckIn stops the timer and drops the device.
 */
#include "drivers/JoystickLink.h"

#include "drivers/JoyReport.h"

TJoystickLink::TJoystickLink(IHidDevices* AHid, ITimerFactory& ATimers, TLogFn ALog,
                             std::function<bool()> AShuttingDown)
    : FHid(AHid), FLog(std::move(ALog)), FShuttingDown(std::move(AShuttingDown)) {
  trmHidEnum = ATimers.CreateTimer(true, [this] { trmHidEnumTimer(); });
  // Default merge: all nine axes centred, so button and hat reports carry centred axes until
  // FOnMerge is replaced.
  FOnMerge = [] {
    std::array<std::uint16_t, 9> centred;
    centred.fill(TDriverDataJoy::AxisCentre);
    return centred;
  };
}

TJoystickLink::~TJoystickLink() = default;

void TJoystickLink::Enumerate() {
  if (FHid != nullptr) {
    const THidEnumeration found = FHid->Enumerate();
    // Only create errors of the joystick product are logged.
    for (const THidCreateError& error : found.CreateErrors) {
      if (error.Description != HidProductJoystick) continue;
      FLog(TLogType::ltHID, QStringLiteral("** HidCtlJoyDeviceCreateError: %1: %2: %3")
                                .arg(error.Description, error.ClassDescription, error.Path));
    }
    for (const THidDeviceInfo& info : found.Devices)
      if (!HidCtlJoyEnumerate(info)) break;
  }
  // Armed even without an HID layer, so a missing joystick is still reported after HidEnumDelay.
  trmHidEnum->Start(HidEnumDelay);
}

bool TJoystickLink::HidCtlJoyEnumerate(const THidDeviceInfo& AInfo) {
  if (FShuttingDown()) return false;
  if (AInfo.Product != HidProductJoystick) return true;
  // A later match replaces an earlier one: the device held so far goes back first.
  FCurrentDeviceJoy.reset();
  TResult<std::unique_ptr<IHidDevice>> device = FHid->CheckOut(
      AInfo.Path, [this](std::uint8_t AReportId, const QByteArray& AData) { HidCtlJoyDeviceData(AReportId, AData); },
      [this](int ACode, const QString& AMessage) { HidCtlJoyDeviceDataError(ACode, AMessage); });
  if (!device) {
    FLog(TLogType::ltHID, QStringLiteral("** HidCtlJoyDeviceCreateError: %1: %2").arg(AInfo.Product, device.Error().Message));
    // Returning true lets enumeration go on to later entries.
    return true;
  }
  FLog(TLogType::ltHID, QStringLiteral("Found Brindlewerk Virtual Joystick driver."));
  FCurrentDeviceJoy = std::move(device.Value());
  // A newly checked-out device gets its own read-error line.
  FReadFailed = false;
  ResetHIDJoy();
  return true;
}

void TJoystickLink::trmHidEnumTimer() {
  // Stopped first so the check runs once per arming.
  trmHidEnum->Stop();
  if (FCurrentDeviceJoy != nullptr) return;
  FLog(TLogType::ltHID, QStringLiteral("**Cannot find the Brindlewerk Virtual Joystick driver."));
  FLog(TLogType::ltHID,
       QStringLiteral("**Check that /dev/uinput exists and that the udev rule from the README is installed."));
}

void TJoystickLink::Send(const QByteArray& AReport) {
  // A failed set-feature call is not retried: the next change sends the whole state again.
  (void)FCurrentDeviceJoy->SetFeature(AReport);
}

void TJoystickLink::ResetHIDJoy() {
  if (FCurrentDeviceJoy == nullptr) return;
  Send(JoyResetReport());
  FLog(TLogType::ltHID, QStringLiteral("Joystick driver reset."));
}

void TJoystickLink::SendJoyState() {
  if (FCurrentDeviceJoy == nullptr) return;
  // Buttons and hat come from FCurrentJoyState and the axes from FOnMerge on every send; the
  // stored state's own axes are never sent.
  TDriverDataJoy state = FCurrentJoyState;
  state.Axes = FOnMerge();
  Send(BuildJoyReport(TJoyCommand::jcSetState, state));
}

void TJoystickLink::SetJoyButton(int AButton, bool APressed) {
  // The state changes even when no device is held; SendJoyState then sends nothing.
  FCurrentJoyState.SetButton(AButton, APressed);
  SendJoyState();
}

void TJoystickLink::SetJoyHat(int AHat, bool APressed) {
  // Up does not ask which direction was down: any release centres the hat.
  FCurrentJoyState.Hat = APressed ? static_cast<std::uint8_t>(AHat) : TDriverDataJoy::HatCentred;
  SendJoyState();
}

void TJoystickLink::SendJoyAxes(const std::array<std::uint16_t, 9>& AAxes) {
  if (FCurrentDeviceJoy == nullptr) return;
  // A fresh state, so the buttons and hat are the defaults; FCurrentJoyState is neither read nor
  // changed.
  TDriverDataJoy state;
  state.Axes = AAxes;
  Send(BuildJoyReport(TJoyCommand::jcSetState, state));
}

void TJoystickLink::CheckIn() {
  // Stopping the timer keeps the missing-driver lines from appearing after release.
  trmHidEnum->Stop();
  FCurrentDeviceJoy.reset();
}

void TJoystickLink::HidCtlJoyDeviceData(std::uint8_t AReportId, const QByteArray& AData) {
  (void)AReportId;
  if (FShuttingDown() || FCurrentDeviceJoy == nullptr) return;
  TDriverDataJoy state;
  // Data that does not unpack is dropped without a log line.
  if (!TDriverDataJoy::Unpack(AData, state)) return;
  if (FOnShowState) FOnShowState(state);
}

void TJoystickLink::HidCtlJoyDeviceDataError(int ACode, const QString& AMessage) {
  (void)ACode;
  // A device that cannot be read fails the same way on every read: one line says it.
  if (FShuttingDown() || FReadFailed) return;
  // Cleared again when HidCtlJoyEnumerate checks out a device.
  FReadFailed = true;
  FLog(TLogType::ltHID, QStringLiteral("** HidCtlJoyDeviceDataError: ") + AMessage);
}

void ShowDriverJoyState(const TDriverDataJoy& AState, TDeviceAxisGroup& AOutputAxisGroup) {
  static constexpr TAxisID Order[] = {TAxisID::aidTx, TAxisID::aidTy,     TAxisID::aidTz,
                                      TAxisID::aidRx, TAxisID::aidRy,     TAxisID::aidRz,
                                      TAxisID::aidSlider, TAxisID::aidDial, TAxisID::aidWheel};
  for (std::size_t i = 0; i < AState.Axes.size(); ++i) {
    TAxisVals* axis = AOutputAxisGroup.Axis(Order[i]);
    // Raw value minus the centre, so a centred axis shows 0; Curved gets the same value, as no
    // curve is applied to the output.
    axis->Val = int(AState.Axes[i]) - TDriverDataJoy::AxisCentre;
    axis->Curved = axis->Val;
  }
  AOutputAxisGroup.Buttons = PressedButtonsText(AState);
  AOutputAxisGroup.Hat = HatText(AState);
}
