/*
 * Converts between script command lines and TCommandRecord values. A table pairs each command word
 * with its kind. ParseCommandToRec splits a line at #1, finds the word by exact match, and fills
 * only the fields that kind uses, with per-field defaults when a field is missing or not a number.
 * ComposeCommandLine goes the other way, writing the word from the same table and the fields in
 * the order the parser reads them. Every numeric field goes through ParseCommandNumber, and button
 * and hat fields are first cut to their last three characters.
 */
#include "core/ScriptCommand.h"

#include <limits>

namespace {

// Scanned linearly in both directions; each kind appears at most once, so CommandWord returns a
// single word.
struct TCommandWord {
  const char* Word;
  TcmtCommandType Type;
};

using enum TcmtCommandType;

// Words are compared whole, so order does not matter: "KEYBOARD_TEXT" never matches
// "KEYBOARDDRV_TEXT". Kinds absent from the table, such as cmtSound, get an empty word.
const TCommandWord CommandWords[] = {
    {"PAUSE", cmtPause},
    {"OUTPUT_JOY_BUTTON_DOWN", cmtJoyButtonDown},
    {"OUTPUT_JOY_BUTTON_UP", cmtJoyButtonUp},
    {"AXIS_CURVE_GROUP", cmtAxisCurveGroup},
    {"PLAY_SOUND", cmtPlaySound},
    {"KEYBOARD_TEXT", cmtKeyboardText},
    {"KEYBOARD_DOWN", cmtKeyboardDown},
    {"KEYBOARD_UP", cmtKeyboardUp},
    {"RUN_FILE", cmtRunFile},
    {"REPEAT_START", cmtRepeatStart},
    {"REPEAT_END", cmtRepeatEnd},
    {"MACRO_SYNC", cmtMacroSync},
    {"MACRO_ASYNC", cmtMacroAsync},
    {"MACRO_END", cmtMacroEnd},
    {"STOP_ALL_MACROS", cmtStopAllMacros},
    {"SEND_UDP", cmtSendUDP},
    {"AXIS_RX", AxisRx},
    {"AXIS_RY", AxisRy},
    {"AXIS_RZ", AxisRz},
    {"AXIS_TX", AxisTx},
    {"AXIS_TY", AxisTy},
    {"AXIS_TZ", AxisTz},
    {"AXIS_SLIDER", AxisSlider},
    {"AXIS_DIAL", AxisDial},
    {"AXIS_WHEEL", AxisWheel},
    {"MOUSE_MOVE_ABS", cmtMouseMoveAbs},
    {"MOUSE_MOVE_REL", cmtMouseMoveRel},
    {"COMMENT", cmtComment},
    {"PROFILE", cmtProfile},
    {"LOCK", cmtLock},
    {"UNLOCK", cmtUnlock},
    {"AXIS_ALL", cmtAxisAll},
    {"OUTPUT_JOY_HAT_DOWN", cmtJoyHatDown},
    {"OUTPUT_JOY_HAT_UP", cmtJoyHatUp},
    {"KEYBOARDDRV_TEXT", cmtKeyboardDrvText},
    {"RESET_DRIVERS", cmtResetDrivers},
};

// Editor text and description text of each mouse button action, by value.
const char* const MouseActionTexts[MouseActionCount][2] = {
    {"Release all buttons", "do not press any buttons"},
    {"Press and release the left button", "press and release the left button"},
    {"Press the left button", "press the left button"},
    {"Press and release the middle button", "press and release the middle button"},
    {"Press the middle button", "press the middle button"},
    {"Press and release the right button", "press and release the right button"},
    {"Press the right button", "press the right button"},
};

// Indexed by hat position, 0 to 7, in 45-degree steps.
const char* const HatPositionNames[] = {"H000", "H045", "H090", "H135", "H180", "H225", "H270", "H315"};

// Field AIndex of the line, empty when the line does not have it.
QString Field(const QStringList& AFields, int AIndex) {
  // A line that stops early gives empty text: "PROFILE" alone leaves Profile empty.
  return AIndex < AFields.size() ? AFields.at(AIndex) : QString();
}

std::int32_t Number(const QStringList& AFields, int AIndex, std::int32_t ADefault) {
  // A missing field and a malformed one give the same default: "PAUSE" and "PAUSE", #1, "x" both
  // give -1.
  return AIndex < AFields.size() ? ParseCommandNumber(AFields.at(AIndex), ADefault) : ADefault;
}

// The last three characters of a field, the whole field when shorter.
QStringView LastThree(QStringView AField) { return AField.size() > 3 ? AField.right(3) : AField; }

}  // namespace

// The axis words of AXIS_ALL, in field order.
constexpr std::uint16_t TData::*AxisAllWords[] = {&TData::X,  &TData::Y,      &TData::Z,    &TData::rX,   &TData::rY,
                                                  &TData::rZ, &TData::slider, &TData::dial, &TData::wheel};

QString CommandWord(TcmtCommandType AType) {
  for (const auto& w : CommandWords)
    if (w.Type == AType) return QLatin1String(w.Word);
  // Reached for the kinds no word produces.
  return QString();
}

QString MouseActionEditorText(int AAction) {
  // Index 0 is the editor text; anything outside 0 to 6 gives empty text.
  return AAction >= 0 && AAction < MouseActionCount ? QLatin1String(MouseActionTexts[AAction][0]) : QString();
}

QString MouseActionDescriptionText(int AAction) {
  // Index 1 is the description text; the range check matches the editor text.
  return AAction >= 0 && AAction < MouseActionCount ? QLatin1String(MouseActionTexts[AAction][1]) : QString();
}

QString HatPositionName(int AHatNum) {
  // Anything outside 0 to 7, including HatCentred (255), gives empty text.
  return AHatNum >= 0 && AHatNum < 8 ? QLatin1String(HatPositionNames[AHatNum]) : QString();
}

// KeepEmptyParts keeps field positions fixed: "PAUSE", #1, #1, "5" has an empty field 1, and field
// 2 is ignored.
QStringList SplitCommandLine(const QString& ALine) { return ALine.split(CommandFieldSeparator, Qt::KeepEmptyParts); }

std::int32_t ParseCommandNumber(QStringView AField, std::int32_t ADefault) {
  qsizetype i = 0;
  bool negative = false;
  // A single leading sign is accepted; "+7" gives 7 and "--7" gives the default.
  if (i < AField.size() && (AField[i] == u'-' || AField[i] == u'+')) {
    negative = AField[i] == u'-';
    ++i;
  }
  // An empty field or a lone sign gives the default.
  if (i == AField.size()) return ADefault;
  // Magnitude limit: 2147483648 for a negative number, 2147483647 otherwise.
  const std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
  std::int64_t value = 0;
  for (; i < AField.size(); ++i) {
    const char16_t c = AField[i].unicode();
    if (c < u'0' || c > u'9') return ADefault;
    value = value * 10 + (c - u'0');
    // The limit is checked after each digit, so value never exceeds limit*10+9 and cannot overflow
    // 64 bits.
    if (value > limit) return ADefault;
  }
  // "-2147483648" reaches the negative limit and returns INT32_MIN; "2147483648" exceeds
  // 2147483647 and returns the default.
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t ParseButtonNumber(QStringView AField) {
  QStringView digits = LastThree(AField);
  // "B005" gives "005" and then 5; "B12" is not longer than three, so it stays whole, loses its
  // "B", and gives 12.
  if (digits.startsWith(u'B')) digits = digits.mid(1);
  return ParseCommandNumber(digits, -1);
}

// A written hat index such as "3" is taken whole and gives 3.
std::int32_t ParseHatNumber(QStringView AField) { return ParseCommandNumber(LastThree(AField), -1); }

bool TcmtCommandParser::ParseCommandToRec(const QString& ACommand, TCommandRecord& CommandRec) {
  // Returns before Raw is written, so an empty line leaves the record untouched; any non-empty
  // line splits into at least one field, so first() is valid.
  if (ACommand.isEmpty()) return false;
  // Raw is written before the lookup, so an unknown word changes only Raw.
  CommandRec.Raw = ACommand;

  const QStringList f = SplitCommandLine(ACommand);
  const QString& word = f.first();
  const TCommandWord* found = nullptr;
  // The comparison is case-sensitive, so "pause" is unknown.
  for (const auto& w : CommandWords)
    if (word == QLatin1String(w.Word)) {
      found = &w;
      break;
    }
  if (!found) return false;

  TCommandRecord& r = CommandRec;
  r.Typex = found->Type;
  switch (found->Type) {
    case cmtProfile:
      r.Profile = Field(f, 1);
      break;
    case cmtComment:
      r.Comment = Field(f, 1);
      break;
    case cmtPause:
      r.PauseMS = Number(f, 1, -1);
      break;
    case cmtJoyButtonDown:
    case cmtJoyButtonUp:
      r.ButtonStr = Field(f, 1);
      // ButtonStr keeps the text as written; a field that is not a number gives -1.
      r.ButtonNum = ParseButtonNumber(r.ButtonStr);
      break;
    case cmtJoyHatDown:
    case cmtJoyHatUp:
      r.HatNum = ParseHatNumber(Field(f, 1));
      break;
    case cmtAxisCurveGroup:
      r.CurveGroupName = Field(f, 1);
      break;
    case cmtPlaySound:
    case cmtRunFile:
      r.FileName = Field(f, 1);
      break;
    case cmtKeyboardText:
    case cmtKeyboardDrvText:
      r.KeyStr = Field(f, 1);
      // Both delays default to 100 ms when the field is missing or not a number.
      r.KeyDownDelay = Number(f, 2, 100);
      r.InterkeyDelay = Number(f, 3, 100);
      break;
    case cmtKeyboardDown:
    case cmtKeyboardUp:
      r.KeyStr = Field(f, 1);
      break;
    case cmtMouseMoveAbs:
    case cmtMouseMoveRel:
      r.X = Number(f, 1, 0);
      r.Y = Number(f, 2, 0);
      r.MouseAction2 = Number(f, 3, 0);
      // The press duration defaults to 50 ms; the coordinates and the first action default to 0.
      r.MousePressDuration = Number(f, 4, 50);
      // Older lines end after the duration: no action after the move.
      r.MouseAction1 = f.size() >= 6 ? Number(f, 5, 0) : 0;
      break;
    case cmtRepeatStart:
      // Three repeats when the count is missing or malformed.
      r.Repeats = Number(f, 1, 3);
      break;
    case cmtMacroSync:
      r.SyncMacroName = Field(f, 1);
      r.SyncMacroID = Number(f, 2, -1);
      // Reset on every parse, so a reused record never carries a posted flag from an earlier line.
      r.SyncMacroPosted = false;
      break;
    case cmtMacroEnd:
      r.SyncMacroName = Field(f, 1);
      break;
    case cmtMacroAsync:
      r.ASyncMacroName = Field(f, 1);
      r.ASyncMacroID = Number(f, 2, -1);
      break;
    case cmtSendUDP:
      r.SendUDPDestAddress = Field(f, 1);
      r.SendUDPDestPort = Number(f, 2, -1);
      // The payload is kept as Latin-1 bytes; ComposeCommandLine reads it back with fromLatin1.
      r.SendUDPData = Field(f, 3).toLatin1();
      break;
    case cmtAxisAll: {
      for (int i = 0; i < 9; ++i)  // each kept to its low 16 bits
        r.AxisValues.*AxisAllWords[i] = static_cast<std::uint16_t>(Number(f, i + 1, 0));
      break;
    }
    case AxisRx:
    case AxisRy:
    case AxisRz:
    case AxisTx:
    case AxisTy:
    case AxisTz:
    case AxisSlider:
    case AxisDial:
    case AxisWheel:
      // Kept as a 32-bit value, unlike the nine AXIS_ALL words.
      r.AxisValue = Number(f, 1, 0);
      break;
    // Kinds with no fields, together with those no word produces, so every enumerator has a case.
    case cmtLock:
    case cmtUnlock:
    case cmtResetDrivers:
    case cmtRepeatEnd:
    case cmtStopAllMacros:
    case cmtSound:
    case cmtMouseLeftDown:
    case cmtMouseRightDown:
    case cmtMouseMiddleDown:
    case cmtMouseButtonAbs:
    case cmtMouseButtonRel:
      break;
  }
  return true;
}

QString ComposeCommandLine(const TCommandRecord& ARecord) {
  using enum TcmtCommandType;
  const QString word = CommandWord(ARecord.Typex);
  // A kind without a word gives an empty line rather than fields with no word.
  if (word.isEmpty()) return QString();
  const auto n = [](std::int32_t AValue) { return QString::number(AValue); };
  QStringList fields{word};
  switch (ARecord.Typex) {
    case cmtProfile: fields << ARecord.Profile; break;
    case cmtComment: fields << ARecord.Comment; break;
    case cmtPause: fields << n(ARecord.PauseMS); break;
    case cmtJoyButtonDown:
    // "%.3d" pads to at least three digits: 5 gives "B005" and 127 gives "B127".
    case cmtJoyButtonUp: fields << QString::asprintf("B%.3d", ARecord.ButtonNum); break;
    case cmtJoyHatDown:
    // Written as the bare index, e.g. "3", which ParseHatNumber reads whole.
    case cmtJoyHatUp: fields << n(ARecord.HatNum); break;
    case cmtAxisCurveGroup: fields << ARecord.CurveGroupName; break;
    case cmtPlaySound:
    case cmtRunFile: fields << ARecord.FileName; break;
    case cmtKeyboardDrvText:
    case cmtKeyboardText: fields << ARecord.KeyStr << n(ARecord.KeyDownDelay) << n(ARecord.InterkeyDelay); break;
    case cmtKeyboardDown:
    case cmtKeyboardUp: fields << ARecord.KeyStr; break;
    case cmtMouseMoveAbs:
    case cmtMouseMoveRel:
      // All five fields are always written, so the line takes the six-field form even when
      // MouseAction1 is 0.
      fields << n(ARecord.X) << n(ARecord.Y) << n(ARecord.MouseAction2) << n(ARecord.MousePressDuration)
             << n(ARecord.MouseAction1);
      break;
    case cmtRepeatStart: fields << n(ARecord.Repeats); break;
    case cmtMacroSync: fields << ARecord.SyncMacroName << n(ARecord.SyncMacroID); break;
    case cmtMacroEnd: fields << ARecord.SyncMacroName; break;
    case cmtMacroAsync: fields << ARecord.ASyncMacroName << n(ARecord.ASyncMacroID); break;
    case cmtSendUDP:
      fields << ARecord.SendUDPDestAddress << n(ARecord.SendUDPDestPort) << QString::fromLatin1(ARecord.SendUDPData);
      break;
    case cmtAxisAll: {
      // Uses the same member table as the parser, so field order matches on the way back.
      for (std::uint16_t TData::*const word : AxisAllWords) fields << n(ARecord.AxisValues.*word);
      break;
    }
    case AxisRx:
    case AxisRy:
    case AxisRz:
    case AxisTx:
    case AxisTy:
    case AxisTz:
    case AxisSlider:
    case AxisDial:
    case AxisWheel: fields << n(ARecord.AxisValue); break;
    default: break;  // LOCK, UNLOCK, RESET_DRIVERS, REPEAT_END, STOP_ALL_MACROS: the word alone
  }
  // No field is escaped, so a field that contains #1 splits into more fields when parsed again.
  return fields.join(CommandFieldSeparator);
}
