#pragma once

#include "platform/Keystrokes.h"

#include <QString>

// The X keysym of a virtual-key code, the keys of a US keyboard; 0 (NoSymbol)
// for codes with no key here. System keys (sleep, power, media, browser and
// launcher keys) are deliberately absent: typing text must never suspend the
// machine or start programs.
unsigned long VirtualKeyToKeySym(int AVirtualKey);

// Keystrokes through the XTest extension of the X server, to the window with
// the keyboard focus. Each call opens its own connection, so any thread may
// call. A key is sent on a key of the current layout that produces its keysym;
// Shift or AltGr is pressed around the key press when the layout needs it,
// and Num Lock switched on around a keypad digit (as its virtual key means).
// A locked Caps Lock is unlocked while typing and locked again afterwards.
class TX11Keystrokes final : public IKeystrokes {
public:
  // ADisplayName: the X display (":1"); empty = DISPLAY at the time of each call.
  explicit TX11Keystrokes(QString ADisplayName = {}) : FDisplayName(std::move(ADisplayName)) {}
  TTypeResult TypeKeys(const QString& AKeyText, TKeyMode AMode, int AKeyDownDelay, int AInterkeyDelay,
                       const TStopWait& AWait, THeldKeys& AHeld) override;
  void ReleaseKeys(const THeldKeys& AKeys) override;

private:
  const QString FDisplayName;
};
