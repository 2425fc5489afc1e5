#pragma once

// The script command language: the command kinds, the parsed record every
// consumer works from, and the parser of one command line.
//
// A command line is a command word followed by its fields, all separated by
// the character #1. There is no quoting or escaping. Words are upper case with
// underscores and match exactly (case-sensitive, no trimming).

#include "core/AxisCommon.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

// Separates the fields of a command line (and of a trigger's data).
inline constexpr QChar CommandFieldSeparator{char16_t(0x01)};
// Joins the lines of a script handed to a macro task.
inline constexpr QChar ScriptLineSeparator{char16_t(0x02)};

// Axis states and script axis values of the virtual joystick. Axis words are
// 0..32767 with the centre at 16383; hat is 0..7 for "H000".."H315" (clockwise,
// 45 degrees a step) and 255 when centred; one byte per button, non-zero =
// pressed. A value record, copied freely across threads. The byte layout sent
// to the driver is built by the driver link, not taken from this struct.
// The centre of a virtual joystick axis word, and the hat value when centred.
inline constexpr std::uint16_t AxisCentre = 16383;
inline constexpr std::uint8_t HatCentred = 255;

struct TData {
  std::uint16_t X = 0, Y = 0, Z = 0, rX = 0, rY = 0, rZ = 0, slider = 0, dial = 0, wheel = 0;
  std::uint8_t hat = 0;
  std::array<std::uint8_t, 128> buttons{};

  bool operator==(const TData&) const = default;
};

// The kind of a command. The ordinals are part of the message protocol between
// a macro task and the main thread and of the script editor's dispatch: never
// reorder. Kinds that no command word produces still hold their places.
enum class TcmtCommandType : std::int32_t {
  cmtPause = 0,            // "PAUSE"
  cmtJoyButtonDown = 1,    // "OUTPUT_JOY_BUTTON_DOWN"
  cmtJoyButtonUp = 2,      // "OUTPUT_JOY_BUTTON_UP"
  cmtSound = 3,            // no word
  cmtAxisCurveGroup = 4,   // "AXIS_CURVE_GROUP"
  cmtPlaySound = 5,        // "PLAY_SOUND"
  cmtKeyboardText = 6,     // "KEYBOARD_TEXT"
  cmtKeyboardDown = 7,     // "KEYBOARD_DOWN"
  cmtKeyboardUp = 8,       // "KEYBOARD_UP"
  cmtRunFile = 9,          // "RUN_FILE"
  cmtMouseLeftDown = 10,   // no word
  cmtMouseRightDown = 11,  // no word
  cmtMouseMiddleDown = 12, // no word
  cmtRepeatStart = 13,     // "REPEAT_START"
  cmtRepeatEnd = 14,       // "REPEAT_END"
  cmtMacroSync = 15,       // "MACRO_SYNC"
  cmtMacroAsync = 16,      // "MACRO_ASYNC"
  cmtMacroEnd = 17,        // "MACRO_END"
  cmtStopAllMacros = 18,   // "STOP_ALL_MACROS"
  cmtSendUDP = 19,         // "SEND_UDP"
  AxisRx = 20,             // "AXIS_RX"
  AxisRy = 21,             // "AXIS_RY"
  AxisRz = 22,             // "AXIS_RZ"
  AxisTx = 23,             // "AXIS_TX"
  AxisTy = 24,             // "AXIS_TY"
  AxisTz = 25,             // "AXIS_TZ"
  AxisSlider = 26,         // "AXIS_SLIDER"
  AxisDial = 27,           // "AXIS_DIAL"
  AxisWheel = 28,          // "AXIS_WHEEL"
  cmtMouseMoveAbs = 29,    // "MOUSE_MOVE_ABS"
  cmtMouseButtonAbs = 30,  // no word
  cmtMouseMoveRel = 31,    // "MOUSE_MOVE_REL"
  cmtMouseButtonRel = 32,  // no word
  cmtComment = 33,         // "COMMENT"
  cmtProfile = 34,         // "PROFILE"
  cmtLock = 35,            // "LOCK"
  cmtUnlock = 36,          // "UNLOCK"
  cmtAxisAll = 37,         // "AXIS_ALL"
  cmtJoyHatDown = 38,      // "OUTPUT_JOY_HAT_DOWN"
  cmtJoyHatUp = 39,        // "OUTPUT_JOY_HAT_UP"
  cmtKeyboardDrvText = 40, // "KEYBOARDDRV_TEXT"
  cmtResetDrivers = 41     // "RESET_DRIVERS"
};

// The command word that produces AType; empty for the kinds no word produces.
QString CommandWord(TcmtCommandType AType);

// One parsed command line: a plain value record (owns its strings), copied
// into every message a macro task posts. A value-initialised record is the
// "cleared" record: strings empty, numbers zero, Booleans false.
struct TCommandRecord {
  std::int32_t Index = 0;  // position of the line in the list being run; set by the caller
  QString Raw;             // the whole line, unchanged
  TcmtCommandType Typex = TcmtCommandType::cmtPause;
  std::int32_t PauseMS = 0;  // ms
  QString SoundFile;         // not filled by the parser
  std::int32_t ButtonNum = 0;  // virtual joystick button, 1-based
  QString ButtonStr;           // button field as written, e.g. "B005"
  std::int32_t MouseAction1 = 0;        // mouse button action after the move, 0..6
  std::int32_t MouseAction2 = 0;        // mouse button action before the move, 0..6
  std::int32_t MouseActionContext = 0;  // set by the macro task: 2 = buttons before the move, 1 = the move
  std::int32_t MousePressDuration = 0;  // ms between the two mouse messages
  bool MouseStartFromCurrentPos = false;  // set by the macro task on the buttons-before message
  std::int32_t HatNum = 0;  // hat position index 0..7
  QString CurveGroupName;   // "[device].group"; the 3D mouse is "[DxWare]"
  QString FileName;         // sound file or file to run
  std::int32_t Key = 0;     // not filled by the parser
  QString KeyStr;           // key name or text to type
  std::int32_t KeyDownDelay = 0;   // ms
  std::int32_t InterkeyDelay = 0;  // ms
  std::int32_t Repeats = 0;
  std::int32_t Progress = 0;  // not filled by the parser
  std::int32_t SyncMacroID = 0;
  QString SyncMacroName;  // of MACRO_SYNC and MACRO_END
  bool SyncMacroPosted = false;
  std::int32_t ASyncMacroID = 0;
  QString ASyncMacroName;
  QString SendUDPDestAddress;   // host or address
  std::int32_t SendUDPDestPort = 0;
  QByteArray SendUDPData;       // hexadecimal text of the payload, one byte per character
  std::int32_t AxisValue = 0;   // single-axis commands, virtual joystick axis units
  TData AxisValues;             // AXIS_ALL: the nine axis words; hat and buttons not used
  std::int32_t X = 0;           // mouse: absolute position or relative distance
  std::int32_t Y = 0;
  QString Comment;
  QString Profile;
  TAxisID AxisID = TAxisID::aidTx;  // not filled by the parser

  bool operator==(const TCommandRecord&) const = default;
};

// Mouse button actions of MOUSE_MOVE_ABS and MOUSE_MOVE_REL, 0..6.
inline constexpr int MouseActionCount = 7;
// What the mouse move editor lists ("Release all buttons", "Press and release
// the left button", ...); empty outside 0..6.
QString MouseActionEditorText(int AAction);
// What descriptions show ("do not press any buttons", "press and release the
// left button", ...); empty outside 0..6.
QString MouseActionDescriptionText(int AAction);

// "H000", "H045", ... "H315" for the hat position index 0..7; empty otherwise.
QString HatPositionName(int AHatNum);

// The fields of a command line split at every #1; adjacent separators give
// empty fields and a trailing separator a trailing empty field. Field 0 is
// the command word.
QStringList SplitCommandLine(const QString& ALine);

// A numeric field: an optional sign and decimal digits, within the signed
// 32-bit range; ADefault when empty or anything else.
std::int32_t ParseCommandNumber(QStringView AField, std::int32_t ADefault);
// The button number of a button field written "B%.3d": its last three
// characters (the whole field when shorter) without a leading "B"; -1 when
// that is no number. "B127" gives 127, "B1" gives 1.
std::int32_t ParseButtonNumber(QStringView AField);
// The hat position index of a hat field: its last three characters (the whole
// field when shorter); -1 when that is no number.
std::int32_t ParseHatNumber(QStringView AField);

// The command line of ARecord: its kind's word and the fields the parser reads
// for that word, in the form the script editors write them (buttons "B%.3d",
// numbers in decimal, MOUSE_MOVE_* with all five fields). The inverse of the
// parser on every line so written. Empty for the kinds no word produces.
QString ComposeCommandLine(const TCommandRecord& ARecord);

// The parser of command lines. Stateless; callable from any thread.
class TcmtCommandParser {
public:
  // Parses ACommand into CommandRec. Writes Raw and the fields the command word
  // names, nothing else: fields the word does not name keep their values, so
  // pass a cleared record to get one that reflects this line alone. The caller
  // sets Index. An empty line leaves the record untouched; an unknown word
  // (lower case included) changes only Raw. Never throws on any input.
  // Returns true when the word was recognised.
  static bool ParseCommandToRec(const QString& ACommand, TCommandRecord& CommandRec);
};
