/*
 * Reads the text export of an older profile into a new TSKWProfile. The text is split into
 * records, one per line after a header line, each holding a type and fields divided by control
 * characters. Import requires a leading PROFILE record and dispatches the rest by type into curve
 * groups, triggers and macro scripts, ignoring types it does not know. Every failure is thrown and
 * turned into a TError by ImportLegacyProfile, so the half-built profile is dropped and the caller
 * gets either a whole profile or an error.
 */
#include "core/LegacyImport.h"

#include "core/DxWareKeys.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

namespace {

const QChar RecordTypeSeparator(1);
const QChar FieldSeparator(2);
// Converted fields use the same character as RecordTypeSeparator; they are made after SplitRecords
// has split the text, so they never split a record.
const QChar CommandFieldSeparator(1);  // between the fields of converted script lines and trigger data

// Fields of an AXIS record.
enum TAxisField {
  afGroup = 0,
  afAxis = 1,
  afEnabled = 2,
  afInvert = 3,
  afTrim = 4,
  afDeadZone = 5,
  // Field 23 fills control points 0, 1 and 2; fields 6 to 22 are never read.
  afPoint0 = 23,
  afPoint3 = 24,  // points 3 to 18 in fields 24 to 39
  afDigital = 40,
  afKeyNeg = 41,
  afKeyPos = 42
};

struct TImportError {
  QString Message;
};

struct TRecord {
  int LineNumber = 0;  // 1-based, as an editor shows it
  QString Type;
  QStringList Fields;

  // A line without a type separator has no fields, so any Field call on its record throws.
  const QString& Field(int AIndex, const char* AWhat) const {
    if (AIndex >= Fields.size())
      throw TImportError{QStringLiteral("line %1: %2 record has no field %3 (%4)")
                             .arg(QString::number(LineNumber), Type, QString::number(AIndex), QLatin1String(AWhat))};
    return Fields[AIndex];
  }
  [[noreturn]] void Malformed(int AIndex, const char* AWhat, const QString& AReason) const {
    throw TImportError{QStringLiteral("line %1: %2 record, field %3 (%4): %5 \"%6\"")
                           .arg(QString::number(LineNumber), Type, QString::number(AIndex), QLatin1String(AWhat),
                                AReason, Fields.value(AIndex).left(40))};
  }
};

// Decimal digits with an optional sign; blanks around them are allowed.
std::optional<QByteArray> NumberText(const QString& AText) {
  const QString trimmed = AText.trimmed();
  // Non-ASCII characters are refused before the Latin-1 conversion, so only ASCII text reaches
  // from_chars.
  for (const QChar c : trimmed)
    if (c.unicode() > 0x7f) return std::nullopt;
  QByteArray text = trimmed.toLatin1();
  // from_chars takes no plus sign; a minus after one is refused below.
  if (text.startsWith('+')) {
    text.remove(0, 1);
    // "+5" becomes "5", while "+-5" is refused because from_chars would accept the remaining
    // minus; " -7 " passes as "-7", and "" or "+" give nullopt.
    if (text.startsWith('-')) return std::nullopt;
  }
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::optional<int> ParseInteger(const QString& AText) {
  const auto text = NumberText(AText);
  if (!text) return std::nullopt;
  int value = 0;
  const char* end = text->constData() + text->size();
  const auto [ptr, ec] = std::from_chars(text->constData(), end, value);
  // Trailing text fails the end check ("12x", "1.5"), and values beyond the int range give
  // result_out_of_range.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A decimal number ("." as separator, exponent allowed) that single precision
// holds: infinities, NaN and values beyond the float range are refused.
std::optional<float> ParsePoint(const QString& AText) {
  const auto text = NumberText(AText);
  if (!text) return std::nullopt;
  double value = 0;
  const char* end = text->constData() + text->size();
  const auto [ptr, ec] = std::from_chars(text->constData(), end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  // "1e39" fits in a double but exceeds the float maximum, so it is refused instead of becoming
  // infinity.
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    return std::nullopt;
  return static_cast<float>(value);
}

int IntegerField(const TRecord& ARecord, int AIndex, const char* AWhat) {
  const auto value = ParseInteger(ARecord.Field(AIndex, AWhat));
  // Malformed never returns, so the dereference is reached only when a value is present.
  if (!value) ARecord.Malformed(AIndex, AWhat, QStringLiteral("not an integer"));
  return *value;
}

float PointField(const TRecord& ARecord, int AIndex) {
  const auto value = ParsePoint(ARecord.Field(AIndex, "control point"));
  if (!value) ARecord.Malformed(AIndex, "control point", QStringLiteral("not a number in range"));
  return *value;
}

bool BooleanField(const TRecord& ARecord, int AIndex, const char* AWhat) {
  // Only the exact lower-case text "yes" is true; "Yes", "1" or a blank field are false.
  return ARecord.Field(AIndex, AWhat) == QLatin1String("yes");
}

// "[" + trimmed key + "_DN]" for a non-blank key; nullopt for a blank one.
std::optional<QString> DigitalKey(const QString& AKey) {
  const QString trimmed = AKey.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return QLatin1Char('[') + trimmed + QStringLiteral("_DN]");
}

void ImportAxis(const TRecord& ARecord, TSKWProfile& AProfile) {
  const QString& groupName = ARecord.Field(afGroup, "curve group");
  const QString& axis = ARecord.Field(afAxis, "axis");
  // Every field is read before anything changes, so a bad record adds nothing.
  const bool enabled = BooleanField(ARecord, afEnabled, "enabled");
  const bool invert = BooleanField(ARecord, afInvert, "invert");
  const int trim = IntegerField(ARecord, afTrim, "trim");
  const int deadZone = IntegerField(ARecord, afDeadZone, "dead zone");
  const float point0 = PointField(ARecord, afPoint0);
  std::array<float, 16> points3To18{};
  for (int i = 0; i < 16; ++i) points3To18[static_cast<size_t>(i)] = PointField(ARecord, afPoint3 + i);
  const bool digital = BooleanField(ARecord, afDigital, "digital");
  const auto keyNeg = DigitalKey(ARecord.Field(afKeyNeg, "negative key"));
  const auto keyPos = DigitalKey(ARecord.Field(afKeyPos, "positive key"));

  TCurveGroups& groups = AProfile.CurveGroups;
  const int g = groups.List.IndexOf(groupName);
  const bool newGroup = g < 0;
  // A missing group is built aside and added only at the end, so a record that throws below leaves
  // the profile unchanged.
  auto created = newGroup ? std::make_unique<TCurveGroup>(groupName, TCurveType::ctDxWare) : nullptr;
  TCurveGroup& group = newGroup ? *created : groups.List[g];
  const int c = group.Curves.IndexOf(axis);
  // The axis is looked up ignoring case; a group that lacks it aborts the whole import.
  if (c < 0)
    throw TImportError{QStringLiteral("line %1: AXIS record: the curve group \"%2\" has no axis \"%3\"")
                           .arg(QString::number(ARecord.LineNumber), groupName, axis)};
  TCurve& curve = group.Curves[c];
  curve.Enabled = enabled;
  curve.Invert = invert;
  curve.Trim = trim;
  curve.DeadZone = deadZone;
  // With field 23 at 0.5, points 0 to 2 all become 0.5.
  curve.ControlPoints[0] = curve.ControlPoints[1] = curve.ControlPoints[2] = point0;
  for (int i = 0; i < 16; ++i) curve.ControlPoints[static_cast<size_t>(3 + i)] = points3To18[static_cast<size_t>(i)];
  // Field 39 fills point 18, which is repeated into points 19 and 20.
  curve.ControlPoints[19] = curve.ControlPoints[20] = curve.ControlPoints[18];
  curve.Digital = digital;
  if (keyNeg) curve.Digital_Char_Neg = *keyNeg;
  if (keyPos) curve.Digital_Char_Pos = *keyPos;
  if (newGroup) groups.List.Add(groupName, std::move(created));
}

// The macro named AName regardless of case, added enabled when missing.
int MacroIndex(TSKWProfile& AProfile, const QString& AName) {
  const int index = AProfile.Macros.List.IndexOf(AName);
  // The lookup ignores case, so records naming "Fire" and "FIRE" feed one macro.
  return index >= 0 ? index : AProfile.AddMacro(AName, true);
}

QString ButtonCommand(const char* AWord, const QString& ACommand) {
  const auto number = ParseInteger(ACommand.split(CommandFieldSeparator).value(2));
  // Field 2 of the command is the button number, 1 when it is missing or not an integer; it is
  // zero-padded to three digits, so 7 becomes "B007".
  return QLatin1String(AWord) + CommandFieldSeparator + QString::asprintf("B%.3d", number.value_or(1));
}

std::vector<TRecord> SplitRecords(const QString& AText) {
  std::vector<TRecord> records;
  const QStringList lines = AText.split(QLatin1Char('\n'));
  for (int i = 1; i < lines.size(); ++i) {  // line 0 is the header
    QString line = lines[i];
    // Strips the carriage return of CRLF text so that it does not stay at the end of the last
    // field.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.isEmpty()) continue;
    TRecord record;
    record.LineNumber = i + 1;
    const qsizetype separator = line.indexOf(RecordTypeSeparator);
    // Without a separator the whole line is the type, and Fields stays empty.
    record.Type = separator < 0 ? line : line.left(separator);
    if (separator >= 0) record.Fields = line.mid(separator + 1).split(FieldSeparator);
    records.push_back(std::move(record));
  }
  return records;
}

std::unique_ptr<TSKWProfile> Import(const QString& AText, const QDateTime& ANow) {
  const std::vector<TRecord> records = SplitRecords(AText);
  if (records.empty() || records.front().Type != QLatin1String("PROFILE"))
    throw TImportError{QStringLiteral("the first record is not PROFILE")};
  auto profile = std::make_unique<TSKWProfile>(LegacyProfileName(records.front().Field(0, "profile name"), ANow), true);
  profile->Notes = QStringList{QStringLiteral("Imported.")};

  for (size_t r = 1; r < records.size(); ++r) {
    const TRecord& record = records[r];
    const QString& type = record.Type;
    if (type == QLatin1String("PROFILE")) {
      throw TImportError{QStringLiteral("line %1: a second PROFILE record").arg(record.LineNumber)};
    } else if (type == QLatin1String("BUTTON")) {
      // BUTTON records store nothing; field 0 is only checked to be an integer, and a bad one
      // aborts the import.
      IntegerField(record, 0, "button");
    } else if (type == QLatin1String("AXIS")) {
      ImportAxis(record, *profile);
    } else if (type == QLatin1String("TRIGGER")) {
      const QString& source = record.Field(1, "source");
      const QString& data = record.Field(2, "data");
      const TTrigger trigger = ConvertLegacyTrigger(source, data);
      profile->AddTrigger(MacroIndex(*profile, record.Field(0, "macro name")), trigger.Source, trigger.Data, true);
    } else if (type == QLatin1String("SCRIPTS")) {
      const QString& command = record.Field(1, "command");
      // The macro is created before conversion, so a command that converts to no items still
      // leaves the macro in the profile.
      const int macro = MacroIndex(*profile, record.Field(0, "macro name"));
      for (const TScriptItem& item : ConvertLegacyScriptCommand(command))
        profile->AddScriptItem(macro, -1, item.Command, item.Enabled);
    }
  }
  profile->BindOutputAxesToDxWare();
  return profile;
}

}  // namespace

QString LegacyProfileName(const QString& AName, const QDateTime& ANow) {
  QString name = AName;
  for (QChar& c : name)
    if (QStringView(u"\"*,/:;<>?\\|").contains(c)) c = QLatin1Char('_');
  // After an extra '_', the timestamp runs from a two-digit year to milliseconds, 15 digits in
  // all.
  return name + QLatin1Char('_') + ANow.toString(QStringLiteral("yyMMddHHmmsszzz"));
}

TTrigger ConvertLegacyTrigger(const QString& ASource, const QString& AData) {
  static const std::pair<const char*, const char*> Renames[] = {
      {"DXWAREBUTTON_DOWN", "BUTTON_DOWN"}, {"DXWAREBUTTON_UP", "BUTTON_UP"}, {"DXWAREBUTTON_MULTI", "BUTTON_MULTI"}};
  // The readable name is looked up for the whole data before '|' is replaced: "V3DK_FIT" becomes
  // "Fit", while data holding '|' matches no identifier and stays as it is.
  QString data = DxWareReadableName(AData);
  data.replace(QLatin1Char('|'), CommandFieldSeparator);
  for (const auto& [oldSource, newSource] : Renames)
    if (ASource == QLatin1String(oldSource)) return {true, QLatin1String(newSource), QStringLiteral("[DxWare].") + data};
  return {true, ASource, data};
}

std::vector<TScriptItem> ConvertLegacyScriptCommand(const QString& ACommand) {
  QString command = ACommand;
  command.replace(QLatin1Char('|'), CommandFieldSeparator);
  const auto contains = [&](const char* AText) { return command.contains(QLatin1String(AText), Qt::CaseInsensitive); };
  // The word test ignores case, and the rewritten command keeps only field 1:
  // "AXIS_CURVE_GROUP|Fly" becomes "AXIS_CURVE_GROUP", the separator and "[DxWare].Fly".
  if (contains("AXIS_CURVE_GROUP"))
    command = QStringLiteral("AXIS_CURVE_GROUP") + CommandFieldSeparator + QStringLiteral("[DxWare].") +
              command.split(CommandFieldSeparator).value(1);
  // UP is tested first; its rewritten command no longer holds "JOY_BUTTON_DOWN", so at most one of
  // these two rewrites happens.
  if (contains("JOY_BUTTON_UP")) command = ButtonCommand("OUTPUT_JOY_BUTTON_UP", command);
  if (contains("JOY_BUTTON_DOWN")) command = ButtonCommand("OUTPUT_JOY_BUTTON_DOWN", command);
  // Unlike the tests above, this replacement is case-sensitive; each single-button release becomes
  // the release of all buttons.
  for (const char* release : {"MOUSE_LEFT_BUTTON_UP", "MOUSE_MIDDLE_BUTTON_UP", "MOUSE_RIGHT_BUTTON_UP"})
    command.replace(QLatin1String(release), QStringLiteral("MOUSE_ALL_BUTTON_UP"));
  static const std::pair<const char*, const char*> Clicks[] = {{"MOUSE_LEFT_BUTTON_DOWN_UP", "MOUSE_LEFT_BUTTON_DOWN"},
                                                               {"MOUSE_MIDDLE_BUTTON_DOWN_UP", "MOUSE_MIDDLE_BUTTON_DOWN"},
                                                               {"MOUSE_RIGHT_BUTTON_DOWN_UP", "MOUSE_RIGHT_BUTTON_DOWN"}};
  // A click becomes three items: the press, a 200 ms pause and the release of all buttons.
  for (const auto& [click, press] : Clicks)
    if (contains(click))
      return {{true, QLatin1String(press)},
              {true, QStringLiteral("PAUSE") + CommandFieldSeparator + QStringLiteral("200")},
              {true, QStringLiteral("MOUSE_ALL_BUTTON_UP")}};
  // Relative mouse moves are dropped: the empty list adds no script item.
  if (contains("MOUSE_MOVE_REL")) return {};
  return {{true, command}};
}

TResult<std::unique_ptr<TSKWProfile>> ImportLegacyProfile(const QString& AText, const QDateTime& ANow) {
  try {
    return Import(AText, ANow);
  } catch (const TImportError& AError) {
    // TImportError messages already name the line and field, so they are returned as they are.
    return TError{TErrorCode::ecFormat, AError.Message};
  } catch (const std::exception& AError) {
    // Other standard exceptions, such as std::out_of_range from a keyed list, get an "import: "
    // prefix.
    return TError{TErrorCode::ecFormat, QStringLiteral("import: ") + QString::fromUtf8(AError.what())};
  }
}
