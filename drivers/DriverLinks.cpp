#include "drivers/DriverLinks.h"

#include "platform/VirtualDevices.h"

TDriverLinks::TDriverLinks(IVirtualDevices* ADevices, TLogFn ALog) : FDevices(ADevices), FLog(std::move(ALog)) {}

void TDriverLinks::Start() {
  if (FDevices == nullptr) return;
  FDevices->Enumerate();
  if (FDevices->KeyboardPresent()) {
    FLog(TLogType::ltHID, QStringLiteral("Found Brindlewerk Virtual Keyboard driver."));
    FDevices->ResetKeyboard();
    FDevices->ConnectKeyboard();
  }
}

void TDriverLinks::ResetAndRelease() {
  if (FDevices == nullptr) return;
  FDevices->ResetAll();
  FDevices->ReleaseAll();
}

void TDriverLinks::SetJoyButton(int AButton, bool APressed) {
  if (FDevices != nullptr) FDevices->JoyButton(AButton, APressed);
}

void TDriverLinks::SetJoyHat(int AHat, bool APressed) {
  if (FDevices != nullptr) FDevices->JoyHat(AHat, APressed);
}

void TDriverLinks::SendJoyAxes(const TData& AAxes) {
  if (FDevices == nullptr) return;
  FDevices->JoyAxes({AAxes.X, AAxes.Y, AAxes.Z, AAxes.rX, AAxes.rY, AAxes.rZ, AAxes.slider, AAxes.dial, AAxes.wheel});
}

void TDriverLinks::ResetAllDrivers() {
  if (FDevices != nullptr) FDevices->ResetDrivers();
}

void TDriverLinks::SendMouseAbs(int AButtons, int AX, int AY) {
  if (FDevices != nullptr) FDevices->MouseAbs(AButtons, AX, AY);
}

void TDriverLinks::SendMouseRel(int AButtons, int ADX, int ADY) {
  if (FDevices != nullptr) FDevices->MouseRel(AButtons, ADX, ADY);
}

QPoint TDriverLinks::PointerAbs() { return FDevices != nullptr ? FDevices->PointerAbs() : QPoint(); }

void TDriverLinks::KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                                    int AInterkeyDelay, int AActivationSleep) {
  if (FDevices != nullptr)
    FDevices->KeyboardText(AText, ATargeting, ATargetApp, ADownDelay, AInterkeyDelay, AActivationSleep);
}

void TDriverLinks::Append(QStringList& ALines, const QString& ALine) {
  ALines.append(ALine);
  if (ALines.size() > ActivityLines) ALines.removeFirst();
}
