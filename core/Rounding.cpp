#include "core/Rounding.h"

#include <cmath>

std::int64_t RoundHalfEven(double AValue) {
  // nearbyint rounds in the current mode, which is to nearest-even unless
  // someone changed it; do it by hand so the result never depends on that.
  const double floor = std::floor(AValue);
  const double fraction = AValue - floor;
  std::int64_t result = static_cast<std::int64_t>(floor);
  // The parity from the integer: fmod is slow, and the axis chain rounds
  // several times per axis and reading (a mean of four readings ties often).
  if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0)) ++result;
  return result;
}
