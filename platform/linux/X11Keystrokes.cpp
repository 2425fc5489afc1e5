#include "platform/linux/X11Keystrokes.h"

#include "platform/linux/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <map>
#include <mutex>
#include <string>

namespace {

struct TKeySymEntry {
  int VirtualKey;
  KeySym Sym;
};

// Virtual-key code -> keysym, one row per key. Letter keys map to the
// lower-case letters: upper case comes from Shift, which the key text asks
// for separately.
constexpr TKeySymEntry KeySymTable[] = {
    {8, XK_BackSpace},     {9, XK_Tab},           {12, XK_Clear},        {13, XK_Return},
    {16, XK_Shift_L},      {17, XK_Control_L},    {18, XK_Alt_L},        {19, XK_Pause},
    {20, XK_Caps_Lock},    {27, XK_Escape},       {32, XK_space},        {33, XK_Prior},
    {34, XK_Next},         {35, XK_End},          {36, XK_Home},         {37, XK_Left},
    {38, XK_Up},           {39, XK_Right},        {40, XK_Down},         {41, XK_Select},
    {42, XK_Print},        {43, XK_Execute},      {44, XK_Print},        {45, XK_Insert},
    {46, XK_Delete},       {47, XK_Help},
    {48, XK_0},            {49, XK_1},            {50, XK_2},            {51, XK_3},
    {52, XK_4},            {53, XK_5},            {54, XK_6},            {55, XK_7},
    {56, XK_8},            {57, XK_9},
    {65, XK_a},            {66, XK_b},            {67, XK_c},            {68, XK_d},
    {69, XK_e},            {70, XK_f},            {71, XK_g},            {72, XK_h},
    {73, XK_i},            {74, XK_j},            {75, XK_k},            {76, XK_l},
    {77, XK_m},            {78, XK_n},            {79, XK_o},            {80, XK_p},
    {81, XK_q},            {82, XK_r},            {83, XK_s},            {84, XK_t},
    {85, XK_u},            {86, XK_v},            {87, XK_w},            {88, XK_x},
    {89, XK_y},            {90, XK_z},
    {91, XK_Super_L},      {92, XK_Super_R},      {93, XK_Menu},
    {96, XK_KP_0},         {97, XK_KP_1},         {98, XK_KP_2},         {99, XK_KP_3},
    {100, XK_KP_4},        {101, XK_KP_5},        {102, XK_KP_6},        {103, XK_KP_7},
    {104, XK_KP_8},        {105, XK_KP_9},        {106, XK_KP_Multiply}, {107, XK_KP_Add},
    {108, XK_KP_Separator}, {109, XK_KP_Subtract}, {110, XK_KP_Decimal}, {111, XK_KP_Divide},
    {112, XK_F1},          {113, XK_F2},          {114, XK_F3},          {115, XK_F4},
    {116, XK_F5},          {117, XK_F6},          {118, XK_F7},          {119, XK_F8},
    {120, XK_F9},          {121, XK_F10},         {122, XK_F11},         {123, XK_F12},
    {124, XK_F13},         {125, XK_F14},         {126, XK_F15},         {127, XK_F16},
    {128, XK_F17},         {129, XK_F18},         {130, XK_F19},         {131, XK_F20},
    {132, XK_F21},         {133, XK_F22},         {134, XK_F23},         {135, XK_F24},
    {144, XK_Num_Lock},    {145, XK_Scroll_Lock},
    {160, XK_Shift_L},     {161, XK_Shift_R},     {162, XK_Control_L},   {163, XK_Control_R},
    {164, XK_Alt_L},       {165, XK_Alt_R},
    {186, XK_semicolon},   {187, XK_equal},       {188, XK_comma},       {189, XK_minus},
    {190, XK_period},      {191, XK_slash},       {192, XK_grave},
    {219, XK_bracketleft}, {220, XK_backslash},   {221, XK_bracketright}, {222, XK_apostrophe},
    {226, XK_less},
};

// Caps Lock is unlocked while any thread types on a display and locked again
// when the last one has finished, so overlapping typing cannot restore it
// under another thread's letters.
struct TCapsLockUse {
  int Users = 0;
  bool Relock = false;
};
std::mutex CapsLockLock;
std::map<std::string, TCapsLockUse> CapsLockUses;

class TCapsLockSuspension {
public:
  explicit TCapsLockSuspension(TX11Connection& AConnection)
      : FConnection(AConnection), FDisplay(DisplayString(AConnection.Get())) {
    const std::lock_guard lock(CapsLockLock);
    TCapsLockUse& use = CapsLockUses[FDisplay];
    if (use.Users++ > 0) return;
    XkbStateRec state{};
    if (XkbGetState(FConnection.Get(), XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask) != 0) {
      XkbLockModifiers(FConnection.Get(), XkbUseCoreKbd, LockMask, 0);
      FConnection.SyncAndTakeError();
      use.Relock = true;
    }
  }
  ~TCapsLockSuspension() {
    const std::lock_guard lock(CapsLockLock);
    TCapsLockUse& use = CapsLockUses[FDisplay];
    if (--use.Users > 0) return;
    if (use.Relock) {
      XkbLockModifiers(FConnection.Get(), XkbUseCoreKbd, LockMask, LockMask);
      FConnection.SyncAndTakeError();
    }
    CapsLockUses.erase(FDisplay);
  }
  TCapsLockSuspension(const TCapsLockSuspension&) = delete;
  TCapsLockSuspension& operator=(const TCapsLockSuspension&) = delete;

private:
  TX11Connection& FConnection;
  const std::string FDisplay;
};

// Where a keysym sits on the current layout: its key, the modifier keys to
// hold while it is pressed (Shift, AltGr) and whether Num Lock has to be
// switched for the press (the keypad digits need it on).
struct TKeyPlace {
  KeyCode Code = 0;
  unsigned int Held = 0;
  bool ToggleNumLock = false;
};

class TX11KeySink final : public IKeySink {
public:
  explicit TX11KeySink(TX11Connection& AConnection)
      : FConnection(AConnection),
        FDisplay(AConnection.Get()),
        FKeyboard(XkbGetMap(FDisplay, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask | XkbVirtualModsMask,
                            XkbUseCoreKbd)),
        FLevel3Mask(XkbKeysymToModifiers(FDisplay, XK_ISO_Level3_Shift)),
        FNumLockMask(XkbKeysymToModifiers(FDisplay, XK_Num_Lock)) {}
  ~TX11KeySink() override {
    if (FKeyboard != nullptr) XkbFreeKeyboard(FKeyboard, 0, True);
  }
  TX11KeySink(const TX11KeySink&) = delete;
  TX11KeySink& operator=(const TX11KeySink&) = delete;

  void SendKey(int AVirtualKey, bool ADown) override {
    const KeySym sym = VirtualKeyToKeySym(AVirtualKey);
    if (sym == NoSymbol || FConnection.Broken()) return;
    XkbStateRec state{};
    XkbGetState(FDisplay, XkbUseCoreKbd, &state);
    const TKeyPlace place = Find(sym, state);
    if (place.Code == 0) return;  // no key of this layout produces it
    if (!ADown) {
      XTestFakeKeyEvent(FDisplay, place.Code, False, CurrentTime);
      FConnection.SyncAndTakeError();
      return;
    }
    const unsigned int numLockWas = state.locked_mods & FNumLockMask;
    if (place.ToggleNumLock) XkbLockModifiers(FDisplay, XkbUseCoreKbd, FNumLockMask, numLockWas ^ FNumLockMask);
    std::vector<KeyCode> helpers;  // modifier keys pressed for this key only
    for (const auto& [mask, modifier] : {std::pair{unsigned(ShiftMask), KeySym(XK_Shift_L)},
                                         std::pair{FLevel3Mask, KeySym(XK_ISO_Level3_Shift)}}) {
      if (mask == 0 || (place.Held & mask) == 0 || (state.mods & mask) != 0) continue;
      const KeyCode code = XKeysymToKeycode(FDisplay, modifier);
      if (code == 0) continue;
      XTestFakeKeyEvent(FDisplay, code, True, CurrentTime);
      helpers.push_back(code);
    }
    XTestFakeKeyEvent(FDisplay, place.Code, True, CurrentTime);
    for (auto it = helpers.rbegin(); it != helpers.rend(); ++it) XTestFakeKeyEvent(FDisplay, *it, False, CurrentTime);
    if (place.ToggleNumLock) XkbLockModifiers(FDisplay, XkbUseCoreKbd, FNumLockMask, numLockWas);
    FConnection.SyncAndTakeError();
  }

private:
  // The first key, with the fewest changes, whose level is ASym under the
  // locked modifiers (Caps Lock is unlocked while typing) plus the changes.
  TKeyPlace Find(KeySym ASym, const XkbStateRec& AState) {
    if (FKeyboard == nullptr) return {XKeysymToKeycode(FDisplay, ASym), 0, false};
    const unsigned int locked = AState.locked_mods & ~unsigned(LockMask);
    for (const bool toggle : {false, true}) {
      if (toggle && FNumLockMask == 0) break;
      for (const unsigned int held : {0u, unsigned(ShiftMask), FLevel3Mask, unsigned(ShiftMask) | FLevel3Mask}) {
        const unsigned int mods = (toggle ? locked ^ FNumLockMask : locked) | held;
        for (int code = FKeyboard->min_key_code; code <= FKeyboard->max_key_code; ++code) {
          unsigned int consumed = 0;
          KeySym produced = NoSymbol;
          if (XkbTranslateKeyCode(FKeyboard, KeyCode(code), XkbBuildCoreState(mods, AState.group), &consumed,
                                  &produced) &&
              produced == ASym)
            return {KeyCode(code), held, toggle};
        }
      }
    }
    return {};
  }

  TX11Connection& FConnection;
  Display* const FDisplay;
  XkbDescPtr const FKeyboard;
  const unsigned int FLevel3Mask;
  const unsigned int FNumLockMask;
};

}  // namespace

unsigned long VirtualKeyToKeySym(int AVirtualKey) {
  for (const TKeySymEntry& entry : KeySymTable)
    if (entry.VirtualKey == AVirtualKey) return entry.Sym;
  return NoSymbol;
}

TTypeResult TX11Keystrokes::TypeKeys(const QString& AKeyText, TKeyMode AMode, int AKeyDownDelay, int AInterkeyDelay,
                                     const TStopWait& AWait, THeldKeys& AHeld) {
  QString problem;
  const std::unique_ptr<TX11Connection> connection = TX11Connection::Open(FDisplayName, problem);
  if (!connection) return TTypeResult::ttUnavailable;
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(connection->Get(), &eventBase, &errorBase, &major, &minor))
    return TTypeResult::ttUnavailable;
  const TCapsLockSuspension capsLock(*connection);
  TX11KeySink sink(*connection);
  const bool completed =
      TypeKeyStrokes(ParseKeyText(AKeyText), AMode, AKeyDownDelay, AInterkeyDelay, sink, AWait, AHeld);
  return completed ? TTypeResult::ttDone : TTypeResult::ttStopped;
}

void TX11Keystrokes::ReleaseKeys(const THeldKeys& AKeys) {
  QString problem;
  const std::unique_ptr<TX11Connection> connection = TX11Connection::Open(FDisplayName, problem);
  if (!connection) return;
  TX11KeySink sink(*connection);
  for (auto key = AKeys.rbegin(); key != AKeys.rend(); ++key) sink.SendKey(*key, false);
}
