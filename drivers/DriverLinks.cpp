/*
 * Ties the joystick, the two mice and the keyboard links together behind IDriverLinks. The
 * constructor routes each link's activity lines to the Output page memos through Memo. Start
 * enumerates and connects the devices, and ResetAndRelease puts them in their neutral state before
 * releasing them. The remaining methods forward calls, reshaping the arguments for each link.
 */
#include "drivers/DriverLinks.h"

#include "core/MouseScale.h"
#include "platform/Desktop.h"

TDriverLinks::TDriverLinks(IHidDevices* AHid, IMainThread& AMainThread, ITimerFactory& ATimers, IDesktop* ADesktop,
                           std::shared_ptr<IWindowTargeting> ATargeting, TLogFn ALog,
                           std::function<bool()> AShuttingDown)
    : FHid(AHid),
      FDesktop(ADesktop),
      FLog(ALog),
      FJoystick(AHid, ATimers, ALog, AShuttingDown),
      FMouseAbs(AHid, ALog, [this](const QString& ALine) { Memo(TDriverMemo::dmMouseAbs, ALine); }, AShuttingDown),
      FMouseRel(AHid, ALog, [this](const QString& ALine) { Memo(TDriverMemo::dmMouseRel, ALine); }, AShuttingDown),
      FKeyboard(AHid, AMainThread, ATimers, std::move(ATargeting), [this](const QString& ALine) {
        // Keyboard lines go to the HID log as well as to their memo; mouse lines go to their memo
        // only.
        Memo(TDriverMemo::dmKeyboard, ALine);
        FLog(TLogType::ltHID, ALine);
      }) {}

TDriverLinks::~TDriverLinks() = default;

void TDriverLinks::Start() {
  FJoystick.Enumerate();
  FMouseAbs.Enumerate();
  FMouseRel.Enumerate();
  // Found is said only of a keyboard that is there to be connected.
  if (FHid != nullptr) {
    for (const THidDeviceInfo& info : FHid->Enumerate().Devices) {
      // A keyboard counts only with a non-empty Service; the first match is logged once and the
      // loop stops.
      if (info.Product != HidProductKeyboard || info.Service.isEmpty()) continue;
      FLog(TLogType::ltHID, QStringLiteral("Found Brindlewerk Virtual Keyboard driver."));
      break;
    }
  }
  // ResetKeyboard returns at once while the keyboard is not connected.
  ResetKeyboard();
  FKeyboard.Connect();
}

void TDriverLinks::ResetAndRelease() {
  // All resets come before any check-in, because ResetHIDJoy sends nothing once CheckIn has
  // dropped the joystick device.
  FJoystick.ResetHIDJoy();
  FMouseAbs.Reset();
  FMouseRel.Reset();
  ResetKeyboard();
  FJoystick.CheckIn();
  FMouseAbs.CheckIn();
  FMouseRel.CheckIn();
  FKeyboard.Disconnect();
}

void TDriverLinks::ResetKeyboard() {
  if (!FKeyboard.Connected()) return;
  FKeyboard.Reset();
  Memo(TDriverMemo::dmKeyboard, QStringLiteral("Keyboard driver reset."));
  FLog(TLogType::ltHID, QStringLiteral("Keyboard driver reset."));
}

void TDriverLinks::SendJoyAxes(const TData& AAxes) {
  // Order X, Y, Z, rX, rY, rZ, slider, dial, wheel: the same order ShowDriverJoyState uses to read
  // them back.
  FJoystick.SendJoyAxes({AAxes.X, AAxes.Y, AAxes.Z, AAxes.rX, AAxes.rY, AAxes.rZ, AAxes.slider, AAxes.dial, AAxes.wheel});
}

void TDriverLinks::ResetAllDrivers() {
  FJoystick.ResetHIDJoy();
  FMouseAbs.Reset();
  FMouseRel.Reset();
  ResetKeyboard();
}

QPoint TDriverLinks::PointerAbs() {
  // With no desktop or no pointer sample the result is QPoint(), (0, 0); otherwise the cursor is
  // scaled against the rectangle spanning all screens.
  const std::optional<TPointerSample> pointer = FDesktop != nullptr ? FDesktop->Pointer() : std::nullopt;
  if (!pointer) return {};
  return CursorToAbsolute(pointer->Cursor, AbsoluteDesktopRect(pointer->Screens));
}

void TDriverLinks::KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                                    int AInterkeyDelay, int AActivationSleep) {
  // Text is always typed with the English keyboard language.
  FKeyboard.SendText(AText, TKeyboardLanguage::klEnglish, ATargeting, ATargetApp, ADownDelay, AInterkeyDelay,
                     AActivationSleep);
}
