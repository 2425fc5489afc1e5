#pragma once

#include <QString>

#include <functional>
#include <vector>

// Keystrokes of the script commands KEYBOARD_TEXT, KEYBOARD_DOWN and
// KEYBOARD_UP. Keys are named by virtual-key codes (8 Backspace, 13 Enter,
// 16 Shift, 65 to 90 the letter keys, 112 to 123 F1 to F12, ...); each back-end
// maps them to keys of its own.

// The generic Shift key.
constexpr int VirtualKeyShift = 16;

enum class TKeyMode { kmText, kmDown, kmUp };

// One key of a key text. VirtualKey 0 stands for an unknown key name: it
// sends nothing but still takes the interkey wait.
struct TKeyStroke {
  int VirtualKey = 0;
  bool Shift = false;  // Shift is pressed around the key (letters A to Z as written)
  bool operator==(const TKeyStroke&) const = default;
};

// The virtual-key code of a key name written in braces ("ENTER", "F5",
// "NUMPAD7"); names match exactly, letter case included. 0 when unknown.
int KeyNameToVirtualKey(const QString& AName);

// Splits a key text into keys: "{" NAME "}" is a named key (never with
// Shift); a "{" with no "}" after it is skipped; "'+,-./;?[\]`" have fixed
// keys of their own, never with Shift; any other character is upper-cased and
// the low 8 bits of its code are the key, with Shift for "A" to "Z" as
// written. Pure; any thread.
std::vector<TKeyStroke> ParseKeyText(const QString& AKeyText);

// The caller's interruptible wait: waits AMilliseconds unless a stop is
// requested; false when a stop request ended it.
using TStopWait = std::function<bool(int AMilliseconds)>;

// The keys that typing has pressed and not released (virtual-key codes, each
// once, in pressing order): what a stopped run has to let go of.
using THeldKeys = std::vector<int>;

// What the typing routine drives: a back-end's keys, or a recorder in tests.
class IKeySink {
public:
  virtual ~IKeySink() = default;
  virtual void SendKey(int AVirtualKey, bool ADown) = 0;
};

// Types AKeys in AMode with ADownDelay (key held, and the Shift delays) and
// AInterkeyDelay (after every key) in milliseconds:
// - kmText: [Shift down, wait] key down, wait, key up [, Shift up, wait];
// - kmDown: [Shift down, wait] key down; nothing is released;
// - kmUp:   key up [, Shift up, wait];
// then the interkey wait. A Shift delay waits at least 0 ms (not the wait
// loop's 10 ms step for a negative length) but still ends at a stop.
// Returns false as soon as a wait is stopped; a key that is down at that
// moment stays down, listed in AHeld, which follows every key sent.
bool TypeKeyStrokes(const std::vector<TKeyStroke>& AKeys, TKeyMode AMode, int ADownDelay, int AInterkeyDelay,
                    IKeySink& ASink, const TStopWait& AWait, THeldKeys& AHeld);

enum class TTypeResult { ttDone, ttStopped, ttUnavailable };

// Sends keystrokes to whatever window has the keyboard focus. Called from
// macro task worker threads; any number of threads may type at once (nothing
// orders their keys against each other). Implementations keep no per-call
// state in the object.
class IKeystrokes {
public:
  virtual ~IKeystrokes() = default;
  // Parses AKeyText (ParseKeyText) and types it (TypeKeyStrokes), keeping
  // AHeld up to date. A locked Caps Lock does not invert letters.
  // ttUnavailable when no keys can be sent at all (no X11 display); a single
  // key that the system cannot produce is skipped, its waits still taken.
  virtual TTypeResult TypeKeys(const QString& AKeyText, TKeyMode AMode, int AKeyDownDelay, int AInterkeyDelay,
                               const TStopWait& AWait, THeldKeys& AHeld) = 0;
  // Releases AKeys, the last pressed first.
  virtual void ReleaseKeys(const THeldKeys& AKeys) = 0;
};
