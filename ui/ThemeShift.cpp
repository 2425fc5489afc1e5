/*
 * Pulls stored shift values into their ranges and shifts one colour in HSV by a shift.
 */
#include "ui/ThemeShift.h"

#include <QtGlobal>

TThemeShift TThemeShift::Clamped(int AHue, int ASaturation, int ABrightness) {
  return {qBound(0, AHue, 360), qBound(-100, ASaturation, 100), qBound(-100, ABrightness, 100)};
}

QColor ShiftColor(const QColor& AColor, const TThemeShift& AShift) {
  if (!AColor.isValid() || AShift.IsNone()) return AColor;
  float hue = 0, saturation = 0, value = 0, alpha = 0;
  AColor.toHsv().getHsvF(&hue, &saturation, &value, &alpha);
  // Points become fractions and the result is clamped: saturation 0.8 with +30 gives 1.1, stored
  // as 1.0.
  const auto offset = [](float AValue, int APoints) { return qBound(0.0f, AValue + float(APoints) / 100.0f, 1.0f); };
  value = offset(value, AShift.Brightness);
  // An achromatic colour has no hue to turn (Qt reports -1) and gains none.
  if (hue < 0 || saturation <= 0) return QColor::fromHsvF(-1, 0, value, alpha).toRgb();
  // Both terms are non-negative, so the result is 0..359: hue 0.9 is 324 degrees, and with a Hue
  // of 60 that is 384 % 360 = 24.
  const int degrees = (qRound(hue * 360.0f) + AShift.Hue) % 360;
  return QColor::fromHsvF(float(degrees) / 360.0f, offset(saturation, AShift.Saturation), value, alpha).toRgb();
}
