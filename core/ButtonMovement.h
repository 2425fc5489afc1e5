#pragma once

#include <cstdint>

// The movement of a button, hat direction or key event.
enum class TButtonMovement : std::uint8_t { bmPress, bmRelease, bmTap };

// What the button capture dialog takes: one button pressed (a trigger's down
// or up, an output button), one or more held together (a combination, the
// voice mute button), or a hat direction.
enum class TButtonSelectType : std::uint8_t { stDown, stUp, stMulti, stVoiceMute, stButton, stHat };
