/*
 * Tests the script command layer. This covers the numbering of TcmtCommandType and the word for
 * each type, TcmtCommandParser::ParseCommandToRec, which splits a line at CommandFieldSeparator
 * and fills a TCommandRecord, ComposeCommandLine, which turns a record back into a line, and the
 * description and table texts. Filled sets every field to a value no word writes as a default, and
 * Dump prints every field, so each parse case compares the whole record and catches a word that
 * writes a field not its own. A random test feeds arbitrary lines to the parser and to
 * DescribeCommand, and the compose tests require a round trip for each word.
 */
#include "core/ScriptCommand.h"
#include "core/CommandDescription.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

#include <functional>
#include <initializer_list>

namespace {

using enum TcmtCommandType;

// A command line from its fields, joined with #1.
QString Line(std::initializer_list<const char*> AFields) {
  // An empty string among AFields becomes an empty field, so Line({"LOCK", ""}) ends with a
  // separator.
  QStringList fields;
  for (const char* f : AFields) fields << QString::fromUtf8(f);
  return fields.join(CommandFieldSeparator);
}

// Every field set to a value no word writes as a default, so that a field
// the parser touches by mistake shows up as a difference.
TCommandRecord Filled() {
  // Typex starts as cmtSound, which no word produces, so any recognised word must change it.
  TCommandRecord r;
  r.Index = 77;
  r.Raw = QStringLiteral("old raw");
  r.Typex = cmtSound;
  r.PauseMS = 1111;
  r.SoundFile = QStringLiteral("old.wav");
  r.ButtonNum = 99;
  r.ButtonStr = QStringLiteral("B099");
  r.MouseAction1 = 9;
  r.MouseAction2 = 8;
  r.MouseActionContext = 2;
  r.MousePressDuration = 777;
  r.MouseStartFromCurrentPos = true;
  r.HatNum = 6;
  r.CurveGroupName = QStringLiteral("[Old].Group");
  r.FileName = QStringLiteral("old.file");
  r.Key = 65;
  r.KeyStr = QStringLiteral("old key");
  r.KeyDownDelay = 333;
  r.InterkeyDelay = 444;
  r.Repeats = 55;
  r.Progress = 12;
  r.SyncMacroID = 21;
  r.SyncMacroName = QStringLiteral("Old Sync");
  r.SyncMacroPosted = true;
  r.ASyncMacroID = 22;
  r.ASyncMacroName = QStringLiteral("Old Async");
  r.SendUDPDestAddress = QStringLiteral("10.0.0.9");
  r.SendUDPDestPort = 4242;
  r.SendUDPData = "ABAB";
  r.AxisValue = 1234;
  // The brace list fills TData in member order with the buttons cleared; buttons 0 and 127 are
  // then set so both ends of the button array are compared.
  r.AxisValues = {1, 2, 3, 4, 5, 6, 7, 8, 9, 5, {}};
  r.AxisValues.buttons[0] = 1;
  r.AxisValues.buttons[127] = 1;
  r.X = -321;
  r.Y = 654;
  r.Comment = QStringLiteral("old comment");
  r.Profile = QStringLiteral("Old Profile");
  r.AxisID = TAxisID::aidDial;
  return r;
}

// Every field as text, so that a failing comparison names the field.
QString Dump(const TCommandRecord& r) {
  // Buttons appear as the indices that are set, and SendUDPData as hex, so control bytes stay
  // visible in a failure message.
  const TData& a = r.AxisValues;
  QStringList buttons;
  for (int i = 0; i < 128; ++i)
    if (a.buttons[i]) buttons << QString::number(i);
  return QStringLiteral(
             "Index=%1 Raw=%2 Typex=%3 PauseMS=%4 SoundFile=%5 ButtonNum=%6 ButtonStr=%7 MouseAction1=%8 "
             "MouseAction2=%9 MouseActionContext=%10 MousePressDuration=%11 MouseStartFromCurrentPos=%12 HatNum=%13 "
             "CurveGroupName=%14 FileName=%15 Key=%16 KeyStr=%17 KeyDownDelay=%18 InterkeyDelay=%19 Repeats=%20\n")
             .arg(r.Index).arg(r.Raw).arg(int(r.Typex)).arg(r.PauseMS).arg(r.SoundFile).arg(r.ButtonNum)
             .arg(r.ButtonStr).arg(r.MouseAction1).arg(r.MouseAction2).arg(r.MouseActionContext)
             .arg(r.MousePressDuration).arg(r.MouseStartFromCurrentPos).arg(r.HatNum).arg(r.CurveGroupName)
             .arg(r.FileName).arg(r.Key).arg(r.KeyStr).arg(r.KeyDownDelay).arg(r.InterkeyDelay).arg(r.Repeats) +
         QStringLiteral(
             "Progress=%1 SyncMacroID=%2 SyncMacroName=%3 SyncMacroPosted=%4 ASyncMacroID=%5 ASyncMacroName=%6 "
             "SendUDPDestAddress=%7 SendUDPDestPort=%8 SendUDPData=%9 AxisValue=%10 X=%11 Y=%12 Comment=%13 "
             "Profile=%14 AxisID=%15\n")
             .arg(r.Progress).arg(r.SyncMacroID).arg(r.SyncMacroName).arg(r.SyncMacroPosted).arg(r.ASyncMacroID)
             .arg(r.ASyncMacroName).arg(r.SendUDPDestAddress).arg(r.SendUDPDestPort)
             .arg(QString::fromLatin1(r.SendUDPData.toHex())).arg(r.AxisValue).arg(r.X).arg(r.Y).arg(r.Comment)
             .arg(r.Profile).arg(int(r.AxisID)) +
         QStringLiteral("AxisValues=%1,%2,%3,%4,%5,%6,%7,%8,%9 hat=%10 buttons=%11")
             .arg(a.X).arg(a.Y).arg(a.Z).arg(a.rX).arg(a.rY).arg(a.rZ).arg(a.slider).arg(a.dial).arg(a.wheel)
             .arg(a.hat).arg(buttons.join(u','));
}

// For every type, the ordinal is fixed, CommandWord gives its word or an empty string for the
// types no word produces, and each word parses from a Filled record to its type.
TEST(TcmtCommandType, OrdinalsAndWords) {
  struct TCase {
    TcmtCommandType Type;
    int Ordinal;
    const char* Word;  // nullptr: produced by no word
  };
  const TCase cases[] = {
      {cmtPause, 0, "PAUSE"},
      {cmtJoyButtonDown, 1, "OUTPUT_JOY_BUTTON_DOWN"},
      {cmtJoyButtonUp, 2, "OUTPUT_JOY_BUTTON_UP"},
      {cmtSound, 3, nullptr},
      {cmtAxisCurveGroup, 4, "AXIS_CURVE_GROUP"},
      {cmtPlaySound, 5, "PLAY_SOUND"},
      {cmtKeyboardText, 6, "KEYBOARD_TEXT"},
      {cmtKeyboardDown, 7, "KEYBOARD_DOWN"},
      {cmtKeyboardUp, 8, "KEYBOARD_UP"},
      {cmtRunFile, 9, "RUN_FILE"},
      {cmtMouseLeftDown, 10, nullptr},
      {cmtMouseRightDown, 11, nullptr},
      {cmtMouseMiddleDown, 12, nullptr},
      {cmtRepeatStart, 13, "REPEAT_START"},
      {cmtRepeatEnd, 14, "REPEAT_END"},
      {cmtMacroSync, 15, "MACRO_SYNC"},
      {cmtMacroAsync, 16, "MACRO_ASYNC"},
      {cmtMacroEnd, 17, "MACRO_END"},
      {cmtStopAllMacros, 18, "STOP_ALL_MACROS"},
      {cmtSendUDP, 19, "SEND_UDP"},
      {AxisRx, 20, "AXIS_RX"},
      {AxisRy, 21, "AXIS_RY"},
      {AxisRz, 22, "AXIS_RZ"},
      {AxisTx, 23, "AXIS_TX"},
      {AxisTy, 24, "AXIS_TY"},
      {AxisTz, 25, "AXIS_TZ"},
      {AxisSlider, 26, "AXIS_SLIDER"},
      {AxisDial, 27, "AXIS_DIAL"},
      {AxisWheel, 28, "AXIS_WHEEL"},
      {cmtMouseMoveAbs, 29, "MOUSE_MOVE_ABS"},
      {cmtMouseButtonAbs, 30, nullptr},
      {cmtMouseMoveRel, 31, "MOUSE_MOVE_REL"},
      {cmtMouseButtonRel, 32, nullptr},
      {cmtComment, 33, "COMMENT"},
      {cmtProfile, 34, "PROFILE"},
      {cmtLock, 35, "LOCK"},
      {cmtUnlock, 36, "UNLOCK"},
      {cmtAxisAll, 37, "AXIS_ALL"},
      {cmtJoyHatDown, 38, "OUTPUT_JOY_HAT_DOWN"},
      {cmtJoyHatUp, 39, "OUTPUT_JOY_HAT_UP"},
      {cmtKeyboardDrvText, 40, "KEYBOARDDRV_TEXT"},
      {cmtResetDrivers, 41, "RESET_DRIVERS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ordinal);
    EXPECT_EQ(static_cast<int>(c.Type), c.Ordinal);
    EXPECT_EQ(CommandWord(c.Type), c.Word ? QString::fromLatin1(c.Word) : QString());
    // Types without a word can't be reached by parsing, so only the word lookup is checked for
    // them.
    if (!c.Word) continue;
    TCommandRecord rec = Filled();
    EXPECT_TRUE(TcmtCommandParser::ParseCommandToRec(QString::fromLatin1(c.Word), rec));
    EXPECT_EQ(rec.Typex, c.Type);
  }
}

// One parse case: the line, whether the parser reports it as recognised, and the edit that turns
// the Filled record into the one the parser must leave.
struct TParseCase {
  const char* Name;
  QString Line;
  bool Recognised;
  // Applied to Filled() with Raw = Line: the record the parser must leave.
  std::function<void(TCommandRecord&)> Expect;
};

// Rules across the cases: words match only exactly, in upper case with no blanks, and extra fields
// are ignored. A missing or unreadable number becomes -1 for pause, button, hat, macro ID and
// port, 3 for repeats, and 0 for mouse and axis values, while keyboard delays default to 100 and
// press duration to 50. The button number is read from the end of the field: "X1042" gives 42 and
// "B1" gives 1.
const TParseCase ParseCases[] = {
    {"profile", Line({"PROFILE", "Flight Sim"}), true,
     [](auto& r) { r.Typex = cmtProfile; r.Profile = QStringLiteral("Flight Sim"); }},
    {"comment keeps blanks", Line({"COMMENT", "  gear down  "}), true,
     [](auto& r) { r.Typex = cmtComment; r.Comment = QStringLiteral("  gear down  "); }},
    {"lock", Line({"LOCK"}), true, [](auto& r) { r.Typex = cmtLock; }},
    {"lock with trailing separator", Line({"LOCK", ""}), true, [](auto& r) { r.Typex = cmtLock; }},
    {"unlock", Line({"UNLOCK"}), true, [](auto& r) { r.Typex = cmtUnlock; }},
    {"reset drivers", Line({"RESET_DRIVERS"}), true, [](auto& r) { r.Typex = cmtResetDrivers; }},
    {"repeat end", Line({"REPEAT_END"}), true, [](auto& r) { r.Typex = cmtRepeatEnd; }},
    {"stop all macros", Line({"STOP_ALL_MACROS"}), true, [](auto& r) { r.Typex = cmtStopAllMacros; }},

    {"pause", Line({"PAUSE", "500"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = 500; }},
    {"pause without field", Line({"PAUSE"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -1; }},
    {"pause not numeric", Line({"PAUSE", "abc"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -1; }},
    {"pause extra fields ignored", Line({"PAUSE", "20", "x", "y"}), true,
     [](auto& r) { r.Typex = cmtPause; r.PauseMS = 20; }},

    {"button down B127", Line({"OUTPUT_JOY_BUTTON_DOWN", "B127"}), true,
     [](auto& r) { r.Typex = cmtJoyButtonDown; r.ButtonStr = QStringLiteral("B127"); r.ButtonNum = 127; }},
    {"button up B005", Line({"OUTPUT_JOY_BUTTON_UP", "B005"}), true,
     [](auto& r) { r.Typex = cmtJoyButtonUp; r.ButtonStr = QStringLiteral("B005"); r.ButtonNum = 5; }},
    {"button B1", Line({"OUTPUT_JOY_BUTTON_DOWN", "B1"}), true,
     [](auto& r) { r.Typex = cmtJoyButtonDown; r.ButtonStr = QStringLiteral("B1"); r.ButtonNum = 1; }},
    {"button B12", Line({"OUTPUT_JOY_BUTTON_DOWN", "B12"}), true,
     [](auto& r) { r.Typex = cmtJoyButtonDown; r.ButtonStr = QStringLiteral("B12"); r.ButtonNum = 12; }},
    {"button last three digits", Line({"OUTPUT_JOY_BUTTON_UP", "X1042"}), true,
     [](auto& r) { r.Typex = cmtJoyButtonUp; r.ButtonStr = QStringLiteral("X1042"); r.ButtonNum = 42; }},
    {"button not numeric", Line({"OUTPUT_JOY_BUTTON_DOWN", "Bxyz"}), true,
     [](auto& r) { r.Typex = cmtJoyButtonDown; r.ButtonStr = QStringLiteral("Bxyz"); r.ButtonNum = -1; }},
    {"button without field", Line({"OUTPUT_JOY_BUTTON_DOWN"}), true,
     [](auto& r) { r.Typex = cmtJoyButtonDown; r.ButtonStr.clear(); r.ButtonNum = -1; }},

    {"hat up 7", Line({"OUTPUT_JOY_HAT_UP", "7"}), true, [](auto& r) { r.Typex = cmtJoyHatUp; r.HatNum = 7; }},
    {"hat down 0", Line({"OUTPUT_JOY_HAT_DOWN", "0"}), true, [](auto& r) { r.Typex = cmtJoyHatDown; r.HatNum = 0; }},
    {"hat without field", Line({"OUTPUT_JOY_HAT_DOWN"}), true,
     [](auto& r) { r.Typex = cmtJoyHatDown; r.HatNum = -1; }},

    {"curve group", Line({"AXIS_CURVE_GROUP", "[DxWare].Flight"}), true,
     [](auto& r) { r.Typex = cmtAxisCurveGroup; r.CurveGroupName = QStringLiteral("[DxWare].Flight"); }},
    {"play sound", Line({"PLAY_SOUND", "/home/u/beep.wav"}), true,
     [](auto& r) { r.Typex = cmtPlaySound; r.FileName = QStringLiteral("/home/u/beep.wav"); }},
    {"run file", Line({"RUN_FILE", "/home/u/notes.txt"}), true,
     [](auto& r) { r.Typex = cmtRunFile; r.FileName = QStringLiteral("/home/u/notes.txt"); }},

    {"keyboard text", Line({"KEYBOARD_TEXT", "Hi{ENTER}", "50", "20"}), true,
     [](auto& r) {
       // After the text come the key-down delay and then the delay between keys.
       r.Typex = cmtKeyboardText; r.KeyStr = QStringLiteral("Hi{ENTER}"); r.KeyDownDelay = 50; r.InterkeyDelay = 20;
     }},
    {"keyboard text defaults", Line({"KEYBOARD_TEXT", "abc"}), true,
     [](auto& r) {
       // Missing delays take 100 each.
       r.Typex = cmtKeyboardText; r.KeyStr = QStringLiteral("abc"); r.KeyDownDelay = 100; r.InterkeyDelay = 100;
     }},
    {"driver text bad delays", Line({"KEYBOARDDRV_TEXT", "x", "fast", ""}), true,
     [](auto& r) {
       // A word and an empty field both count as unreadable, so both delays fall back to 100.
       r.Typex = cmtKeyboardDrvText; r.KeyStr = QStringLiteral("x"); r.KeyDownDelay = 100; r.InterkeyDelay = 100;
     }},
    {"keyboard down", Line({"KEYBOARD_DOWN", "LSHIFT"}), true,
     [](auto& r) { r.Typex = cmtKeyboardDown; r.KeyStr = QStringLiteral("LSHIFT"); }},
    {"keyboard up", Line({"KEYBOARD_UP", "LSHIFT"}), true,
     [](auto& r) { r.Typex = cmtKeyboardUp; r.KeyStr = QStringLiteral("LSHIFT"); }},

    {"mouse abs as the editor writes it", Line({"MOUSE_MOVE_ABS", "16384", "16384", "2", "50", "0"}), true,
     [](auto& r) {
       // Field order is X, Y, MouseAction2, MousePressDuration, then MouseAction1.
       r.Typex = cmtMouseMoveAbs; r.X = 16384; r.Y = 16384; r.MouseAction2 = 2; r.MousePressDuration = 50;
       r.MouseAction1 = 0;
     }},
    {"mouse rel four fields: no action after", Line({"MOUSE_MOVE_REL", "-5", "10", "2", "50"}), true,
     [](auto& r) {
       // With only four fields, MouseAction1 is set to 0 rather than keeping Filled's 9.
       r.Typex = cmtMouseMoveRel; r.X = -5; r.Y = 10; r.MouseAction2 = 2; r.MousePressDuration = 50;
       r.MouseAction1 = 0;
     }},
    {"mouse rel fifth field read", Line({"MOUSE_MOVE_REL", "-5", "10", "2", "50", "3"}), true,
     [](auto& r) {
       r.Typex = cmtMouseMoveRel; r.X = -5; r.Y = 10; r.MouseAction2 = 2; r.MousePressDuration = 50;
       r.MouseAction1 = 3;
     }},
    {"mouse abs defaults", Line({"MOUSE_MOVE_ABS"}), true,
     [](auto& r) {
       // With no fields, the coordinates and both actions are 0 and the press duration is 50.
       r.Typex = cmtMouseMoveAbs; r.X = 0; r.Y = 0; r.MouseAction2 = 0; r.MousePressDuration = 50; r.MouseAction1 = 0;
     }},
    {"mouse abs empty fifth field", Line({"MOUSE_MOVE_ABS", "1", "2", "x", "", ""}), true,
     [](auto& r) {
       // "x" is not a number, so MouseAction2 is 0, and the empty duration gives 50.
       r.Typex = cmtMouseMoveAbs; r.X = 1; r.Y = 2; r.MouseAction2 = 0; r.MousePressDuration = 50; r.MouseAction1 = 0;
     }},

    {"repeat start", Line({"REPEAT_START", "10"}), true, [](auto& r) { r.Typex = cmtRepeatStart; r.Repeats = 10; }},
    {"repeat start empty", Line({"REPEAT_START", ""}), true, [](auto& r) { r.Typex = cmtRepeatStart; r.Repeats = 3; }},

    {"macro sync", Line({"MACRO_SYNC", "Gear", "12"}), true,
     [](auto& r) {
       // SyncMacroPosted is reset to false even though Filled set it to true.
       r.Typex = cmtMacroSync; r.SyncMacroName = QStringLiteral("Gear"); r.SyncMacroID = 12; r.SyncMacroPosted = false;
     }},
    {"macro sync without id", Line({"MACRO_SYNC", "Gear"}), true,
     [](auto& r) {
       // A missing ID is -1.
       r.Typex = cmtMacroSync; r.SyncMacroName = QStringLiteral("Gear"); r.SyncMacroID = -1; r.SyncMacroPosted = false;
     }},
    {"macro end", Line({"MACRO_END", "Gear"}), true,
     [](auto& r) { r.Typex = cmtMacroEnd; r.SyncMacroName = QStringLiteral("Gear"); }},
    {"macro async", Line({"MACRO_ASYNC", "Flaps", "4"}), true,
     [](auto& r) { r.Typex = cmtMacroAsync; r.ASyncMacroName = QStringLiteral("Flaps"); r.ASyncMacroID = 4; }},
    {"macro async without id", Line({"MACRO_ASYNC", "Flaps"}), true,
     [](auto& r) { r.Typex = cmtMacroAsync; r.ASyncMacroName = QStringLiteral("Flaps"); r.ASyncMacroID = -1; }},

    {"send udp", Line({"SEND_UDP", "127.0.0.1", "50000", "01FF7E"}), true,
     [](auto& r) {
       // The data field is stored as its text, not decoded from hex, giving six bytes.
       r.Typex = cmtSendUDP; r.SendUDPDestAddress = QStringLiteral("127.0.0.1"); r.SendUDPDestPort = 50000;
       r.SendUDPData = QByteArray("01FF7E");
     }},
    {"send udp empty port", Line({"SEND_UDP", "127.0.0.1", "", "01FF7E"}), true,
     [](auto& r) {
       // An empty port is -1, and the data after it is still read.
       r.Typex = cmtSendUDP; r.SendUDPDestAddress = QStringLiteral("127.0.0.1"); r.SendUDPDestPort = -1;
       r.SendUDPData = QByteArray("01FF7E");
     }},
    {"send udp one byte per character", Line({"SEND_UDP", "::1", "7", "0\xc3\xa9"}), true,
     [](auto& r) {
       // Each character becomes one byte, so the two-byte UTF-8 character in the line is stored as
       // a single byte.
       r.Typex = cmtSendUDP; r.SendUDPDestAddress = QStringLiteral("::1"); r.SendUDPDestPort = 7;
       r.SendUDPData = QByteArray("0\xe9");
     }},
    {"send udp without data", Line({"SEND_UDP", "host"}), true,
     [](auto& r) {
       // Without port and data, the port is -1 and the data is emptied.
       r.Typex = cmtSendUDP; r.SendUDPDestAddress = QStringLiteral("host"); r.SendUDPDestPort = -1;
       r.SendUDPData.clear();
     }},

    {"axis all nine", Line({"AXIS_ALL", "0", "16383", "32767", "1", "2", "3", "4", "5", "6"}), true,
     [](auto& r) {
       // The nine values fill X, Y, Z, rX, rY, rZ, slider, dial and wheel; hat and buttons keep
       // Filled's values.
       r.Typex = cmtAxisAll;
       auto& a = r.AxisValues;
       a.X = 0; a.Y = 16383; a.Z = 32767; a.rX = 1; a.rY = 2; a.rZ = 3; a.slider = 4; a.dial = 5; a.wheel = 6;
     }},
    {"axis all missing axes are 0, hat and buttons kept", Line({"AXIS_ALL", "100", "200"}), true,
     [](auto& r) {
       // Missing axes are 0.
       r.Typex = cmtAxisAll;
       auto& a = r.AxisValues;
       a.X = 100; a.Y = 200; a.Z = 0; a.rX = 0; a.rY = 0; a.rZ = 0; a.slider = 0; a.dial = 0; a.wheel = 0;
     }},
    {"axis all low 16 bits",
     Line({"AXIS_ALL", "65536", "70000", "-1", "65535", "x", "", "-65536", "2147483647", "99999999999"}), true,
     [](auto& r) {
       // Each value keeps its low 16 bits: 70000 - 65536 = 4464, -1 and 2147483647 give 65535, and
       // 65536 and -65536 give 0. "x", the empty field and 99999999999, which is beyond 32 bits,
       // all read as 0.
       r.Typex = cmtAxisAll;
       auto& a = r.AxisValues;
       a.X = 0; a.Y = 4464; a.Z = 65535; a.rX = 65535; a.rY = 0; a.rZ = 0; a.slider = 0; a.dial = 65535; a.wheel = 0;
     }},

    {"axis rx", Line({"AXIS_RX", "16383"}), true, [](auto& r) { r.Typex = AxisRx; r.AxisValue = 16383; }},
    {"axis ry", Line({"AXIS_RY", "1"}), true, [](auto& r) { r.Typex = AxisRy; r.AxisValue = 1; }},
    {"axis rz", Line({"AXIS_RZ", "2"}), true, [](auto& r) { r.Typex = AxisRz; r.AxisValue = 2; }},
    {"axis tx", Line({"AXIS_TX", "3"}), true, [](auto& r) { r.Typex = AxisTx; r.AxisValue = 3; }},
    {"axis ty", Line({"AXIS_TY", "4"}), true, [](auto& r) { r.Typex = AxisTy; r.AxisValue = 4; }},
    {"axis tz", Line({"AXIS_TZ", "5"}), true, [](auto& r) { r.Typex = AxisTz; r.AxisValue = 5; }},
    {"axis slider", Line({"AXIS_SLIDER", "6"}), true, [](auto& r) { r.Typex = AxisSlider; r.AxisValue = 6; }},
    {"axis dial", Line({"AXIS_DIAL", "7"}), true, [](auto& r) { r.Typex = AxisDial; r.AxisValue = 7; }},
    {"axis wheel not numeric", Line({"AXIS_WHEEL", "8.5"}), true,
     [](auto& r) { r.Typex = AxisWheel; r.AxisValue = 0; }},

    // Numbers: an optional sign and decimal digits within 32 bits, nothing else.
    {"negative number", Line({"PAUSE", "-20"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -20; }},
    {"plus sign", Line({"PAUSE", "+7"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = 7; }},
    {"largest", Line({"PAUSE", "2147483647"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = 2147483647; }},
    {"smallest", Line({"MOUSE_MOVE_REL", "-2147483648"}), true,
     [](auto& r) {
       // Written this way because 2147483648 doesn't fit an int literal; the other mouse fields
       // take their defaults.
       r.Typex = cmtMouseMoveRel; r.X = -2147483647 - 1; r.Y = 0; r.MouseAction2 = 0; r.MousePressDuration = 50;
       r.MouseAction1 = 0;
     }},
    {"just over 32 bits", Line({"PAUSE", "2147483648"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -1; }},
    {"huge", Line({"REPEAT_START", "123456789012345678901234567890"}), true,
     [](auto& r) { r.Typex = cmtRepeatStart; r.Repeats = 3; }},
    {"sign only", Line({"PAUSE", "-"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -1; }},
    {"blank before digits", Line({"PAUSE", " 5"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -1; }},
    {"digits then letters", Line({"PAUSE", "12ms"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -1; }},
    {"hexadecimal", Line({"PAUSE", "0x10"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -1; }},
    {"other digits than ASCII", Line({"PAUSE", "\xd9\xa5"}), true, [](auto& r) { r.Typex = cmtPause; r.PauseMS = -1; }},

    // Unrecognised words change Raw only.
    {"lower case word", Line({"pause", "500"}), false, [](auto&) {}},
    {"mixed case word", Line({"Output_Joy_Button_Down", "B001"}), false, [](auto&) {}},
    {"word with a trailing blank", Line({"PAUSE ", "500"}), false, [](auto&) {}},
    {"leading separator", Line({"", "PAUSE", "500"}), false, [](auto&) {}},
    {"unknown word", Line({"JUMP", "1"}), false, [](auto&) {}},
    {"lines joined with #2", QStringLiteral("LOCK\x02UNLOCK"), false, [](auto&) {}},
    {"separators only", QStringLiteral("\x01\x01\x01"), false, [](auto&) {}},
};

// Dump is compared first so a failure names the differing field; operator== then checks the record
// as a whole.
TEST(TcmtCommandParser, ParsesEachWordIntoItsFieldsOnly) {
  for (const auto& c : ParseCases) {
    SCOPED_TRACE(c.Name);
    TCommandRecord expected = Filled();
    expected.Raw = c.Line;
    c.Expect(expected);
    TCommandRecord actual = Filled();
    EXPECT_EQ(TcmtCommandParser::ParseCommandToRec(c.Line, actual), c.Recognised);
    EXPECT_EQ(Dump(actual), Dump(expected));
    EXPECT_TRUE(actual == expected);
  }
}

// Starting from a default record shows the defaults the parser adds: only Raw, Typex, KeyStr and
// the two delays of 100 differ from a fresh record.
TEST(TcmtCommandParser, ClearedRecordGetsTheDefaults) {
  TCommandRecord rec;
  TcmtCommandParser::ParseCommandToRec(Line({"KEYBOARDDRV_TEXT", "abc"}), rec);
  TCommandRecord expected;
  expected.Raw = Line({"KEYBOARDDRV_TEXT", "abc"});
  expected.Typex = cmtKeyboardDrvText;
  expected.KeyStr = QStringLiteral("abc");
  expected.KeyDownDelay = 100;
  expected.InterkeyDelay = 100;
  EXPECT_EQ(Dump(rec), Dump(expected));
}

// Null and empty lines both return false and don't even set Raw, unlike an unknown word.
TEST(TcmtCommandParser, EmptyLineLeavesTheRecordUntouched) {
  TCommandRecord rec = Filled();
  EXPECT_FALSE(TcmtCommandParser::ParseCommandToRec(QString(), rec));
  EXPECT_FALSE(TcmtCommandParser::ParseCommandToRec(QStringLiteral(""), rec));
  EXPECT_EQ(Dump(rec), Dump(Filled()));
}

// Random lines from words, numbers, separators and odd characters: parsing and
// describing must neither crash nor lose the line.
TEST(TcmtCommandParser, ArbitraryLinesAreSafe) {
  // The pieces are words, a sign, a number beyond 32 bits, both separators, a lone surrogate, a
  // non-ASCII character and a format directive; each line joins 0 to 7 of them.
  const QStringList pieces = {
      QStringLiteral("PAUSE"),    QStringLiteral("AXIS_ALL"),          QStringLiteral("MOUSE_MOVE_ABS"),
      QStringLiteral("SEND_UDP"), QStringLiteral("OUTPUT_JOY_HAT_UP"), QStringLiteral("B"),
      QStringLiteral("-"),        QStringLiteral("7"),                 QStringLiteral("99999999999999999999"),
      QStringLiteral("\x01"),     QStringLiteral("\x02"),              QStringLiteral("\x01\x01"),
      QString(QChar(0xD800)),     QStringLiteral(u"\u20ac"),           QStringLiteral("%s")};
  // The fixed seed makes every run try the same lines.
  QRandomGenerator random(20240611);
  for (int n = 0; n < 3000; ++n) {
    QString line;
    const int count = int(random.bounded(8));
    for (int i = 0; i < count; ++i) line += pieces.at(int(random.bounded(pieces.size())));
    TCommandRecord rec;
    TcmtCommandParser::ParseCommandToRec(line, rec);
    // Raw must equal the line whether or not it parsed.
    ASSERT_EQ(rec.Raw, line);
    const QString description = DescribeCommand(line, n);
    // A description is either the line itself or begins with the index followed by a period and
    // two blanks.
    ASSERT_TRUE(description == line || description.startsWith(QString::number(n) + QStringLiteral(".  ")));
  }
}

// Mouse action texts cover 0 to 6 and hat names cover 0 to 7; any other value, down to the
// smallest int, gives an empty string.
TEST(ScriptTables, TextsOutsideTheirRangesAreEmpty) {
  EXPECT_EQ(MouseActionEditorText(0), QStringLiteral("Release all buttons"));
  EXPECT_EQ(MouseActionEditorText(6), QStringLiteral("Press the right button"));
  EXPECT_EQ(MouseActionDescriptionText(0), QStringLiteral("do not press any buttons"));
  EXPECT_EQ(MouseActionDescriptionText(6), QStringLiteral("press the right button"));
  EXPECT_EQ(HatPositionName(0), QStringLiteral("H000"));
  EXPECT_EQ(HatPositionName(7), QStringLiteral("H315"));
  for (int outside : {-1, 7, 8, 255, -2147483647 - 1}) {
    SCOPED_TRACE(outside);
    EXPECT_TRUE(MouseActionEditorText(outside).isEmpty());
    EXPECT_TRUE(MouseActionDescriptionText(outside).isEmpty());
    // 7 is a valid hat, H315, so it is skipped here, and 8 is checked after the loop.
    if (outside != 7) {
      EXPECT_TRUE(HatPositionName(outside).isEmpty());
    }
  }
  EXPECT_TRUE(HatPositionName(8).isEmpty());
}

}  // namespace

// Every word in the form the editors write it: the composer is the parser's
// inverse on each, both ways, and no word is left out.
TEST(ComposeCommandLine, RoundTripsEveryWord) {
  const auto line = [](std::initializer_list<const char*> AFields) {
    QStringList fields;
    for (const char* field : AFields) fields << QString::fromUtf8(field);
    return fields.join(CommandFieldSeparator);
  };
  // Each word appears in editor form. Composing the parsed record must give the same text back,
  // and parsing that text must give the same record.
  const QString lines[] = {
      line({"PROFILE", "Flight [2]"}), line({"COMMENT", "gear down, flaps 20"}), line({"LOCK"}), line({"UNLOCK"}),
      line({"RESET_DRIVERS"}), line({"PAUSE", "0"}), line({"PAUSE", "-1"}), line({"OUTPUT_JOY_BUTTON_DOWN", "B001"}),
      line({"OUTPUT_JOY_BUTTON_UP", "B128"}), line({"OUTPUT_JOY_HAT_DOWN", "7"}), line({"OUTPUT_JOY_HAT_UP", "0"}),
      line({"AXIS_CURVE_GROUP", "[DxWare].Landing"}), line({"PLAY_SOUND", "/home/pilot/Sound/beep.wav"}),
      line({"KEYBOARDDRV_TEXT", "[LSHIFT_DN]a[LSHIFT_UP]", "100", "35"}),
      line({"KEYBOARD_TEXT", "Hello {ENTER}", "0", "250"}), line({"KEYBOARD_DOWN", "LSHIFT"}),
      line({"KEYBOARD_UP", "F12"}), line({"RUN_FILE", "/usr/bin/true"}),
      line({"MOUSE_MOVE_ABS", "16384", "16384", "2", "50", "0"}), line({"MOUSE_MOVE_REL", "-5", "10", "6", "0", "1"}),
      line({"REPEAT_START", "3"}), line({"REPEAT_END"}), line({"MACRO_SYNC", "Gear", "4"}),
      line({"MACRO_END", "Gear"}), line({"MACRO_ASYNC", "Lights", "-1"}), line({"STOP_ALL_MACROS"}),
      line({"SEND_UDP", "127.0.0.1", "50000", "01FF7E"}), line({"SEND_UDP", "::1", "-1", ""}),
      line({"AXIS_ALL", "0", "16383", "32767", "1", "2", "3", "4", "5", "65535"}), line({"AXIS_RX", "-16384"}),
      line({"AXIS_RY", "1"}), line({"AXIS_RZ", "2"}), line({"AXIS_TX", "16384"}), line({"AXIS_TY", "4"}),
      line({"AXIS_TZ", "5"}), line({"AXIS_SLIDER", "6"}), line({"AXIS_DIAL", "7"}), line({"AXIS_WHEEL", "32767"}),
  };
  // Ordinals of the parsed types, used below to show that every word has a line above.
  QSet<int> covered;
  for (const QString& text : lines) {
    SCOPED_TRACE(text.toStdString());
    TCommandRecord parsed;
    ASSERT_TRUE(TcmtCommandParser::ParseCommandToRec(text, parsed));
    covered.insert(static_cast<int>(parsed.Typex));
    EXPECT_EQ(ComposeCommandLine(parsed), text);
    TCommandRecord again;
    TcmtCommandParser::ParseCommandToRec(ComposeCommandLine(parsed), again);
    EXPECT_EQ(again, parsed);
  }
  // Runs through every type up to cmtResetDrivers, the last ordinal: a type without a word
  // composes to an empty line, and a type with a word must have appeared above.
  for (int ordinal = 0; ordinal <= static_cast<int>(cmtResetDrivers); ++ordinal) {
    const auto type = static_cast<TcmtCommandType>(ordinal);
    TCommandRecord record;
    record.Typex = type;
    if (CommandWord(type).isEmpty())
      EXPECT_EQ(ComposeCommandLine(record), QString()) << ordinal;
    else
      EXPECT_TRUE(covered.contains(ordinal)) << "no round trip for " << CommandWord(type).toStdString();
  }
}

// Records an editor fills from scratch get the written forms.
TEST(ComposeCommandLine, WritesButtonsWithThreeDigitsAndEveryMouseField) {
  // The composer writes ButtonNum with three digits, so 5 becomes B005, and ButtonStr is ignored.
  TCommandRecord button;
  button.Typex = cmtJoyButtonUp;
  button.ButtonNum = 5;
  button.ButtonStr = QStringLiteral("stale");  // the number decides, not an earlier text
  EXPECT_EQ(ComposeCommandLine(button), QStringLiteral("OUTPUT_JOY_BUTTON_UP") + CommandFieldSeparator + "B005");
  // All five mouse fields are written, so the unset MouseAction1 appears as 0 at the end.
  TCommandRecord mouse;
  mouse.Typex = cmtMouseMoveAbs;
  mouse.X = 100;
  mouse.Y = 200;
  mouse.MouseAction2 = 2;
  mouse.MousePressDuration = 50;
  EXPECT_EQ(ComposeCommandLine(mouse), QStringList({"MOUSE_MOVE_ABS", "100", "200", "2", "50", "0"}).join(CommandFieldSeparator));
}
