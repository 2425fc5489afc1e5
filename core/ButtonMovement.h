#pragma once

#include <cstdint>

// The movement of a button, hat direction or key event.
enum class TButtonMovement : std::uint8_t { bmPress, bmRelease, bmTap };
