#include "platform/linux/UinputDrivers.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

std::uint8_t ByteAt(const QByteArray& AReport, int AIndex) { return static_cast<std::uint8_t>(AReport[AIndex]); }

int WordAt(const QByteArray& AReport, int AIndex) { return ByteAt(AReport, AIndex) | ByteAt(AReport, AIndex + 1) << 8; }

// The command of a report that is exactly this driver's: ASize bytes, report
// ID 1 and a command from 1 to ALastCommand.
TResult<std::uint8_t> CheckReport(const char* ADevice, const QByteArray& AReport, int ASize, int ALastCommand) {
  const QString device = QString::fromLatin1(ADevice);
  if (AReport.size() != ASize)
    return TError{TErrorCode::ecInvalid,
                  QStringLiteral("%1 report: %2 bytes, expected %3").arg(device).arg(AReport.size()).arg(ASize)};
  if (ByteAt(AReport, 0) != 1)
    return TError{TErrorCode::ecInvalid,
                  QStringLiteral("%1 report: report ID %2, expected 1").arg(device).arg(ByteAt(AReport, 0))};
  const std::uint8_t command = ByteAt(AReport, 1);
  if (command < 1 || command > ALastCommand)
    return TError{TErrorCode::ecInvalid, QStringLiteral("%1 report: unknown command %2").arg(device).arg(command)};
  return command;
}

// Both mice: bit 0 left, bit 1 right, bit 2 middle.
constexpr std::array<std::uint16_t, 3> MouseButtonCodes{BTN_LEFT, BTN_RIGHT, BTN_MIDDLE};

void AddMouseButtons(TEventFrame& AFrame, std::uint8_t AWas, std::uint8_t ANow) {
  for (std::size_t bit = 0; bit < MouseButtonCodes.size(); ++bit)
    if (((AWas ^ ANow) >> bit & 1u) != 0) AFrame.Add(EV_KEY, MouseButtonCodes[bit], ANow >> bit & 1u);
}

std::vector<std::uint16_t> MouseButtonKeys() { return {MouseButtonCodes.begin(), MouseButtonCodes.end()}; }

constexpr int JoyAxisMaximum = 32767;
// X, Y, Z, rX, rY, rZ, slider, dial, wheel: the order of the report's words.
constexpr std::array<std::uint16_t, 9> JoyAxisCodes{ABS_X,  ABS_Y,        ABS_Z,      ABS_RX,   ABS_RY,
                                                    ABS_RZ, ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL};
// Hat codes 0..7: up, then clockwise in 45-degree steps.
constexpr std::array<THatValues, 8> HatDirections{
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

constexpr std::array<std::uint16_t, TDriverDataJoy::ButtonCount> MakeJoyButtonCodes() {
  std::array<std::uint16_t, TDriverDataJoy::ButtonCount> codes{};
  std::size_t at = 0;
  const auto run = [&](int AFirst, int ALast) {
    for (int code = AFirst; code <= ALast; ++code) codes[at++] = static_cast<std::uint16_t>(code);
  };
  run(BTN_TRIGGER, 0x13F);                          // 1-32, one past BTN_THUMBR
  run(0x150, 0x15F);                                  // 33-48
  run(0x220, 0x22F);                                  // 49-64
  run(BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY1 + 62);   // 65-127, up to 0x2FE
  run(BTN_0, BTN_0);                                  // 128
  return codes;
}
constexpr std::array<std::uint16_t, TDriverDataJoy::ButtonCount> JoyButtonCodes = MakeJoyButtonCodes();
static_assert(JoyButtonCodes[126] == 0x2FE && JoyButtonCodes[127] == BTN_0);

// The kernel's hid_keyboard table (drivers/hid/hid-input.c) for usages 04h..63h.
constexpr std::array<std::uint16_t, 0x64> MakeKeyboardCodes() {
  std::array<std::uint16_t, 0x64> codes{};
  const std::uint16_t fromA[] = {
      KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,  // 04h..10h
      KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,  // 11h..1Dh
      KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0,                       // 1Eh..27h
      KEY_ENTER, KEY_ESC, KEY_BACKSPACE, KEY_TAB, KEY_SPACE,                                      // 28h..2Ch
      KEY_MINUS, KEY_EQUAL, KEY_LEFTBRACE, KEY_RIGHTBRACE, KEY_BACKSLASH,                         // 2Dh..31h
      KEY_BACKSLASH,  // 32h, the non-US "#": the kernel gives it the same code
      KEY_SEMICOLON, KEY_APOSTROPHE, KEY_GRAVE, KEY_COMMA, KEY_DOT, KEY_SLASH, KEY_CAPSLOCK,  // 33h..39h
      KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,  // 3Ah..45h
      KEY_SYSRQ, KEY_SCROLLLOCK, KEY_PAUSE, KEY_INSERT, KEY_HOME, KEY_PAGEUP, KEY_DELETE, KEY_END,  // 46h..4Dh
      KEY_PAGEDOWN, KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP,                                          // 4Eh..52h
      KEY_NUMLOCK, KEY_KPSLASH, KEY_KPASTERISK, KEY_KPMINUS, KEY_KPPLUS, KEY_KPENTER,               // 53h..58h
      KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9, KEY_KP0,     // 59h..62h
      KEY_KPDOT};                                                                                   // 63h
  static_assert(std::size(fromA) == 0x64 - 4);
  for (std::size_t i = 0; i < std::size(fromA); ++i) codes[4 + i] = fromA[i];
  return codes;
}
constexpr std::array<std::uint16_t, 0x64> KeyboardCodes = MakeKeyboardCodes();

// Modifier bits 0..7 of the report.
constexpr std::array<std::uint16_t, 8> ModifierCodes{KEY_LEFTCTRL,  KEY_LEFTSHIFT,  KEY_LEFTALT,  KEY_LEFTMETA,
                                                     KEY_RIGHTCTRL, KEY_RIGHTSHIFT, KEY_RIGHTALT, KEY_RIGHTMETA};

}  // namespace

void TEventFrame::Add(std::uint16_t AType, std::uint16_t ACode, std::int32_t AValue) {
  // The kernel stamps events written to uinput itself.
  input_event event{};
  event.type = AType;
  event.code = ACode;
  event.value = AValue;
  FEvents.push_back(event);
}

TResult<void> TEventFrame::Flush(IEventSink& ASink) {
  if (FEvents.empty()) return {};
  Add(EV_SYN, SYN_REPORT, 0);
  TResult<void> written = ASink.Write(FEvents);
  FEvents.clear();
  return written;
}

// --- Joystick -------------------------------------------------------------

std::uint16_t JoyButtonCode(int ANumber) {
  if (ANumber < 1 || ANumber > TDriverDataJoy::ButtonCount) return 0;
  return JoyButtonCodes[static_cast<std::size_t>(ANumber - 1)];
}

THatValues JoyHatValues(std::uint8_t AHat) { return AHat < HatDirections.size() ? HatDirections[AHat] : THatValues{}; }

TDriverDataJoy JoyStateFromValues(const TEvdevValueFn& AValue) {
  TDriverDataJoy state;
  for (std::size_t i = 0; i < JoyAxisCodes.size(); ++i)
    state.Axes[i] = static_cast<std::uint16_t>(std::clamp(AValue(EV_ABS, JoyAxisCodes[i]), 0, JoyAxisMaximum));
  const THatValues hat{AValue(EV_ABS, ABS_HAT0X), AValue(EV_ABS, ABS_HAT0Y)};
  const auto direction = std::find(HatDirections.begin(), HatDirections.end(), hat);
  state.Hat = direction == HatDirections.end() ? TDriverDataJoy::HatCentred
                                               : static_cast<std::uint8_t>(direction - HatDirections.begin());
  for (int number = 1; number <= TDriverDataJoy::ButtonCount; ++number)
    state.SetButton(number, AValue(EV_KEY, JoyButtonCode(number)) != 0);
  return state;
}

TDeviceCaps TUinputJoystick::Caps() {
  TDeviceCaps caps;
  caps.Keys.assign(JoyButtonCodes.begin(), JoyButtonCodes.end());
  for (std::uint16_t code : JoyAxisCodes) caps.Axes.push_back({code, 0, JoyAxisMaximum, TDriverDataJoy::AxisCentre});
  caps.Axes.push_back({ABS_HAT0X, -1, 1, 0});
  caps.Axes.push_back({ABS_HAT0Y, -1, 1, 0});
  return caps;
}

TResult<void> TUinputJoystick::Take(const QByteArray& AReport) {
  const TResult<std::uint8_t> command = CheckReport("joystick", AReport, JoyReportSize, 2);
  if (!command) return command.Error();
  TDriverDataJoy state;
  if (command.Value() == static_cast<std::uint8_t>(TJoyCommand::jcReset))
    state.Axes.fill(TDriverDataJoy::AxisCentre);  // whatever the report carried
  else
    TDriverDataJoy::Unpack(QByteArray::fromRawData(AReport.constData() + 2, TDriverDataJoy::Size), state);

  for (std::size_t i = 0; i < JoyAxisCodes.size(); ++i) {
    state.Axes[i] = std::min<std::uint16_t>(state.Axes[i], JoyAxisMaximum);
    if (state.Axes[i] != FWritten.Axes[i]) FFrame.Add(EV_ABS, JoyAxisCodes[i], state.Axes[i]);
  }
  const THatValues hatWas = JoyHatValues(FWritten.Hat);
  const THatValues hat = JoyHatValues(state.Hat);
  if (hat.X != hatWas.X) FFrame.Add(EV_ABS, ABS_HAT0X, hat.X);
  if (hat.Y != hatWas.Y) FFrame.Add(EV_ABS, ABS_HAT0Y, hat.Y);
  for (std::size_t byte = 0; byte < state.Buttons.size(); ++byte) {
    // Only the bits that changed: one toggled button costs one step, not 128.
    for (unsigned changed = state.Buttons[byte] ^ FWritten.Buttons[byte]; changed != 0; changed &= changed - 1) {
      const int bit = std::countr_zero(changed);
      FFrame.Add(EV_KEY, JoyButtonCodes[byte * 8 + static_cast<std::size_t>(bit)], state.Buttons[byte] >> bit & 1);
    }
  }
  if (TResult<void> written = FFrame.Flush(FSink); !written) return written;
  FWritten = state;
  return {};
}

// --- Mice -----------------------------------------------------------------

TDeviceCaps TUinputMouseAbs::Caps() {
  // Exactly these five codes: with more, joydev takes the device for a joystick.
  TDeviceCaps caps;
  caps.Keys = MouseButtonKeys();
  caps.Axes = {{ABS_X, 0, MouseAbsScale, 0}, {ABS_Y, 0, MouseAbsScale, 0}};
  return caps;
}

TResult<void> TUinputMouseAbs::Take(const QByteArray& AReport) {
  const TResult<std::uint8_t> command = CheckReport("absolute mouse", AReport, MouseAbsReportSize, 2);
  if (!command) return command.Error();
  if (command.Value() == static_cast<std::uint8_t>(TMouseCommand::mcReset)) {
    // Releases the buttons and leaves the pointer where it is.
    AddMouseButtons(FFrame, FButtons, 0);
    if (TResult<void> written = FFrame.Flush(FSink); !written) return written;
    FButtons = 0;
    return {};
  }
  const std::uint8_t buttons = ByteAt(AReport, 2) & 0x07;
  const int x = std::min(WordAt(AReport, 3), MouseAbsScale);
  const int y = std::min(WordAt(AReport, 5), MouseAbsScale);
  if (x == FX && y == FY) {
    // The kernel drops an ABS value that did not change, and the real mouse
    // may have moved the pointer since: step one unit away and back within
    // the frame, so the pointer does go to this position.
    FFrame.Add(EV_ABS, ABS_X, x == MouseAbsScale ? x - 1 : x + 1);
    FFrame.Add(EV_ABS, ABS_X, x);
  } else {
    if (x != FX) FFrame.Add(EV_ABS, ABS_X, x);
    if (y != FY) FFrame.Add(EV_ABS, ABS_Y, y);
  }
  // After the motion: a click lands where the report put the pointer.
  AddMouseButtons(FFrame, FButtons, buttons);
  if (TResult<void> written = FFrame.Flush(FSink); !written) return written;
  FButtons = buttons;
  FX = x;
  FY = y;
  return {};
}

TDeviceCaps TUinputMouseRel::Caps() {
  TDeviceCaps caps;
  caps.Keys = MouseButtonKeys();
  caps.Rels = {REL_X, REL_Y};
  return caps;
}

TResult<void> TUinputMouseRel::Take(const QByteArray& AReport) {
  const TResult<std::uint8_t> command = CheckReport("relative mouse", AReport, MouseRelReportSize, 2);
  if (!command) return command.Error();
  const bool move = command.Value() == static_cast<std::uint8_t>(TMouseCommand::mcMove);
  const std::uint8_t buttons = move ? ByteAt(AReport, 2) & 0x07 : 0;
  const int dx = move ? static_cast<std::int8_t>(ByteAt(AReport, 3)) : 0;
  const int dy = move ? static_cast<std::int8_t>(ByteAt(AReport, 4)) : 0;
  if (dx != 0) FFrame.Add(EV_REL, REL_X, dx);
  if (dy != 0) FFrame.Add(EV_REL, REL_Y, dy);
  AddMouseButtons(FFrame, FButtons, buttons);
  if (TResult<void> written = FFrame.Flush(FSink); !written) return written;
  FButtons = buttons;
  return {};
}

// --- Keyboard -------------------------------------------------------------

std::uint16_t KeyboardUsageCode(std::uint8_t AUsage) { return AUsage < KeyboardCodes.size() ? KeyboardCodes[AUsage] : 0; }

TUinputKeyboard::TUinputKeyboard(IEventSink& ASink)
    : FSink(ASink), FTimeoutThread([this](std::stop_token AStop) { RunTimeout(AStop); }) {}

TUinputKeyboard::~TUinputKeyboard() {
  FTimeoutThread.request_stop();
  FTimeoutThread.join();
}

TDeviceCaps TUinputKeyboard::Caps() {
  TDeviceCaps caps;
  for (std::uint16_t code : KeyboardCodes)
    if (code != 0 && std::find(caps.Keys.begin(), caps.Keys.end(), code) == caps.Keys.end()) caps.Keys.push_back(code);
  caps.Keys.insert(caps.Keys.end(), ModifierCodes.begin(), ModifierCodes.end());
  caps.Repeat = true;
  return caps;
}

TResult<void> TUinputKeyboard::Take(const QByteArray& AReport) {
  const TResult<std::uint8_t> command = CheckReport("keyboard", AReport, KeyboardReportSize, 3);
  if (!command) return command.Error();
  TKeySet keys;
  const bool keyState = command.Value() == static_cast<std::uint8_t>(TKeyboardCommand::kcKeyState);
  if (keyState) {
    for (std::size_t bit = 0; bit < ModifierCodes.size(); ++bit)
      if ((ByteAt(AReport, 6) >> bit & 1u) != 0) keys.set(ModifierCodes[bit]);
    for (int i = 8; i < 14; ++i)
      if (const std::uint16_t code = KeyboardUsageCode(ByteAt(AReport, i)); code != 0) keys.set(code);
  }
  const std::uint32_t timeoutUnits =
      static_cast<std::uint32_t>(WordAt(AReport, 2)) | static_cast<std::uint32_t>(WordAt(AReport, 4)) << 16;

  std::lock_guard lock(FLock);
  // A ping only keeps the held keys alive.
  if (command.Value() != static_cast<std::uint8_t>(TKeyboardCommand::kcPing))
    if (TResult<void> written = WriteKeys(keys); !written) return written;
  if (timeoutUnits == 0)
    FDeadline.reset();
  else
    FDeadline = TClock::now() + std::chrono::milliseconds(std::int64_t{timeoutUnits} * 5);
  FWake.notify_all();
  return {};
}

TResult<void> TUinputKeyboard::WriteKeys(const TKeySet& AKeys) {
  const TKeySet released = FHeld & ~AKeys;
  const TKeySet pressed = AKeys & ~FHeld;
  TKeySet modifiers;
  for (std::uint16_t code : ModifierCodes) modifiers.set(code);
  // Keys up before their modifiers, modifiers down before their keys, as a
  // typist does: Shift+h then nothing never gives a lone "h" in between.
  const auto add = [this](const TKeySet& ASet, int AValue) {
    for (std::size_t code = 0; code < ASet.size(); ++code)
      if (ASet.test(code)) FFrame.Add(EV_KEY, static_cast<std::uint16_t>(code), AValue);
  };
  add(released & ~modifiers, 0);
  add(released & modifiers, 0);
  add(pressed & modifiers, 1);
  add(pressed & ~modifiers, 1);
  if (TResult<void> written = FFrame.Flush(FSink); !written) return written;
  FHeld = AKeys;
  return {};
}

void TUinputKeyboard::RunTimeout(std::stop_token AStop) {
  std::unique_lock lock(FLock);
  while (!AStop.stop_requested()) {
    if (!FDeadline) {
      FWake.wait(lock, AStop, [this] { return FDeadline.has_value(); });
      continue;
    }
    const TClock::time_point deadline = *FDeadline;
    if (FWake.wait_until(lock, AStop, deadline, [this, deadline] { return FDeadline != deadline; })) continue;
    if (AStop.stop_requested()) break;
    // No report in time: the program is gone or hangs.
    FDeadline.reset();
    (void)WriteKeys(TKeySet());  // nobody to tell when even this fails
  }
}
