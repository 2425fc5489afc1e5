/*
 * Checks DescribeCommand, which turns one script line into a number, a period, two spaces and
 * prose. The command name, matched with case, picks a template whose placeholders take the line's
 * fields in order. A missing field leaves a gap in the text, and a line with no template comes
 * back unchanged. Line builds each input by joining fields with the separator the script format
 * uses.
 */
#include "core/CommandDescription.h"
#include "core/ScriptCommand.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

QString Line(std::initializer_list<const char*> AFields) {
  QStringList fields;
  for (const char* f : AFields) fields << QString::fromUtf8(f);
  return fields.join(CommandFieldSeparator);
}

// One row: a script line, the step number to print before it, and the exact text expected.
struct TDescribeCase {
  QString Line;
  int Number;
  const char* Expected;  // nullptr: the line itself
};

// Hat values 0 to 7 are eighths of a turn at 45 degrees each, written in three digits: 3 gives
// H135 and 7 gives H315, while 9 or a non-number gives an empty name. Mouse codes before and after
// the move read 0 none, 1 press and release left, 2 press left, 3 press and release middle, 4
// press middle, 5 press and release right, 6 press right. Codes 7, 9 and -1 give empty text, and a
// missing last code reads as none.
const TDescribeCase DescribeCases[] = {
    {Line({"PAUSE", "500"}), 3, "3.  Pause for 500 ms."},
    {Line({"PAUSE"}), 1, "1.  Pause for  ms."},
    {Line({"COMMENT", "Lower the gear"}), 2, "2.  Lower the gear"},
    {Line({"PROFILE", "Flight Sim"}), 4, "4.  Set the active profile to \"Flight Sim\""},
    {Line({"RESET_DRIVERS"}), 5, "5.  Reset Drivers"},
    {Line({"OUTPUT_JOY_BUTTON_DOWN", "B005"}), 6, "6.  Press joystick button \"B005\" and hold."},
    {Line({"OUTPUT_JOY_BUTTON_UP", "B127"}), 7, "7.  Release joystick button \"B127\"."},
    {Line({"OUTPUT_JOY_HAT_DOWN", "0"}), 8, "8.  Press joystick hat \"H000\" and hold."},
    {Line({"OUTPUT_JOY_HAT_DOWN", "3"}), 8, "8.  Press joystick hat \"H135\" and hold."},
    {Line({"OUTPUT_JOY_HAT_UP", "7"}), 9, "9.  Release joystick hat \"H315\"."},
    {Line({"OUTPUT_JOY_HAT_DOWN", "9"}), 10, "10.  Press joystick hat \"\" and hold."},
    {Line({"OUTPUT_JOY_HAT_UP", "up"}), 10, "10.  Release joystick hat \"\"."},
    {Line({"KEYBOARD_DOWN", "LSHIFT"}), 11, "11.  Press keyboard key \"LSHIFT\" and hold."},
    {Line({"KEYBOARD_UP", "LSHIFT"}), 12, "12.  Release keyboard key \"LSHIFT\"."},
    {Line({"KEYBOARD_TEXT", "Hi{ENTER}", "50", "20"}), 13,
     "13.  Send text via SendInput \"Hi{ENTER}\".  Down delay is 50 ms, interkey delay is 20 ms."},
    {Line({"KEYBOARDDRV_TEXT", "abc", "100", "100"}), 14,
     "14.  Send text via driver \"abc\".  Down delay is 100 ms, interkey delay is 100 ms."},
    {Line({"KEYBOARDDRV_TEXT", "abc"}), 14,
     "14.  Send text via driver \"abc\".  Down delay is  ms, interkey delay is  ms."},
    {Line({"MOUSE_MOVE_ABS", "100", "200", "2", "50", "0"}), 15,
     "15.  Mouse: Press the left button, move pointer to [100, 200] and then do not press any buttons."},
    {Line({"MOUSE_MOVE_REL", "-5", "10", "3", "50", "1"}), 16,
     "16.  Mouse: Press and release the middle button, move pointer by [-5, 10] and then press and release the left "
     "button."},
    {Line({"MOUSE_MOVE_REL", "-5", "10", "0", "50"}), 17,
     "17.  Mouse: Do not press any buttons, move pointer by [-5, 10] and then do not press any buttons."},
    {Line({"MOUSE_MOVE_ABS", "1", "2", "5", "50", "6"}), 18,
     "18.  Mouse: Press and release the right button, move pointer to [1, 2] and then press the right button."},
    {Line({"MOUSE_MOVE_ABS", "1", "2", "4", "50", "7"}), 19,
     "19.  Mouse: Press the middle button, move pointer to [1, 2] and then ."},
    {Line({"MOUSE_MOVE_ABS", "1", "2", "9", "50", "-1"}), 20, "20.  Mouse: , move pointer to [1, 2] and then ."},
    {Line({"PLAY_SOUND", "/home/u/beep.wav"}), 21, "21.  Play sound file \"/home/u/beep.wav\"."},
    {Line({"AXIS_CURVE_GROUP", "[DxWare].Flight"}), 22, "22.  Set active curve group for [DxWare] to \"Flight\"."},
    {Line({"AXIS_CURVE_GROUP", "[Pad].Land].x"}), 23, "23.  Set active curve group for [Pad] to \"Land].x\"."},
    {Line({"AXIS_CURVE_GROUP", "Flight"}), 24, "24.  Set active curve group for  to \"Flight\"."},
    {Line({"REPEAT_START", "3"}), 25, "25.  Repeat 3 times."},
    {Line({"REPEAT_END"}), 26, "26.  Stop Repeating."},
    {Line({"MACRO_SYNC", "Gear", "12"}), 27, "27.  Run macro \"Gear\" inline."},
    {Line({"MACRO_ASYNC", "Flaps", "4"}), 28, "28.  Run macro \"Flaps\" simultaneously."},
    {Line({"STOP_ALL_MACROS"}), 29, "29.  Stop all running macros."},
    {Line({"SEND_UDP", "127.0.0.1", "50000", "01FF7E"}), 30,
     "30.  Send UDP data \"01FF7E\" to port 50000 at 127.0.0.1."},
    {Line({"RUN_FILE", "/home/u/notes.txt"}), 31, "31.  Run file \"/home/u/notes.txt\"."},
    {Line({"AXIS_ALL", "1", "2", "3"}), 0, "0.  Binding..."},
    {Line({"LOCK"}), 32, "32.  Locked"},
    {Line({"UNLOCK"}), 33, "33.  Unlocked"},
    {Line({"LOCK", "extra"}), -1, "-1.  Locked"},
    // Values are shown as written, never read as further placeholders.
    {Line({"COMMENT", "50% %s %d %1 %2"}), 34, "34.  50% %s %d %1 %2"},
    {Line({"SEND_UDP", "%3", "%2", "%1"}), 35, "35.  Send UDP data \"%1\" to port %2 at %3."},
    // No template: the line itself.
    {Line({"pause", "500"}), 36, nullptr},
    {Line({"Comment", "x"}), 36, nullptr},
    {Line({"JUMP", "1"}), 37, nullptr},
    {Line({"AXIS_RX", "16383"}), 38, nullptr},
    {Line({"AXIS_WHEEL", "0"}), 38, nullptr},
    {Line({"MACRO_END", "Gear"}), 39, nullptr},
    {QString(), 40, nullptr},
    {QStringLiteral("\x01\x01"), 41, nullptr},
};

// AXIS_CURVE_GROUP splits its value at the first "].", so [Pad].Land].x gives device [Pad] and
// group Land].x, and a value without it gives an empty device. The number is printed as given,
// even 0 or -1, and fields a template does not use, such as LOCK's extra one, are ignored.
TEST(DescribeCommand, EveryTemplate) {
  for (const auto& c : DescribeCases) {
    SCOPED_TRACE(c.Line.toStdString());
    // A null Expected compares with the input itself; this covers lowercase names, commands
    // without a template, an empty line and a line of bare separators.
    EXPECT_EQ(DescribeCommand(c.Line, c.Number), c.Expected ? QString::fromUtf8(c.Expected) : c.Line);
  }
}

}  // namespace
