#pragma once

#include "platform/KeyboardState.h"

// Reads the keyboard through its own connection to the X server named by
// DISPLAY; without one, no key is reported held.
class TX11KeyboardState final : public IKeyboardState {
public:
  bool IsShiftDown() const override;
};
