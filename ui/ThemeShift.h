#pragma once

#include <QColor>

// How the chosen skin's colours are shifted: the hue turned by Hue degrees
// (0..360), saturation and brightness moved by -100..100 percent points.
struct TThemeShift {
  int Hue = 0;
  int Saturation = 0;
  int Brightness = 0;

  // The settings' values pulled into their ranges.
  static TThemeShift Clamped(int AHue, int ASaturation, int ABrightness);
  bool IsNone() const { return Hue % 360 == 0 && Saturation == 0 && Brightness == 0; }
  bool operator==(const TThemeShift&) const = default;
};

// AColor shifted in HSV: the hue added modulo 360, saturation and brightness
// added and clamped to 0..100 %. Greys (no saturation) stay grey: only their
// brightness moves. Alpha is kept. Pure.
QColor ShiftColor(const QColor& AColor, const TThemeShift& AShift);
