#include "platform/sim/SimDevices.h"

void TSimVirtualDevices::JoyButton(int AButton, bool APressed) {
  Calls << QStringLiteral("button %1 %2").arg(AButton).arg(APressed ? "down" : "up");
}

void TSimVirtualDevices::JoyHat(int AHat, bool APressed) {
  Calls << QStringLiteral("hat %1 %2").arg(AHat).arg(APressed ? "down" : "up");
}

void TSimVirtualDevices::JoyAxes(const std::array<int, 9>& AAxes) {
  QStringList words;
  for (int value : AAxes) words << QString::number(value);
  Calls << QStringLiteral("axes ") + words.join(QLatin1Char(' '));
}

void TSimVirtualDevices::MouseAbs(int AButtons, int AX, int AY) {
  Calls << QStringLiteral("mouse abs %1 %2 %3").arg(AButtons).arg(AX).arg(AY);
}

void TSimVirtualDevices::MouseRel(int AButtons, int ADX, int ADY) {
  Calls << QStringLiteral("mouse rel %1 %2 %3").arg(AButtons).arg(ADX).arg(ADY);
}

void TSimVirtualDevices::KeyboardText(const QString& AText, bool ATargeting, const QString& ATargetApp,
                                      int ADownDelay, int AInterkeyDelay, int AActivationSleep) {
  Calls << QStringLiteral("keyboard %1 %2 %3 %4 %5 %6")
               .arg(AText)
               .arg(ATargeting ? "targeted" : "untargeted")
               .arg(ATargetApp)
               .arg(ADownDelay)
               .arg(AInterkeyDelay)
               .arg(AActivationSleep);
}

TResult<void> TSimSpaceMouse::Open() {
  if (!FailWith.isEmpty()) return TError{TErrorCode::ecUnavailable, FailWith};
  Note(QStringLiteral("3dmouse: start"));
  return {};
}

TResult<void> TSimTriggerListeners::ListenUdp(const QString& AAddress, int APort) {
  if (!FailWith.isEmpty()) return TError{TErrorCode::ecUnavailable, FailWith};
  Note(QStringLiteral("udp: listen %1:%2").arg(AAddress).arg(APort));
  return {};
}

TResult<void> TSimTriggerListeners::ListenTcp(const QString& AAddress, int APort) {
  if (!FailWith.isEmpty()) return TError{TErrorCode::ecUnavailable, FailWith};
  Note(QStringLiteral("tcp: listen %1:%2").arg(AAddress).arg(APort));
  return {};
}
