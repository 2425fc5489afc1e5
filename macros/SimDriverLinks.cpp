/*
 * Stands in for the real driver links and drives no device: each call appends one formatted line
 * to Calls, in call order. A test can then compare that list with the outputs a macro run was
 * expected to produce.
 */
#include "macros/SimDriverLinks.h"

void TSimDriverLinks::SetJoyButton(int AButton, bool APressed) {
  // APressed becomes the word "down" or "up", so pressing button 5 reads "button 5 down".
  Calls << QStringLiteral("button %1 %2").arg(AButton).arg(APressed ? "down" : "up");
}

void TSimDriverLinks::SetJoyHat(int AHat, bool APressed) {
  Calls << QStringLiteral("hat %1 %2").arg(AHat).arg(APressed ? "down" : "up");
}

void TSimDriverLinks::SendJoyAxes(const TData& AAxes) {
  // All nine axes go on one line, separated by single spaces, in the order X, Y, Z, rX, rY, rZ,
  // slider, dial, wheel.
  Calls << QStringLiteral("axes %1 %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(AAxes.X)
               .arg(AAxes.Y)
               .arg(AAxes.Z)
               .arg(AAxes.rX)
               .arg(AAxes.rY)
               .arg(AAxes.rZ)
               .arg(AAxes.slider)
               .arg(AAxes.dial)
               .arg(AAxes.wheel);
}

void TSimDriverLinks::ResetAllDrivers() { Calls << QStringLiteral("reset"); }

void TSimDriverLinks::SendMouseAbs(int AButtons, int AX, int AY) {
  Calls << QStringLiteral("mouse abs %1 %2 %3").arg(AButtons).arg(AX).arg(AY);
}

void TSimDriverLinks::SendMouseRel(int AButtons, int ADX, int ADY) {
  Calls << QStringLiteral("mouse rel %1 %2 %3").arg(AButtons).arg(ADX).arg(ADY);
}

void TSimDriverLinks::MouseAbsActivity(const QString& ALine) { Calls << QStringLiteral("abs log: ") + ALine; }

void TSimDriverLinks::MouseRelActivity(const QString& ALine) { Calls << QStringLiteral("rel log: ") + ALine; }

void TSimDriverLinks::KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                                       int AInterkeyDelay, int AActivationSleep) {
  // The targeting flag is written as "targeted" or "untargeted". An empty ATargetApp leaves two
  // spaces between that word and the down delay.
  Calls << QStringLiteral("keyboard %1 %2 %3 %4 %5 %6")
               .arg(AText)
               .arg(ATargeting ? "targeted" : "untargeted")
               .arg(ATargetApp)
               .arg(ADownDelay)
               .arg(AInterkeyDelay)
               .arg(AActivationSleep);
}
