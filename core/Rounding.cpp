#include "core/Rounding.h"

#include <cmath>

std::int64_t RoundHalfEven(double AValue) {
  // nearbyint rounds in the current mode, which is to nearest-even unless
  // someone changed it; do it by hand so the result never depends on that.
  const double floor = std::floor(AValue);
  const double fraction = AValue - floor;
  double result = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) result = floor + 1.0;
  return static_cast<std::int64_t>(result);
}
