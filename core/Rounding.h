#pragma once

#include <cstdint>

// Rounds to nearest, ties to even (2.5 -> 2, -4.5 -> -4), whatever the
// floating-point rounding mode. Pure; any thread.
std::int64_t RoundHalfEven(double AValue);
