#pragma once

// A snapshot of the keyboard. Main thread only.
class IKeyboardState {
public:
  virtual ~IKeyboardState() = default;
  // True when either Shift key is held now; false when it cannot be known.
  virtual bool IsShiftDown() const = 0;
};
