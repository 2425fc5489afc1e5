#include "drivers/DriverLinks.h"

#include "core/MouseScale.h"
#include "platform/Desktop.h"

TDriverLinks::TDriverLinks(IHidDevices* AHid, ITimerFactory& ATimers, IDesktop* ADesktop, TLogFn ALog,
                           std::function<bool()> AShuttingDown)
    : FDesktop(ADesktop),
      FLog(ALog),
      FJoystick(AHid, ATimers, ALog, AShuttingDown),
      FMouseAbs(AHid, ALog, [this](const QString& ALine) { Memo(TDriverMemo::dmMouseAbs, ALine); }, AShuttingDown),
      FMouseRel(AHid, ALog, [this](const QString& ALine) { Memo(TDriverMemo::dmMouseRel, ALine); }, AShuttingDown) {}

TDriverLinks::~TDriverLinks() = default;

void TDriverLinks::Start() {
  FJoystick.Enumerate();
  FMouseAbs.Enumerate();
  FMouseRel.Enumerate();
}

void TDriverLinks::ResetAndRelease() {
  FJoystick.ResetAndCheckIn();
  FMouseAbs.ResetAndCheckIn();
  FMouseRel.ResetAndCheckIn();
}

void TDriverLinks::SendJoyAxes(const TData& AAxes) {
  FJoystick.SendJoyAxes({AAxes.X, AAxes.Y, AAxes.Z, AAxes.rX, AAxes.rY, AAxes.rZ, AAxes.slider, AAxes.dial, AAxes.wheel});
}

void TDriverLinks::ResetAllDrivers() {
  FJoystick.ResetHIDJoy();
  FMouseAbs.Reset();
  FMouseRel.Reset();
}

QPoint TDriverLinks::PointerAbs() {
  const std::optional<TPointerSample> pointer = FDesktop != nullptr ? FDesktop->Pointer() : std::nullopt;
  if (!pointer) return {};
  return CursorToAbsolute(pointer->Cursor, AbsoluteDesktopRect(pointer->Screens));
}

void TDriverLinks::KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                                    int AInterkeyDelay, int AActivationSleep) {
  (void)AText, (void)ATargeting, (void)ATargetApp, (void)ADownDelay, (void)AInterkeyDelay, (void)AActivationSleep;
}
