#include "core/CommandDescription.h"

#include "core/ScriptCommand.h"

#include <initializer_list>

namespace {

struct TDescriptionTemplate {
  const char* Word;
  const char* Template;  // "%d" is the number, each "%s" the next value
};

// Two blanks follow the number's full stop in every template.
const TDescriptionTemplate DescriptionTemplates[] = {
    {"PAUSE", "%d.  Pause for %s ms."},
    {"COMMENT", "%d.  %s"},
    {"PROFILE", "%d.  Set the active profile to \"%s\""},
    {"RESET_DRIVERS", "%d.  Reset Drivers"},
    {"OUTPUT_JOY_BUTTON_DOWN", "%d.  Press joystick button \"%s\" and hold."},
    {"OUTPUT_JOY_BUTTON_UP", "%d.  Release joystick button \"%s\"."},
    {"OUTPUT_JOY_HAT_DOWN", "%d.  Press joystick hat \"%s\" and hold."},
    {"OUTPUT_JOY_HAT_UP", "%d.  Release joystick hat \"%s\"."},
    {"KEYBOARD_DOWN", "%d.  Press keyboard key \"%s\" and hold."},
    {"KEYBOARD_UP", "%d.  Release keyboard key \"%s\"."},
    {"KEYBOARD_TEXT", "%d.  Send text via SendInput \"%s\".  Down delay is %s ms, interkey delay is %s ms."},
    {"KEYBOARDDRV_TEXT", "%d.  Send text via driver \"%s\".  Down delay is %s ms, interkey delay is %s ms."},
    {"MOUSE_MOVE_ABS", "%d.  Mouse: %s, move pointer to [%s, %s] and then %s."},
    {"MOUSE_MOVE_REL", "%d.  Mouse: %s, move pointer by [%s, %s] and then %s."},
    {"PLAY_SOUND", "%d.  Play sound file \"%s\"."},
    {"AXIS_CURVE_GROUP", "%d.  Set active curve group for %s to \"%s\"."},
    {"REPEAT_START", "%d.  Repeat %s times."},
    {"REPEAT_END", "%d.  Stop Repeating."},
    {"MACRO_SYNC", "%d.  Run macro \"%s\" inline."},
    {"MACRO_ASYNC", "%d.  Run macro \"%s\" simultaneously."},
    {"STOP_ALL_MACROS", "%d.  Stop all running macros."},
    {"SEND_UDP", "%d.  Send UDP data \"%s\" to port %s at %s."},
    {"RUN_FILE", "%d.  Run file \"%s\"."},
    {"AXIS_ALL", "%d.  Binding..."},
    {"LOCK", "%d.  Locked"},
    {"UNLOCK", "%d.  Unlocked"},
};

// Fills ATemplate in one pass, so that a "%s" or "%1" inside a value is
// shown as written and never filled in turn.
QString Fill(const char* ATemplate, int ANumber, std::initializer_list<QString> AValues) {
  const QString tmpl = QString::fromLatin1(ATemplate);
  auto value = AValues.begin();
  QString out;
  for (qsizetype i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == u'%' && i + 1 < tmpl.size()) {
      if (tmpl[i + 1] == u'd') {
        out += QString::number(ANumber);
        ++i;
        continue;
      }
      if (tmpl[i + 1] == u's') {
        if (value != AValues.end()) out += *value++;
        ++i;
        continue;
      }
    }
    out += tmpl[i];
  }
  return out;
}

QString Field(const QStringList& AFields, int AIndex) {
  return AIndex < AFields.size() ? AFields.at(AIndex) : QString();
}

// The description text of a mouse button action field; a field that is no
// number is the action 0, as the parser reads it.
QString MouseActionText(const QString& AField) { return MouseActionDescriptionText(ParseCommandNumber(AField, 0)); }

// First letter upper case, the rest lower case.
QString Capitalised(const QString& AText) {
  if (AText.isEmpty()) return AText;
  return AText.left(1).toUpper() + AText.mid(1).toLower();
}

}  // namespace

QString DescribeCommand(const QString& ALine, int ANumber) {
  const QStringList f = SplitCommandLine(ALine);
  const QString& word = f.first();
  const TDescriptionTemplate* found = nullptr;
  for (const auto& t : DescriptionTemplates)
    if (word == QLatin1String(t.Word)) {
      found = &t;
      break;
    }
  if (!found) return ALine;

  if (word == u"OUTPUT_JOY_HAT_DOWN" || word == u"OUTPUT_JOY_HAT_UP")
    return Fill(found->Template, ANumber, {HatPositionName(ParseHatNumber(Field(f, 1)))});
  if (word == u"KEYBOARD_TEXT" || word == u"KEYBOARDDRV_TEXT")
    return Fill(found->Template, ANumber, {Field(f, 1), Field(f, 2), Field(f, 3)});
  if (word == u"MOUSE_MOVE_ABS" || word == u"MOUSE_MOVE_REL") {
    // Older lines end after the duration: no action after the move.
    const QString after = f.size() >= 6 ? MouseActionText(f.at(5)) : MouseActionDescriptionText(0);
    return Fill(found->Template, ANumber, {Capitalised(MouseActionText(Field(f, 3))), Field(f, 1), Field(f, 2), after});
  }
  if (word == u"AXIS_CURVE_GROUP") {
    const QString name = Field(f, 1);
    const qsizetype close = name.indexOf(u']');
    const qsizetype sep = name.indexOf(u"].");
    const QString device = close >= 0 ? name.left(close + 1) : QString();
    const QString group = sep >= 0 ? name.mid(sep + 2) : name;
    return Fill(found->Template, ANumber, {device, group});
  }
  if (word == u"SEND_UDP") return Fill(found->Template, ANumber, {Field(f, 3), Field(f, 2), Field(f, 1)});
  // Every other template takes field 1, if any.
  return Fill(found->Template, ANumber, {Field(f, 1)});
}
