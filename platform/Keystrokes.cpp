/*
 * Turns the key text of the keyboard script commands into keystrokes and types them through an
 * IKeySink. ParseKeyText reads named keys through KeyNameToVirtualKey, punctuation through
 * PunctuationKey, and any other character by its own code. TypeKeyStrokes wraps the caller's sink
 * in THeldKeysSink, so AHeld tracks every key sent. Every wait can end the run early.
 */
#include "platform/Keystrokes.h"

#include <QHash>

#include <algorithm>

namespace {

const QHash<QString, int>& KeyNames() {
  // Built on first use. A function-local static is initialised once even when several threads call
  // at once, and is only read afterwards, so parsing works from any thread.
  static const QHash<QString, int> names = [] {
    QHash<QString, int> table{
        {QStringLiteral("ESC"), 27},        {QStringLiteral("ENTER"), 13},      {QStringLiteral("LSHIFT"), 160},
        {QStringLiteral("RSHIFT"), 161},    {QStringLiteral("LCTRL"), 162},     {QStringLiteral("RCTRL"), 163},
        {QStringLiteral("TAB"), 9},         {QStringLiteral("BACKSPACE"), 8},   {QStringLiteral("INSERT"), 45},
        {QStringLiteral("DELETE"), 46},     {QStringLiteral("PAGEUP"), 33},     {QStringLiteral("PAGEDOWN"), 34},
        {QStringLiteral("HOME"), 36},       {QStringLiteral("END"), 35},        {QStringLiteral("ARROWRIGHT"), 39},
        {QStringLiteral("ARROWLEFT"), 37},  {QStringLiteral("ARROWDOWN"), 40},  {QStringLiteral("ARROWUP"), 38},
    };
    // "F1" gives 112 and "F12" gives 123, the range the header names for F1 to F12.
    for (int i = 1; i <= 12; ++i) table.insert(QStringLiteral("F%1").arg(i), 111 + i);
    // "NUMPAD0" gives 96 and "NUMPAD7" gives 103. Lookups are exact, so "numpad7" is not found.
    for (int i = 0; i <= 9; ++i) table.insert(QStringLiteral("NUMPAD%1").arg(i), 96 + i);
    return table;
  }();
  return names;
}

// Characters with a key of their own, never combined with Shift: "+" and "?"
// therefore give the unshifted characters of their keys, "/" the keypad's.
int PunctuationKey(QChar AChar) {
  switch (AChar.unicode()) {
    case '\'': return 222;
    case '+': return 187;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': return 111;
    case ';': return 186;
    case '?': return 191;
    case '[': return 219;
    case '\\': return 220;
    case ']': return 221;
    case '`': return 192;
    default: return 0;
  }
}

}  // namespace

// An unknown or empty name gives 0, which TypeKeyStrokes sends nothing for.
int KeyNameToVirtualKey(const QString& AName) { return KeyNames().value(AName, 0); }

std::vector<TKeyStroke> ParseKeyText(const QString& AKeyText) {
  std::vector<TKeyStroke> keys;
  qsizetype i = 0;
  while (i < AKeyText.size()) {
    const QChar c = AKeyText.at(i);
    if (c == QLatin1Char('{')) {
      // Takes the first "}" after the brace. "a{ENTER}b" finds it at 7, reads the name "ENTER"
      // (13) and resumes at 8. "{}" yields key 0.
      const qsizetype close = AKeyText.indexOf(QLatin1Char('}'), i + 1);
      // Only the "{" is dropped; "{ab" still gives the keys for "a" and "b".
      if (close < 0) {  // no name follows: the brace alone is dropped
        ++i;
        continue;
      }
      keys.push_back({KeyNameToVirtualKey(AKeyText.mid(i + 1, close - i - 1)), false});
      i = close + 1;
      continue;
    }
    if (const int key = PunctuationKey(c); key != 0) {
      keys.push_back({key, false});
    } else {
      // Shift comes only from how the letter is written: "a" is upper-cased to 65 without Shift,
      // and "A" is 65 with Shift.
      const bool shift = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
      // A digit keeps its code ("1" is 49). A code above 255 keeps only its low byte.
      keys.push_back({c.toUpper().unicode() & 0xFF, shift});
    }
    ++i;
  }
  return keys;
}

namespace {
// Passes keys on and keeps the list of those left down.
class THeldKeysSink final : public IKeySink {
public:
  THeldKeysSink(IKeySink& ASink, THeldKeys& AHeld) : FSink(ASink), FHeld(AHeld) {}
  void SendKey(int AVirtualKey, bool ADown) override {
    // The key is sent first and recorded afterwards. The find keeps each key listed once, and an
    // up for an unlisted key changes nothing.
    FSink.SendKey(AVirtualKey, ADown);
    const auto at = std::find(FHeld.begin(), FHeld.end(), AVirtualKey);
    if (ADown && at == FHeld.end()) FHeld.push_back(AVirtualKey);
    if (!ADown && at != FHeld.end()) FHeld.erase(at);
  }

private:
  IKeySink& FSink;
  THeldKeys& FHeld;
};
}  // namespace

bool TypeKeyStrokes(const std::vector<TKeyStroke>& AKeys, TKeyMode AMode, int ADownDelay, int AInterkeyDelay,
                    IKeySink& ASink, const TStopWait& AWait, THeldKeys& AHeld) {
  // Every key goes through this wrapper, so keys left down by kmDown, or by a stop, are in AHeld
  // for ReleaseKeys.
  THeldKeysSink sink(ASink, AHeld);
  // A negative ADownDelay gives a Shift wait of 0 ms, for example -5 gives 0. The wait still ends
  // at a stop, while the key hold gets ADownDelay as given.
  const int shiftDelay = std::max(ADownDelay, 0);
  for (const TKeyStroke& key : AKeys) {
    // Key 0 sends nothing but still falls through to the interkey wait below.
    if (key.VirtualKey != 0) {
      switch (AMode) {
        case TKeyMode::kmText:
          if (key.Shift) {
            // Shift goes down and is waited on before the key, so the key arrives shifted. A stop
            // here leaves Shift listed in AHeld.
            sink.SendKey(VirtualKeyShift, true);
            if (!AWait(shiftDelay)) return false;
          }
          sink.SendKey(key.VirtualKey, true);
          if (!AWait(ADownDelay)) return false;
          // The key is released before Shift, mirroring the press order.
          sink.SendKey(key.VirtualKey, false);
          if (key.Shift) {
            sink.SendKey(VirtualKeyShift, false);
            if (!AWait(ADownDelay)) return false;
          }
          break;
        case TKeyMode::kmDown:
          if (key.Shift) {
            sink.SendKey(VirtualKeyShift, true);
            if (!AWait(shiftDelay)) return false;
          }
          sink.SendKey(key.VirtualKey, true);
          break;
        case TKeyMode::kmUp:
          sink.SendKey(key.VirtualKey, false);
          if (key.Shift) {
            sink.SendKey(VirtualKeyShift, false);
            if (!AWait(ADownDelay)) return false;
          }
          break;
      }
    }
    // This wait runs after every key, the last one included.
    if (!AWait(AInterkeyDelay)) return false;
  }
  return true;
}
