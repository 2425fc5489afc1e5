/*
 * Checks the .skwjson profile format end to end: WriteProfileJson and ReadProfileJson on in-memory
 * profiles, the exact bytes against a golden fixture, FormatControlPoint, the errors the reader
 * reports, the upgrade of version 1 files, and Save and Load on real files. RichProfile builds one
 * profile that fills every part the writer covers. Most tests feed it, or small hand-written JSON,
 * through ReadBack, which parses into a fresh profile. Round trips compare with SameContent and by
 * writing again, so a field the writer emits but the reader drops, or an output order that shifts
 * between writes, shows up as a difference.
 */
#include "core/ProfileFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

namespace {

// The character with code 1; script commands and trigger data in these tests join their fields
// with it, as in "OUTPUT_JOY_BUTTON_DOWN" + F1 + "B005".
const QChar F1(1);

// A profile with something in every part of the file.
std::unique_ptr<TSKWProfile> RichProfile() {
  // The true argument binds the output axes to [DxWare] sources, as the model tests show, so those
  // bindings are written as well.
  auto p = std::make_unique<TSKWProfile>(QStringLiteral("Rich"), true);
  // Quotes, a backslash and non-ASCII characters force the writer to escape and encode this
  // string.
  p->TargetApp = QStringLiteral("Flight \"Sim\" \\ 2026 – ü");
  p->TargetDelay = 75;
  p->Notes = QStringList{QStringLiteral("first line"), QString(), QStringLiteral("tab\there")};
  // AddDevice returns the new device's index, which is then used to reach it in Devices.List.
  const int d = p->AddDevice(QStringLiteral("Throttle"));
  TInputDevice& device = p->Devices.List[d];
  device.Smoothing = true;
  device.SmoothingDepth = 5;
  device.ShowAxisValues = true;
  device.CurveGroups.List.Add(QStringLiteral("Taxi"), std::make_unique<TCurveGroup>(QStringLiteral("Taxi"), TCurveType::ctDevice));
  // Curve 6 of a ctDevice group is the Slider curve, created with caRight alignment, so setting
  // caDefault below writes an alignment that differs from the constructor's.
  TCurve& curve = device.CurveGroups.List[0].Curves[6];
  // These values need exact text to read back equal: 0.1 and a third have no short binary form,
  // the tiny negative needs an exponent, and the last is the largest finite float.
  curve.ControlPoints[3] = 0.1f;
  curve.ControlPoints[4] = 1.0f / 3.0f;
  curve.ControlPoints[5] = -2.5e-7f;
  curve.ControlPoints[6] = 3.4028235e38f;
  curve.Digital = true;
  curve.Digital_Char_Pos = QStringLiteral("[A_DN]");
  curve.Alignment = TCurveAlignment::caDefault;
  curve.DeadZone = 12;
  curve.Trim = -3;
  p->AddDevice(QStringLiteral("Pedals"));
  // Index 0 and 127 are the first and last of the 128 output buttons, and hat 7 is the last of 8,
  // so both ends of each list are written.
  p->OutputAxisGroup.ButtonList()[0].ButtonSourceNum = 4;
  p->OutputAxisGroup.ButtonList()[0].SourceKey = QStringLiteral("[Pad].B04");
  p->OutputAxisGroup.ButtonList()[127].SourceDevice = QStringLiteral("[Pad]");
  p->OutputAxisGroup.HatList()[7].HatSourceNum = 2;
  // Binds the wheel output to a slider on another device, so its title, key, device and source ID
  // all differ from the defaults.
  p->OutputAxisGroup.SetAxisTitleByID(TAxisID::aidWheel, QStringLiteral("[Pad].Slider"), QStringLiteral("[Pad]"), TAxisID::aidSlider);
  const int m = p->AddMacro(QStringLiteral("Fire[!]"), true);
  p->AddTrigger(m, QStringLiteral("BUTTON_DOWN"), QStringLiteral("[Pad].B05"), true);
  // Trigger data that holds F1 separators checks that control characters inside JSON strings
  // survive the round trip.
  p->AddTrigger(m, QStringLiteral("TCPIP"), QStringLiteral("1") + F1 + QStringLiteral("2") + F1 + QStringLiteral("Gear"), false);
  p->AddScriptItem(m, -1, QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + QStringLiteral("B005"), true);
  p->AddScriptItem(m, -1, QStringLiteral("KEYBOARD_TEXT") + F1 + QStringLiteral("Hello {ENTER}") + F1 + QStringLiteral("100") + F1 + QStringLiteral("100"), false);
  // A disabled macro with no triggers and no script covers the empty lists.
  p->AddMacro(QStringLiteral("empty"), false);
  p->CurveGroups.List.Add(QStringLiteral("Default"), std::make_unique<TCurveGroup>(QStringLiteral("Default"), TCurveType::ctDxWare));
  return p;
}

// Parses AText into a fresh profile and returns it even when reading fails, so tests can see what
// was read before the error. Without AResult, a failure fails the test with the reader's message.
// With AResult, the result is handed back and the caller decides.
std::unique_ptr<TSKWProfile> ReadBack(const QByteArray& AText, TResult<bool>* AResult = nullptr) {
  auto p = std::make_unique<TSKWProfile>(QStringLiteral("Rich"), false);
  const TResult<bool> result = ReadProfileJson(AText, *p);
  if (AResult != nullptr) *AResult = result;
  // Passes when reading worked or when the caller asked for the result; Error() is read only when
  // reading failed.
  EXPECT_TRUE(result.Ok() || AResult != nullptr) << (result.Ok() ? "" : result.Error().Message.toStdString());
  return p;
}

// For each case, the written text must read back to the same content and write again to the same
// bytes, so the writer is stable and the reader keeps everything it writes.
TEST(ProfileFile, RoundTripKeepsTheModel) {
  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TSKWProfile>()> Make;
  };
  const TCase cases[] = {
      {"empty", [] { return std::make_unique<TSKWProfile>(QStringLiteral("Rich"), false); }},
      {"rich", RichProfile},
      {"every button and hat bound",
       [] {
         auto p = std::make_unique<TSKWProfile>(QStringLiteral("Rich"), false);
         for (int i = 0; i < 128; ++i) {
           p->OutputAxisGroup.ButtonList()[i].ButtonSourceNum = 127 - i;
           // arg(i + 1, 2, 10, '0') pads to two digits: i = 0 gives "[Stick].B01" and i = 127
           // gives "[Stick].B128". Source numbers run from 127 down to 0, so each differs from its
           // own index.
           p->OutputAxisGroup.ButtonList()[i].SourceKey = QStringLiteral("[Stick].B%1").arg(i + 1, 2, 10, QLatin1Char('0'));
         }
         // i * 45 gives the keys [Stick].H0, [Stick].H45 and so on up to [Stick].H315.
         for (int i = 0; i < 8; ++i) p->OutputAxisGroup.HatList()[i].SourceKey = QStringLiteral("[Stick].H%1").arg(i * 45);
         return p;
       }},
      {"separator in every field",
       [] {
         auto p = std::make_unique<TSKWProfile>(QStringLiteral("Rich"), false);
         const int m = p->AddMacro(QStringLiteral("a") + F1 + QStringLiteral("b"), false);
         // Trigger data made only of the control characters 1, 2 and 0x1f, all of which JSON has
         // to escape.
         p->AddTrigger(m, QStringLiteral("UDP"), QString(F1) + QChar(2) + QChar(0x1f), true);
         // Quotes, a backslash, a slash and CR LF inside a command field.
         p->AddScriptItem(m, -1, QStringLiteral("COMMENT") + F1 + QStringLiteral("\"quoted\" \\ / \r\n end"), true);
         return p;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto original = c.Make();
    const QByteArray text = WriteProfileJson(*original);
    const auto back = ReadBack(text);
    // SameContent compares the models; the next check requires the second write to match the first
    // byte for byte.
    EXPECT_TRUE(back->SameContent(*original));
    EXPECT_EQ(WriteProfileJson(*back), text);
  }
}

// Compares the writer's bytes for RichProfile with the fixture, then checks the fixture's own
// layout.
TEST(ProfileFile, GoldenBytes) {
  QFile golden(QStringLiteral(STICKWEAVE_TEST_FIXTURES "/golden.skwjson"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QByteArray expected = golden.readAll();
  const QByteArray actual = WriteProfileJson(*RichProfile());
  // On a mismatch, the actual output is saved in the temp folder so it can be compared with the
  // fixture.
  if (actual != expected) {
    QFile out(QDir::tempPath() + QStringLiteral("/golden.actual.skwjson"));
    if (out.open(QIODevice::WriteOnly)) out.write(actual);
  }
  ASSERT_EQ(actual, expected) << "differs; written to " << QDir::tempPath().toStdString() << "/golden.actual.skwjson";
  // The file opens with the UTF-8 byte-order mark, two-space indents and CR LF breaks, and
  // "version" is the first member of "profile".
  EXPECT_TRUE(expected.startsWith("\xEF\xBB\xBF{\r\n  \"profile\": {\r\n    \"version\": \"2\",\r\n"));
  EXPECT_FALSE(expected.contains("\n\n"));
  // Equal counts mean that no LF stands alone.
  EXPECT_EQ(expected.count("\r\n"), expected.count('\n')) << "every line break is CR LF";
  EXPECT_TRUE(expected.contains(R"("command": "OUTPUT_JOY_BUTTON_DOWN\u0001B005")"));
}

// Each value is written as the shortest text that reads back to the same float: a third needs
// eight digits, "0.33333334", and 1e-7 takes the exponent form "1e-07".
TEST(ProfileFile, ControlPointsUseTheShortestExactText) {
  struct TCase {
    float Value;
    const char* Text;
  };
  const TCase cases[] = {{1.0f, "1"}, {0.5f, "0.5"}, {0.1f, "0.1"}, {-0.25f, "-0.25"}, {1.0f / 3.0f, "0.33333334"}, {1e-7f, "1e-07"}};
  for (const auto& c : cases) EXPECT_EQ(FormatControlPoint(c.Value), QByteArray(c.Text));
}

// Wraps the given members after a version "2" field inside a profile object; a non-empty
// AAfterVersion must begin with a comma.
QByteArray MinimalV2(const QByteArray& AAfterVersion) {
  return "{\"profile\": {\"version\": \"2\"" + AAfterVersion + "}}";
}

TEST(ProfileFile, ReaderRules) {
  // No target delay: the default stays.
  auto p = ReadBack(MinimalV2(",\"targetapp\": \"Game\", \"notes\": \"a\\r\\nb\\nc\\rd\\r\\n\""));
  EXPECT_EQ(p->TargetApp, QStringLiteral("Game"));
  EXPECT_EQ(p->TargetDelay, 20);
  // Notes split at CR LF, at LF and at a lone CR alike, and the final line break adds no empty
  // line, so the text gives a, b, c, d.
  EXPECT_EQ(p->Notes, (QStringList{"a", "b", "c", "d"}));

  // The profile object may sit deeper; the count decides how many entries are read.
  auto nested = ReadBack(R"({"wrapper": [1, {"profile": {"version": "2", "macros": [{"count": 1}, {"enabled": true, "name": "A"}, {"enabled": true, "name": "B"}]}}]})");
  // The count is 1 even though two entries follow, so B is never read.
  ASSERT_EQ(nested->Macros.List.Count(), 1);
  EXPECT_EQ(nested->Macros.List[0].Name, QStringLiteral("A"));

  // A device name repeated in another letter case is read but not added.
  auto devices = ReadBack(MinimalV2(R"(, "devices": [{"count": 2}, {"name": "Pad", "smoothing": false, "smoothingdepth": 2, "showaxisvalues": false},
      {"name": "PAD", "smoothing": true, "smoothingdepth": 9, "showaxisvalues": true, "curvegroups": [{"count": 0}]}])"));
  ASSERT_EQ(devices->Devices.List.Count(), 1);
  // The first device wins: its depth of 2 stays and the later settings are dropped.
  EXPECT_EQ(devices->Devices.List[0].SmoothingDepth, 2);
}

// Builds an outputaxisgroup with the t, k, i and d fields for axes 0 to 8, and a buttonlist that
// declares and holds 129 entries, one more than the 128 output buttons.
QByteArray TooManyButtons() {
  QByteArray axes;
  // Each pass replaces %1 with the axis number; a = 0 gives "t0": "", "k0": "", "i0": 0, "d0": ""
  // followed by a trailing comma for the next key.
  for (int a = 0; a < 9; ++a) axes += QByteArray(R"("t%1": "", "k%1": "", "i%1": 0, "d%1": "", )").replace("%1", QByteArray::number(a));
  const QByteArray entry(R"(, {"buttonnum": 1, "buttonsourcenum": -1, "sourcekey": "", "sourcedevice": ""})");
  return MinimalV2(R"(, "targetapp": "App", "outputaxisgroup": {)" + axes + R"("buttonlist": [{"count": 129})" +
                   entry.repeated(129) + "]}");
}

// Every case must fail with a message that contains MessagePart.
TEST(ProfileFile, BadInputFailsCleanlyAndKeepsWhatWasRead) {
  const QByteArray good = WriteProfileJson(*RichProfile());
  struct TCase {
    const char* Name;
    QByteArray Text;
    QByteArray MessagePart;
  };
  // A syntax error says where it is, as an editor counts: lines at LF,
  // columns in characters after the byte-order mark.
  const QByteArray body = good.mid(3);
  // body drops the 3-byte mark. Its LF count plus one is the line after the last break, where the
  // appended "x" sits at column 1.
  const QByteArray lastLine = "line " + QByteArray::number(body.count('\n') + 1) + ", column ";
  const TCase cases[] = {
      {"truncated", good.left(good.size() / 2), "syntax error"},
      {"stray byte after the end", good + "x", lastLine + "1: syntax error"},
      {"missing comma", "\xEF\xBB\xBF{\r\n  \"profile\": {\r\n    \"version\": \"2\"\r\n    \"targetapp\": \"\"\r\n  }\r\n}\r\n",
       "line 4, column 15: syntax error while parsing object - unexpected string literal"},
      {"a character before the error", "{\"a\": \"\xC3\xBC\", x}", "line 1, column 12: syntax error"},
      {"not JSON", "this is not json", "line 1, column 2: syntax error"},
      {"empty file", "", "line 1, column 1: "},
      {"unknown version", R"({"profile": {"version": "3", "targetapp": "X"}})", "profile: version \"3\" is not one this program reads"},
      {"no version", R"({"profile": {"targetapp": "X"}})", "profile: \"version\" is missing"},
      {"no profile", R"({"other": 1})", "no \"profile\" object"},
      {"a value deep inside", MinimalV2(R"(, "macros": [{"count": 2}, {"enabled": true, "name": "A"}, {"enabled": true, "name": 7}])"),
       "macros[2]: macro name: a string was expected"},
      {"wrong type", MinimalV2(R"(, "targetapp": "App", "targetdelay": "soon")"), "targetdelay"},
      {"count larger than the list", MinimalV2(R"(, "targetapp": "App", "macros": [{"count": 2000000000}, {"enabled": true, "name": "A"}])"), "count"},
      {"too many buttons", TooManyButtons(), "128"},
      {"deep nesting", "{\"profile\": {\"version\": \"2\", \"targetapp\": \"App\", \"x\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}}",
       "line 1, column 117: the document is nested too deeply"},
      {"invalid UTF-8", MinimalV2(", \"targetapp\": \"\xff\xfe\""), "line 1, column 44: syntax error"},
      {"huge control point", MinimalV2(R"(, "targetapp": "App", "curvegroups": [{"count": 1}, {"name": "G", "curves": [{"count": 1}, {"axis": "TX", "digital_char_pos": "", "digital_char_neg": "", "invert": false, "enabled": true, "digital": false, "deadzone": 0, "trim": 0, "alignment": 1, "controlpoints": [1e300,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}]}])"), "out of range"},
      {"integer out of range", MinimalV2(R"(, "targetapp": "App", "targetdelay": 99999999999)"), "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Any starting value works here; ReadBack overwrites it with the reader's result.
    TResult<bool> result(true);
    auto p = ReadBack(c.Text, &result);
    ASSERT_FALSE(result.Ok());
    EXPECT_TRUE(result.Error().Message.contains(QString::fromUtf8(c.MessagePart))) << result.Error().Message.toStdString();
    // These two cases check that values read before the failure stay in the profile.
    if (std::strcmp(c.Name, "wrong type") == 0 || std::strcmp(c.Name, "count larger than the list") == 0) {
      EXPECT_EQ(p->TargetApp, QStringLiteral("App")) << "what was read before the error stays";
    }
  }
}

// A version 1 file is read into the current model, and the upgrade is logged once with type
// ltScript.
TEST(ProfileFile, Version1IsUpgraded) {
  const QByteArray v1 = QByteArray(R"({"profile": {"version": "1", "targetapp": "Old", "notes": "n\r\n",
    "joystickbuttons": [1,2,3],
    "macros": [{"count": 1}, {"enabled": true, "name": "M",
      "triggers": [{"count": 2}, {"enabled": true, "source": "DXWAREBUTTON_DOWN", "data": "Menu"}, {"enabled": false, "source": "voice", "data": "go"}],
      "script": [{"count": 3},
        {"enabled": false, "command": "MOUSE_LEFT_BUTTON_DOWN_UP"},
        {"enabled": true, "command": "JOY_BUTTON_DOWN\u0001x\u00017"},
        {"enabled": true, "command": "MOUSE_MOVE_REL\u00011\u00012"}]}],
    "curvegroups": [{"count": 1}, {"name": "G", "curves": [{"count": 1},
      {"axis": "TX", "digital_char_pos": " a ", "digital_char_neg": "", "invert": true, "enabled": true, "digital": true,
       "deadzone": 4, "trim": 2, "old1": 0, "old2": "x", "controlpoints": [0,0.05,0.1,0.15,0.2,0.25,0.3,0.35,0.4,0.45,0.5,0.55,0.6,0.65,0.7,0.75,0.8,0.85,0.9,0.95,1]}]}]}})");
  // Built with false, so no [DxWare] binding exists before reading.
  TSKWProfile p(QStringLiteral("Old"), false);
  QStringList logged;
  p.Log = [&](TLogType AType, const QString& AText) {
    EXPECT_EQ(AType, TLogType::ltScript);
    logged << AText;
  };
  ASSERT_TRUE(ReadProfileJson(v1, p).Ok());
  EXPECT_EQ(logged, QStringList{QStringLiteral("Upgraded .skwjson profile version 1 to current version.")});
  EXPECT_EQ(p.TargetApp, QStringLiteral("Old"));
  // The profile started with no bindings, so the Ry source [DxWare].Ry comes from the upgrade.
  EXPECT_EQ(p.OutputAxisGroup.Axis(TAxisID::aidRy)->SourceKey, QStringLiteral("[DxWare].Ry"));
  const TMacro& m = p.Macros.List[0];
  // DXWAREBUTTON_DOWN becomes BUTTON_DOWN with "[DxWare]." put before the data. The voice trigger
  // passes through unchanged, disabled flag included.
  EXPECT_EQ(m.Triggers.List[0], (TTrigger{true, QStringLiteral("BUTTON_DOWN"), QStringLiteral("[DxWare].Menu")}));
  EXPECT_EQ(m.Triggers.List[1], (TTrigger{false, QStringLiteral("voice"), QStringLiteral("go")}));
  QStringList lines;
  // true lists only enabled lines. Even so, the disabled DOWN_UP line yields three listed lines,
  // JOY_BUTTON_DOWN with field 7 becomes B007, and MOUSE_MOVE_REL yields nothing.
  m.Script.GetCommandList(true, lines);
  EXPECT_EQ(lines, (QStringList{"MOUSE_LEFT_BUTTON_DOWN", QStringLiteral("PAUSE") + F1 + "200", "MOUSE_ALL_BUTTON_UP",
                                QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + "B007"}));
  const TCurve& curve = p.CurveGroups.List[0].Curves[0];
  // The old text " a " loses its blanks and is wrapped as "[a_DN]"; the empty negative text stays
  // empty.
  EXPECT_EQ(curve.Digital_Char_Pos, QStringLiteral("[a_DN]"));
  EXPECT_EQ(curve.Digital_Char_Neg, QString());
  // The file had no alignment, and the upgrade gives caCenter; trim and control points carry over
  // as read.
  EXPECT_EQ(curve.Alignment, TCurveAlignment::caCenter);
  EXPECT_EQ(curve.Trim, 2);
  EXPECT_FLOAT_EQ(curve.ControlPoints[20], 1.0f);
  EXPECT_FLOAT_EQ(curve.ControlPoints[1], 0.05f);
}

// Each version 1 script line converts to zero or more current lines, and each trigger converts to
// one trigger.
TEST(ProfileFile, Version1ConversionTable) {
  struct TCase {
    QString Command;
    bool Enabled;
    QStringList Expected;  // all converted lines; "-" prefix marks a disabled line
  };
  const QString x = QString(F1);
  // The rules the cases show: words match in any letter case and come out in upper case.
  // JOY_BUTTON takes its number from the third field, padded to three digits after B, or B001 when
  // that field is missing or not a number. A single-button release becomes MOUSE_ALL_BUTTON_UP,
  // and a field holding the same word changes too. A DOWN_UP line expands into down, PAUSE 200 and
  // release, all enabled. Relative mouse moves are dropped.
  const TCase cases[] = {
      {"axis_curve_group" + x + "Fast", false, {"-AXIS_CURVE_GROUP" + x + "[DxWare].Fast"}},
      {"JOY_BUTTON_UP" + x + "a" + x + "12", true, {"OUTPUT_JOY_BUTTON_UP" + x + "B012"}},
      {"JOY_BUTTON_DOWN" + x + "a" + x + "x", true, {"OUTPUT_JOY_BUTTON_DOWN" + x + "B001"}},
      {"JOY_BUTTON_DOWN" + x + "a" + x + "-5", true, {"OUTPUT_JOY_BUTTON_DOWN" + x + "B-005"}},
      {"JOY_BUTTON_DOWN", true, {"OUTPUT_JOY_BUTTON_DOWN" + x + "B001"}},
      {"MOUSE_LEFT_BUTTON_UP" + x + "MOUSE_LEFT_BUTTON_UP", false, {"-MOUSE_ALL_BUTTON_UP" + x + "MOUSE_ALL_BUTTON_UP"}},
      {"MOUSE_MIDDLE_BUTTON_UP", true, {"MOUSE_ALL_BUTTON_UP"}},
      {"MOUSE_RIGHT_BUTTON_UP", true, {"MOUSE_ALL_BUTTON_UP"}},
      {"MOUSE_MIDDLE_BUTTON_DOWN_UP", false, {"MOUSE_MIDDLE_BUTTON_DOWN", "PAUSE" + x + "200", "MOUSE_ALL_BUTTON_UP"}},
      {"MOUSE_RIGHT_BUTTON_DOWN_UP", true, {"MOUSE_RIGHT_BUTTON_DOWN", "PAUSE" + x + "200", "MOUSE_ALL_BUTTON_UP"}},
      {"mouse_move_rel" + x + "3", true, {}},
      {"PAUSE" + x + "10", false, {"-PAUSE" + x + "10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command.toStdString());
    QStringList got;
    for (const TScriptItem& item : ConvertV1ScriptLine({c.Enabled, c.Command}))
      got << (item.Enabled ? QString() : QStringLiteral("-")) + item.Command;
    EXPECT_EQ(got, c.Expected);
  }
  // Trigger conversion removes the leading DXWARE from the source and puts "[DxWare]." before the
  // data; unlike script words, only the exact upper-case source is converted.
  EXPECT_EQ(ConvertV1Trigger({true, "DXWAREBUTTON_MULTI", "A+B"}), (TTrigger{true, "BUTTON_MULTI", "[DxWare].A+B"}));
  EXPECT_EQ(ConvertV1Trigger({true, "dxwarebutton_up", "A"}), (TTrigger{true, "dxwarebutton_up", "A"})) << "exact case only";
}

// Save writes FullPath, and Load reads it back with equal content. Loading a missing file returns
// false and logs one ltSystem line. Saving into a folder that doesn't exist fails with the file
// name in the message.
TEST(ProfileFile, SaveReplacesThroughANewFileAndLoadLogsFailures) {
  QTemporaryDir dir;
  auto p = RichProfile();
  p->FullPath = dir.path() + QStringLiteral("/Rich.skwjson");
  ASSERT_TRUE(p->Save().Ok());
  TSKWProfile back(QStringLiteral("Rich"), false);
  back.FullPath = p->FullPath;
  ASSERT_TRUE(back.Load());
  EXPECT_TRUE(back.SameContent(*p));
  // Afterwards, the folder holds only the saved file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Rich.skwjson")}) << "no temporary file left";

  TSKWProfile missing(QStringLiteral("Gone"), false);
  missing.FullPath = dir.path() + QStringLiteral("/Gone.skwjson");
  QStringList logged;
  missing.Log = [&](TLogType AType, const QString& AText) {
    EXPECT_EQ(AType, TLogType::ltSystem);
    logged << AText;
  };
  EXPECT_FALSE(missing.Load());
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged[0].startsWith(QStringLiteral("**Unable to load profile: ")));

  TSKWProfile unwritable(QStringLiteral("X"), false);
  unwritable.FullPath = dir.path() + QStringLiteral("/no/such/folder/X.skwjson");
  const TResult<bool> saved = unwritable.Save();
  ASSERT_FALSE(saved.Ok());
  EXPECT_TRUE(saved.Error().Message.contains(QStringLiteral("X.skwjson")));
}

}  // namespace
