/*
 * Writes profiles as JSON and reads them back. TJsonWriter builds the text by hand: a UTF-8 BOM,
 * CR LF line breaks, two-space indents, and counted arrays whose first element is {"count": n}.
 * Reading strips the BOM, refuses nesting deeper than MaxNesting before parsing, finds the
 * "profile" object and reads its members mostly by position, checking names only for optional
 * members. Version 1 triggers, script lines and digital keys are converted to their current forms
 * on the way in. Read failures are thrown as TReadError and turned into ecFormat results by
 * ReadProfileJson; Load adds the file path and logs them.
 */
#include "core/ProfileFile.h"

#include "platform/SafeWrite.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using TJson = nlohmann::ordered_json;
// Up to 64 nested arrays or objects are accepted; TooDeepAt refuses the 65th.
constexpr int MaxNesting = 64;

// ---------------------------------------------------------------- writing

class TJsonWriter {
public:
  // The document built so far, complete after the last EndObject. WriteProfileJson reserves it and
  // prepends the BOM directly.
  QByteArray Text;

  void BeginObject(const char* AName = nullptr) { Open(AName, '{'); }
  void EndObject() { Close('}'); }
  void BeginArray(const char* AName = nullptr) { Open(AName, '['); }
  void EndArray() { Close(']'); }

  void String(const char* AName, const QString& AValue) { Value(AName, Quoted(AValue)); }
  void Integer(const char* AName, qint64 AValue) { Value(AName, QByteArray::number(AValue)); }
  void Boolean(const char* AName, bool AValue) { Value(AName, AValue ? "true" : "false"); }
  void Raw(const char* AName, const QByteArray& AValue) { Value(AName, AValue); }

  // A counted array's first element.
  void Count(int ACount) {
    // ReadCounted requires this one-member object as the first element of every counted array.
    BeginObject();
    Integer("count", ACount);
    EndObject();
  }

  static QByteArray Quoted(const QString& AValue) {
    QByteArray out;
    out.reserve(AValue.size() + 2);
    out += '"';
    for (const char c : AValue.toUtf8()) {
      const auto u = static_cast<unsigned char>(c);
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
          } else {
            out += c;
          }
      }
    }
    out += '"';
    return out;
  }

private:
  // Runs before every member of an open level: a comma unless it is that level's first member,
  // then CR LF and two spaces per open level. For example, members of "profile" get four spaces.
  // The root has no open level, so it follows the BOM directly.
  void Separate() {
    if (!FFirst.empty()) {
      if (!FFirst.back()) Text += ',';
      FFirst.back() = false;
      Text += "\r\n";
      Text += QByteArray(2 * static_cast<int>(FFirst.size()), ' ');
    }
  }
  void Name(const char* AName) {
    if (AName != nullptr) {
      Text += '"';
      Text += AName;
      Text += "\": ";
    }
  }
  // The level is pushed after the bracket, so the container's own members indent one step deeper
  // than its opening line.
  void Open(const char* AName, char ABracket) {
    Separate();
    Name(AName);
    Text += ABracket;
    FFirst.push_back(true);
  }
  // Each Close must pair with an earlier Open. A container with no members closes as {} or [] on
  // its opening line; otherwise the bracket goes on its own line at the parent's indent.
  void Close(char ABracket) {
    const bool empty = FFirst.back();
    FFirst.pop_back();
    if (!empty) {
      Text += "\r\n";
      Text += QByteArray(2 * static_cast<int>(FFirst.size()), ' ');
    }
    Text += ABracket;
  }
  void Value(const char* AName, const QByteArray& AText) {
    Separate();
    Name(AName);
    Text += AText;
  }

  std::vector<bool> FFirst;  // per open level: no member written yet
};

// The member order is part of the format: ReadCurveGroups reads a curve by position (axis 0, the
// digital keys 1 and 2, flags 3 to 5, deadzone 6, trim 7, alignment 8, points 9). Reordering these
// writes breaks reading.
void WriteCurveGroups(TJsonWriter& AOut, const TCurveGroups& AGroups) {
  AOut.BeginArray("curvegroups");
  AOut.Count(AGroups.List.Count());
  for (int g = 0; g < AGroups.List.Count(); ++g) {
    const TCurveGroup& group = AGroups.List[g];
    AOut.BeginObject();
    AOut.String("name", group.Name);
    AOut.BeginArray("curves");
    AOut.Count(group.Curves.Count());
    for (int c = 0; c < group.Curves.Count(); ++c) {
      const TCurve& curve = group.Curves[c];
      AOut.BeginObject();
      AOut.String("axis", curve.Axis);
      AOut.String("digital_char_pos", curve.Digital_Char_Pos);
      AOut.String("digital_char_neg", curve.Digital_Char_Neg);
      AOut.Boolean("invert", curve.Invert);
      AOut.Boolean("enabled", curve.Enabled);
      AOut.Boolean("digital", curve.Digital);
      AOut.Integer("deadzone", curve.DeadZone);
      AOut.Integer("trim", curve.Trim);
      AOut.Integer("alignment", static_cast<int>(curve.Alignment));
      AOut.BeginArray("controlpoints");
      // Unnamed elements in the shortest text that reads back as the same float.
      for (const float point : curve.ControlPoints) AOut.Raw(nullptr, FormatControlPoint(point));
      AOut.EndArray();
      AOut.EndObject();
    }
    AOut.EndArray();
    AOut.EndObject();
  }
  AOut.EndArray();
}

// Member-name prefixes for the nine axes, indexed by TAxisID ordinal, giving names such as
// "AxisTX.Title". ReadOutputAxisGroup ignores these names and reads four members per axis by
// position.
const char* const AxisMembers[] = {"AxisTX", "AxisTY", "AxisTZ", "AxisRX", "AxisRY", "AxisRZ", "AxisSlider", "AxisDial", "AxisWheel"};

// ---------------------------------------------------------------- reading

struct TReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The members of an object by position.
class TMembers {
public:
  // Holds pointers into AObject, so the JSON value must outlive this view. With ordered_json the
  // positions are the document order; names are compared only through NameIs.
  explicit TMembers(const TJson& AObject, const char* AWhat) {
    if (!AObject.is_object()) throw TReadError(std::string(AWhat) + " is not an object");
    for (auto it = AObject.begin(); it != AObject.end(); ++it) FMembers.emplace_back(&it.key(), &it.value());
  }
  int Count() const { return static_cast<int>(FMembers.size()); }
  // Past the end this is false, so optional trailing members may simply be absent.
  bool NameIs(int AIndex, const char* AName) const { return AIndex < Count() && *FMembers[AIndex].first == AName; }
  const TJson& Value(int AIndex) const {
    // A required member that is missing fails with its zero-based position.
    if (AIndex >= Count()) throw TReadError("missing value at position " + std::to_string(AIndex));
    return *FMembers[AIndex].second;
  }

private:
  std::vector<std::pair<const std::string*, const TJson*>> FMembers;
};

QString AsString(const TJson& AValue, const char* AWhat) {
  if (!AValue.is_string()) throw TReadError(std::string(AWhat) + ": a string was expected");
  return QString::fromStdString(AValue.get_ref<const std::string&>());
}

// Both unsigned and signed values are range-checked. For example, 3000000000 fails as out of
// range, and 2.0 fails because a JSON float is not an integer.
int AsInteger(const TJson& AValue, const char* AWhat) {
  if (!AValue.is_number_integer()) throw TReadError(std::string(AWhat) + ": an integer was expected");
  if (AValue.is_number_unsigned()) {
    const auto v = AValue.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) throw TReadError(std::string(AWhat) + ": out of range");
    return static_cast<int>(v);
  }
  const auto v = AValue.get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw TReadError(std::string(AWhat) + ": out of range");
  return static_cast<int>(v);
}

bool AsBoolean(const TJson& AValue, const char* AWhat) {
  if (!AValue.is_boolean()) throw TReadError(std::string(AWhat) + ": true or false was expected");
  return AValue.get<bool>();
}

// Integer JSON values are accepted too and converted through double.
float AsPoint(const TJson& AValue) {
  if (!AValue.is_number()) throw TReadError("control point: a number was expected");
  const double v = AValue.get<double>();
  // Beyond this a value would round to infinity in single precision.
  constexpr double FloatLimit = 3.4028235677973366e38;
  // Written with ! so that a NaN also fails the test.
  if (!(std::fabs(v) < FloatLimit)) throw TReadError("control point: out of range");
  return static_cast<float>(v);
}

// Calls AEach for each member of a counted array; the count is taken from
// the first element, not from the array's length.
template <typename FnT>
void ReadCounted(const TJson& AArray, const char* AWhat, FnT AEach) {
  // The index passed to AEach counts from 0. For example, [{"count":2}, a, b, c] reads a and b and
  // ignores c. [{"count":3}, a] reads a and then fails with "count 3 but 1 entries". The bracketed
  // number in a wrapped error is the entry's array position, counting from 1.
  if (!AArray.is_array() || AArray.empty()) throw TReadError(std::string(AWhat) + ": a counted array was expected");
  const TMembers head(AArray[0], AWhat);
  if (!head.NameIs(0, "count")) throw TReadError(std::string(AWhat) + ": \"count\" was expected");
  const int count = AsInteger(head.Value(0), "count");
  if (count < 0) throw TReadError(std::string(AWhat) + ": negative count");
  for (int i = 1; i <= count; ++i) {
    if (static_cast<size_t>(i) >= AArray.size())
      throw TReadError(std::string(AWhat) + ": count " + std::to_string(count) + " but " + std::to_string(AArray.size() - 1) + " entries");
    try {
      AEach(AArray[static_cast<size_t>(i)], i - 1);
    } catch (const TReadError& AError) {
      // Says where: "macros[3]: script[2]: command: a string was expected".
      throw TReadError(std::string(AWhat) + "[" + std::to_string(i) + "]: " + AError.what());
    }
  }
}

// CR, LF and CR LF each end a line. For example, "a\r\nb\r\n" gives [a, b], "a\r\n\r\n" gives [a,
// ""], and empty text gives no lines. This reverses WriteProfileJson, which ends every note line
// with CR LF.
QStringList SplitLines(const QString& AText) {
  // Like a string list's text: a final line break does not start another line.
  QStringList lines;
  QString line;
  for (int i = 0; i < AText.size(); ++i) {
    const QChar c = AText[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << line;
      line.clear();
      if (c == QLatin1Char('\r') && i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\n')) ++i;
    } else {
      line += c;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

// Member 0 is the group name whatever it is called; the curves are read only when member 1 is
// named "curves". AVersion1 selects the old curve layout and the key conversion. Device curve
// groups are always read in the current form.
void ReadCurveGroups(const TJson& AArray, TCurveGroups& AGroups, bool AVersion1) {
  ReadCounted(AArray, "curvegroups", [&](const TJson& AGroup, int) {
    const TMembers members(AGroup, "curve group");
    const QString name = AsString(members.Value(0), "curve group name");
    const int g = AGroups.List.Add(name, std::make_unique<TCurveGroup>(name));
    TCurveGroup& group = AGroups.List[g];
    if (!members.NameIs(1, "curves")) return;
    ReadCounted(members.Value(1), "curves", [&](const TJson& ACurve, int) {
      const TMembers c(ACurve, "curve");
      auto curve = std::make_unique<TCurve>();
      curve->Axis = AsString(c.Value(0), "axis");
      curve->Digital_Char_Pos = AsString(c.Value(1), "digital_char_pos");
      curve->Digital_Char_Neg = AsString(c.Value(2), "digital_char_neg");
      curve->Invert = AsBoolean(c.Value(3), "invert");
      curve->Enabled = AsBoolean(c.Value(4), "enabled");
      curve->Digital = AsBoolean(c.Value(5), "digital");
      curve->DeadZone = AsInteger(c.Value(6), "deadzone");
      curve->Trim = AsInteger(c.Value(7), "trim");
      int next = 8;
      if (AVersion1) {
        // Version 1 curves have no alignment member; they are centred and their digital keys are
        // converted to the bracketed form.
        next = 10;  // two values after the trim are not used
        curve->Alignment = TCurveAlignment::caCenter;
        curve->Digital_Char_Pos = ConvertV1DigitalKey(curve->Digital_Char_Pos);
        curve->Digital_Char_Neg = ConvertV1DigitalKey(curve->Digital_Char_Neg);
      } else {
        const int alignment = AsInteger(c.Value(8), "alignment");
        // Alignments 0 to 3 are accepted; anything else fails.
        if (alignment < 0 || alignment > 3) throw TReadError("alignment: out of range");
        curve->Alignment = static_cast<TCurveAlignment>(alignment);
        next = 9;
      }
      // Control points are optional. If the member is absent or not an array, the curve keeps the
      // points a new TCurve has. Points beyond PointCount are ignored.
      if (next < c.Count() && c.Value(next).is_array()) {
        const TJson& points = c.Value(next);
        if (points.size() < TCurve::PointCount) throw TReadError("controlpoints: fewer than 21 points");
        for (int p = 0; p < TCurve::PointCount; ++p) curve->ControlPoints[p] = AsPoint(points[static_cast<size_t>(p)]);
      }
      // Read before the move. Argument evaluation order in one call is unspecified, so curve->Axis
      // could otherwise be read from an emptied pointer.
      const QString axis = curve->Axis;
      group.Curves.Add(axis, std::move(curve));
    });
  });
}

// Member 0 is the enabled flag and member 1 is the name; "triggers" and then "script" follow, each
// optional but only in that order. In version 1 a script line can become three lines or none
// (ConvertV1ScriptLine).
void ReadMacros(const TJson& AArray, TSKWProfile& AProfile, bool AVersion1) {
  ReadCounted(AArray, "macros", [&](const TJson& AMacro, int) {
    const TMembers m(AMacro, "macro");
    const bool enabled = AsBoolean(m.Value(0), "macro enabled");
    const QString name = AsString(m.Value(1), "macro name");
    const int index = AProfile.AddMacro(name, enabled);
    TMacro& macro = AProfile.Macros.List[index];
    int next = 2;
    if (m.NameIs(next, "triggers")) {
      ReadCounted(m.Value(next), "triggers", [&](const TJson& ATrigger, int) {
        const TMembers t(ATrigger, "trigger");
        TTrigger trigger{AsBoolean(t.Value(0), "trigger enabled"), AsString(t.Value(1), "trigger source"),
                         AsString(t.Value(2), "trigger data")};
        if (AVersion1) trigger = ConvertV1Trigger(trigger);
        // Triggers and script lines are stored under an empty key.
        macro.Triggers.List.Add(QString(), std::make_unique<TTrigger>(trigger));
      });
      ++next;
    }
    if (m.NameIs(next, "script")) {
      ReadCounted(m.Value(next), "script", [&](const TJson& ALine, int) {
        const TMembers l(ALine, "script line");
        const TScriptItem item{AsBoolean(l.Value(0), "script enabled"), AsString(l.Value(1), "command")};
        if (AVersion1) {
          for (const TScriptItem& converted : ConvertV1ScriptLine(item))
            macro.Script.List.Add(QString(), std::make_unique<TScriptItem>(converted));
        } else {
          macro.Script.List.Add(QString(), std::make_unique<TScriptItem>(item));
        }
      });
    }
  });
}

// Four members per axis, by position: title, source key, source id and source device. For example,
// axis 2 reads positions 8 to 11. The optional "buttonlist" and then "hatlist" follow at 4 *
// AxisCount.
void ReadOutputAxisGroup(const TJson& AObject, TDeviceAxisGroup& AGroup) {
  const TMembers m(AObject, "outputaxisgroup");
  for (int a = 0; a < TDeviceAxisGroup::AxisCount; ++a) {
    TAxisVals& axis = *AGroup.Axis(static_cast<TAxisID>(a));
    axis.Title = AsString(m.Value(4 * a), "axis title");
    axis.SourceKey = AsString(m.Value(4 * a + 1), "axis source key");
    // The stored number must be a valid TAxisID ordinal, or reading fails.
    const auto id = AxisFromOrdinal(AsInteger(m.Value(4 * a + 2), "axis source id"));
    if (!id) throw TReadError("axis source id: out of range");
    axis.SourceID = *id;
    axis.SourceDevice = AsString(m.Value(4 * a + 3), "axis source device");
  }
  int next = 4 * TDeviceAxisGroup::AxisCount;
  if (m.NameIs(next, "buttonlist")) {
    ReadCounted(m.Value(next), "buttonlist", [&](const TJson& AEntry, int AIndex) {
      // Entries beyond the group's fixed list fail before the list is indexed.
      if (AIndex >= AGroup.ButtonList().Count()) throw TReadError("buttonlist: more than 128 entries");
      const TMembers b(AEntry, "button");
      TAxisVals& button = AGroup.ButtonList()[AIndex];
      button.ButtonNum = AsInteger(b.Value(0), "buttonnum");
      button.ButtonSourceNum = AsInteger(b.Value(1), "buttonsourcenum");
      button.SourceKey = AsString(b.Value(2), "button source key");
      button.SourceDevice = AsString(b.Value(3), "button source device");
    });
    ++next;
  }
  if (m.NameIs(next, "hatlist")) {
    ReadCounted(m.Value(next), "hatlist", [&](const TJson& AEntry, int AIndex) {
      if (AIndex >= AGroup.HatList().Count()) throw TReadError("hatlist: more than 8 entries");
      const TMembers h(AEntry, "hat");
      TAxisVals& hat = AGroup.HatList()[AIndex];
      hat.HatNum = AsInteger(h.Value(0), "hatnum");
      hat.HatSourceNum = AsInteger(h.Value(1), "hatsourcenum");
      hat.SourceKey = AsString(h.Value(2), "hat source key");
      hat.SourceDevice = AsString(h.Value(3), "hat source device");
    });
  }
}

// The first object, in document order, whose first member is "profile".
const TJson* FindProfile(const TJson& AValue) {
  // The search is depth-first over members and array elements. Its recursion is bounded because
  // TooDeepAt has already limited the nesting.
  if (AValue.is_object()) {
    if (!AValue.empty() && AValue.begin().key() == "profile") return &AValue.begin().value();
    for (const auto& item : AValue.items())
      if (const TJson* found = FindProfile(item.value())) return found;
  } else if (AValue.is_array()) {
    for (const auto& item : AValue)
      if (const TJson* found = FindProfile(item)) return found;
  }
  return nullptr;
}

// Deeper documents are refused before parsing, so no reader or destructor
// recurses far. The offset of the bracket that goes too deep, or -1.
qsizetype TooDeepAt(const QByteArray& AText, int ALimit) {
  // Brackets inside strings are not counted. The ++i skips an escaped character, so \" does not
  // end the string. For example, with a limit of 64 the offset of the 65th nested opener is
  // returned.
  int depth = 0;
  bool inString = false;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > ALimit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return -1;
}

// "line 3, column 7" of the byte at AOffset: lines counted at LF, columns in
// characters from 1, as an editor shows them.
std::string TextPosition(const QByteArray& AText, qsizetype AOffset) {
  AOffset = std::clamp<qsizetype>(AOffset, 0, AText.size());
  const qsizetype lineStart = AOffset == 0 ? 0 : AText.lastIndexOf('\n', AOffset - 1) + 1;
  const qsizetype line = AText.left(AOffset).count('\n') + 1;
  const qsizetype column = QString::fromUtf8(AText.mid(lineStart, AOffset - lineStart)).size() + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void ReadDocument(const QByteArray& AData, TSKWProfile& AProfile) {
  QByteArray text = AData;
  // Offsets in error messages are counted after the BOM is removed.
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  if (const qsizetype deep = TooDeepAt(text, MaxNesting); deep >= 0)
    throw TReadError(TextPosition(text, deep) + ": the document is nested too deeply");
  TJson document;
  try {
    document = TJson::parse(text.constData(), text.constData() + text.size());
  } catch (const TJson::parse_error& AError) {
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ..."
    const std::string what = AError.what();
    const size_t colon = what.find(": ");
    const qsizetype offset = static_cast<qsizetype>(AError.byte) - 1;  // byte counts from 1
    throw TReadError(TextPosition(text, offset) + ": " + (colon == std::string::npos ? what : what.substr(colon + 2)));
  }
  // Whatever this program cannot read is refused, never read as an empty
  // profile: saving that would replace what the file holds.
  const TJson* profile = FindProfile(document);
  if (profile == nullptr) throw TReadError("no \"profile\" object");
  const TMembers m(*profile, "profile");
  if (!m.NameIs(0, "version")) throw TReadError("profile: \"version\" is missing");
  const TJson& versionValue = m.Value(0);
  // Accepts "2" or 2. Any other kind, such as 2.0, becomes the empty string and is refused below.
  const QString version = versionValue.is_string() ? AsString(versionValue, "version")
                          : versionValue.is_number_integer() ? QString::number(AsInteger(versionValue, "version"))
                                                             : QString();
  const bool version1 = version == QStringLiteral("1");
  if (!version1 && version != QStringLiteral("2"))
    throw TReadError("profile: version \"" + version.toStdString() + "\" is not one this program reads");

  // The optional members are tried in a fixed order, each only at the next position. A member
  // found out of that order is skipped silently; for example, "notes" before "targetapp" leaves
  // TargetApp unread.
  int next = 1;
  if (m.NameIs(next, "targetapp")) AProfile.TargetApp = AsString(m.Value(next++), "targetapp");
  if (!version1 && m.NameIs(next, "targetdelay")) AProfile.TargetDelay = AsInteger(m.Value(next++), "targetdelay");
  if (m.NameIs(next, "notes")) AProfile.Notes = SplitLines(AsString(m.Value(next++), "notes"));
  if (version1) {
    // Version 1 files have no devices or output axis group; BindOutputAxesToDxWare sets the output
    // bindings instead.
    if (m.NameIs(next, "joystickbuttons")) ++next;  // not used any more
    AProfile.BindOutputAxesToDxWare();
  } else {
    if (m.NameIs(next, "devices")) {
      ReadCounted(m.Value(next++), "devices", [&](const TJson& ADevice, int) {
        const TMembers d(ADevice, "device");
        const QString name = AsString(d.Value(0), "device name");
        const bool smoothing = AsBoolean(d.Value(1), "smoothing");
        const int depth = AsInteger(d.Value(2), "smoothingdepth");
        const bool show = AsBoolean(d.Value(3), "showaxisvalues");
        int index = AProfile.AddDevice(name);
        TInputDevice scratch;  // a repeated name is read but not kept
        TInputDevice& device = index >= 0 ? AProfile.Devices.List[index] : scratch;
        device.Smoothing = smoothing;
        device.SmoothingDepth = depth;
        device.ShowAxisValues = show;
        // The curve groups of the device, when present, are member 4.
        if (d.NameIs(4, "curvegroups")) ReadCurveGroups(d.Value(4), device.CurveGroups, false);
      });
    }
    if (m.NameIs(next, "outputaxisgroup")) ReadOutputAxisGroup(m.Value(next++), AProfile.OutputAxisGroup);
  }
  if (m.NameIs(next, "macros")) ReadMacros(m.Value(next++), AProfile, version1);
  if (m.NameIs(next, "curvegroups")) ReadCurveGroups(m.Value(next++), AProfile.CurveGroups, version1);
  // Logged only after the whole document has been read without error.
  if (version1 && AProfile.Log)
    AProfile.Log(TLogType::ltScript, QStringLiteral("Upgraded .skwjson profile version 1 to current version."));
}

// The button number is field 2, or 1 when it is missing or not an integer, with at least three
// digits. For example, fields [JOY_BUTTON_DOWN, x, 5] become "OUTPUT_JOY_BUTTON_DOWN" #1 "B005";
// 1234 gives B1234.
QString ButtonField(const QString& AWord, const QStringList& AFields) {
  bool ok = false;
  int number = AFields.value(2).toInt(&ok);
  if (!ok) number = 1;
  return AWord + QChar(1) + QString::asprintf("B%.3d", number);
}

}  // namespace

// The shortest text that reads back as the same float, such as "0.1" for 0.1f or "2" for 2. The
// 32-byte buffer holds any float.
QByteArray FormatControlPoint(float AValue) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
  return QByteArray(buffer, static_cast<int>(result.ptr - buffer));
}

QString ConvertV1DigitalKey(const QString& AKey) {
  // For example, " A " becomes "[A_DN]". An empty key stays empty, but a key of spaces alone
  // becomes "[_DN]".
  return AKey.isEmpty() ? AKey : QLatin1Char('[') + AKey.trimmed() + QStringLiteral("_DN]");
}

// Source names must match exactly, case included. For example, DXWAREBUTTON_DOWN with data "1"
// becomes BUTTON_DOWN with "[DxWare].1"; any other trigger is returned unchanged.
TTrigger ConvertV1Trigger(const TTrigger& ATrigger) {
  static const std::pair<const char*, const char*> Renames[] = {
      {"DXWAREBUTTON_DOWN", "BUTTON_DOWN"}, {"DXWAREBUTTON_UP", "BUTTON_UP"}, {"DXWAREBUTTON_MULTI", "BUTTON_MULTI"}};
  for (const auto& [oldSource, newSource] : Renames)
    if (ATrigger.Source == QLatin1String(oldSource))
      return {ATrigger.Enabled, QLatin1String(newSource), QStringLiteral("[DxWare].") + ATrigger.Data};
  return ATrigger;
}

// The tests run in order over the whole command, ignoring case, and the first match wins. For
// example, "AXIS_CURVE_GROUP" #1 "Fast" becomes "AXIS_CURVE_GROUP" #1 "[DxWare].Fast". A single
// button-up becomes MOUSE_ALL_BUTTON_UP with the rest of the command and its enabled flag kept. A
// down-up becomes three enabled lines: down, PAUSE 200, and all buttons up. MOUSE_MOVE_REL is
// dropped.
std::vector<TScriptItem> ConvertV1ScriptLine(const TScriptItem& AItem) {
  const QString& command = AItem.Command;
  const QStringList fields = command.split(QChar(1));
  const auto contains = [&](const char* AText) { return command.contains(QLatin1String(AText), Qt::CaseInsensitive); };
  const auto replaced = [&](const char* AOld) {
    QString result = command;
    result.replace(QLatin1String(AOld), QStringLiteral("MOUSE_ALL_BUTTON_UP"));
    return std::vector<TScriptItem>{{AItem.Enabled, result}};
  };
  const auto downUp = [](const char* AFirst) {
    return std::vector<TScriptItem>{{true, QLatin1String(AFirst)},
                                    {true, QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("200")},
                                    {true, QStringLiteral("MOUSE_ALL_BUTTON_UP")}};
  };
  if (contains("AXIS_CURVE_GROUP"))
    return {{AItem.Enabled, QStringLiteral("AXIS_CURVE_GROUP") + QChar(1) + QStringLiteral("[DxWare].") + fields.value(1)}};
  if (contains("JOY_BUTTON_UP")) return {{AItem.Enabled, ButtonField(QStringLiteral("OUTPUT_JOY_BUTTON_UP"), fields)}};
  if (contains("JOY_BUTTON_DOWN")) return {{AItem.Enabled, ButtonField(QStringLiteral("OUTPUT_JOY_BUTTON_DOWN"), fields)}};
  if (contains("MOUSE_LEFT_BUTTON_UP")) return replaced("MOUSE_LEFT_BUTTON_UP");
  if (contains("MOUSE_MIDDLE_BUTTON_UP")) return replaced("MOUSE_MIDDLE_BUTTON_UP");
  if (contains("MOUSE_RIGHT_BUTTON_UP")) return replaced("MOUSE_RIGHT_BUTTON_UP");
  if (contains("MOUSE_LEFT_BUTTON_DOWN_UP")) return downUp("MOUSE_LEFT_BUTTON_DOWN");
  if (contains("MOUSE_MIDDLE_BUTTON_DOWN_UP")) return downUp("MOUSE_MIDDLE_BUTTON_DOWN");
  if (contains("MOUSE_RIGHT_BUTTON_DOWN_UP")) return downUp("MOUSE_RIGHT_BUTTON_DOWN");
  if (contains("MOUSE_MOVE_REL")) return {};
  return {AItem};
}

// Always writes version "2", with members in the order ReadDocument expects by position. For
// example, 10 macros with 2 triggers and 5 script lines each give a reserve of 49152 + 10 * 1312 =
// 62272 bytes.
QByteArray WriteProfileJson(const TSKWProfile& AProfile) {
  TJsonWriter out;
  // Room for the whole text up front: growing a large buffer step by step
  // costs more than writing it.
  qsizetype estimate = 48 * 1024;
  for (int i = 0; i < AProfile.Macros.List.Count(); ++i) {
    const TMacro& macro = AProfile.Macros.List[i];
    estimate += 256 + 128 * macro.Triggers.List.Count() + 160 * macro.Script.List.Count();
  }
  out.Text.reserve(estimate);
  out.Text.append("\xEF\xBB\xBF");
  out.BeginObject();
  out.BeginObject("profile");
  out.String("version", QStringLiteral("2"));
  out.String("targetapp", AProfile.TargetApp);
  out.Integer("targetdelay", AProfile.TargetDelay);
  QString notes;
  // Each line gets its own CR LF, so [a, ""] becomes "a\r\n\r\n", which SplitLines reads back as
  // [a, ""].
  for (const QString& line : AProfile.Notes) notes += line + QStringLiteral("\r\n");
  out.String("notes", notes);

  out.BeginArray("devices");
  out.Count(AProfile.Devices.List.Count());
  for (int d = 0; d < AProfile.Devices.List.Count(); ++d) {
    const TInputDevice& device = AProfile.Devices.List[d];
    out.BeginObject();
    out.String("name", device.Name);
    out.Boolean("smoothing", device.Smoothing);
    out.Integer("smoothingdepth", device.SmoothingDepth);
    out.Boolean("showaxisvalues", device.ShowAxisValues);
    WriteCurveGroups(out, device.CurveGroups);
    out.EndObject();
  }
  out.EndArray();

  const TDeviceAxisGroup& group = AProfile.OutputAxisGroup;
  out.BeginObject("outputaxisgroup");
  for (int a = 0; a < TDeviceAxisGroup::AxisCount; ++a) {
    const TAxisVals& axis = *group.Axis(static_cast<TAxisID>(a));
    const QByteArray prefix = QByteArray(AxisMembers[a]) + '.';
    out.String((prefix + "Title").constData(), axis.Title);
    out.String((prefix + "SourceKey").constData(), axis.SourceKey);
    out.Integer((prefix + "SourceID").constData(), static_cast<int>(axis.SourceID));
    out.String((prefix + "SourceDevice").constData(), axis.SourceDevice);
  }
  out.BeginArray("buttonlist");
  out.Count(group.ButtonList().Count());
  for (int b = 0; b < group.ButtonList().Count(); ++b) {
    const TAxisVals& button = group.ButtonList()[b];
    out.BeginObject();
    out.Integer("buttonnum", button.ButtonNum);
    out.Integer("buttonsourcenum", button.ButtonSourceNum);
    out.String("sourcekey", button.SourceKey);
    out.String("sourcedevice", button.SourceDevice);
    out.EndObject();
  }
  out.EndArray();
  out.BeginArray("hatlist");
  out.Count(group.HatList().Count());
  for (int h = 0; h < group.HatList().Count(); ++h) {
    const TAxisVals& hat = group.HatList()[h];
    out.BeginObject();
    out.Integer("hatnum", hat.HatNum);
    out.Integer("hatsourcenum", hat.HatSourceNum);
    out.String("sourcekey", hat.SourceKey);
    out.String("sourcedevice", hat.SourceDevice);
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();

  out.BeginArray("macros");
  out.Count(AProfile.Macros.List.Count());
  for (int i = 0; i < AProfile.Macros.List.Count(); ++i) {
    const TMacro& macro = AProfile.Macros.List[i];
    out.BeginObject();
    out.Boolean("enabled", macro.Enabled);
    out.String("name", macro.Name);
    out.BeginArray("triggers");
    out.Count(macro.Triggers.List.Count());
    for (int t = 0; t < macro.Triggers.List.Count(); ++t) {
      const TTrigger& trigger = macro.Triggers.List[t];
      out.BeginObject();
      out.Boolean("enabled", trigger.Enabled);
      out.String("source", trigger.Source);
      out.String("data", trigger.Data);
      out.EndObject();
    }
    out.EndArray();
    out.BeginArray("script");
    out.Count(macro.Script.List.Count());
    for (int s = 0; s < macro.Script.List.Count(); ++s) {
      const TScriptItem& item = macro.Script.List[s];
      out.BeginObject();
      out.Boolean("enabled", item.Enabled);
      out.String("command", item.Command);
      out.EndObject();
    }
    out.EndArray();
    out.EndObject();
  }
  out.EndArray();

  WriteCurveGroups(out, AProfile.CurveGroups);
  out.EndObject();
  out.EndObject();
  // The file ends with a line break after the root object.
  out.Text += "\r\n";
  return out.Text;
}

// AProfile is filled in place as reading proceeds, so after a failure it may hold part of the
// document. All three exception kinds become ecFormat with their text as the message.
TResult<bool> ReadProfileJson(const QByteArray& AData, TSKWProfile& AProfile) {
  try {
    ReadDocument(AData, AProfile);
    return true;
  } catch (const TJson::exception& AError) {
    return TError{TErrorCode::ecFormat, QString::fromUtf8(AError.what())};
  } catch (const TReadError& AError) {
    return TError{TErrorCode::ecFormat, QString::fromUtf8(AError.what())};
  } catch (const std::out_of_range& AError) {
    return TError{TErrorCode::ecFormat, QString::fromUtf8(AError.what())};
  }
}

TResult<bool> TSKWProfile::Save() const {
  // The whole text is built first and then written to FullPath by WriteFileReplacing, whose error
  // is returned as it is.
  const TResult<void> written = WriteFileReplacing(FullPath, WriteProfileJson(*this));
  if (!written) return written.Error();
  return true;
}

TResult<bool> TSKWProfile::Load() {
  // Every failure is logged when Log is set, then returned with the same reason.
  const auto fail = [this](TErrorCode ACode, const QString& AReason) -> TResult<bool> {
    if (Log) Log(TLogType::ltSystem, QStringLiteral("**Unable to load profile: ") + AReason);
    return TError{ACode, AReason};
  };
  QFile file(FullPath);
  // A missing file gives ecNotFound; any other open failure gives ecIo.
  if (!file.open(QIODevice::ReadOnly))
    return fail(file.exists() ? TErrorCode::ecIo : TErrorCode::ecNotFound, QStringLiteral("open(%1): %2").arg(FullPath, file.errorString()));
  // The size is checked before anything is read.
  if (file.size() > MaxProfileFileSize)
    return fail(TErrorCode::ecIo, QStringLiteral("%1: the file is larger than %2 bytes").arg(FullPath).arg(MaxProfileFileSize));
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return fail(TErrorCode::ecIo, QStringLiteral("read(%1): %2").arg(FullPath, file.errorString()));
  const TResult<bool> result = ReadProfileJson(data, *this);
  // The reader's message gets the path in front, for example "<path>: macros[3]: script[2]:
  // command: a string was expected".
  if (!result) return fail(TErrorCode::ecFormat, FullPath + QStringLiteral(": ") + result.Error().Message);
  return true;
}
