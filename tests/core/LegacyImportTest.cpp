/*
 * Checks the import of the old line-based profile format: a header line, then records whose type
 * F1 splits from the fields and whose fields F2 splits. ImportLegacyProfile merges curve groups
 * and macros by name regardless of case, converts triggers and script lines, and names the profile
 * from its PROFILE record and a time stamp. Bad numbers, missing fields and misplaced PROFILE
 * records fail with a format error that names the line and field.
 */
#include "core/LegacyImport.h"
#include "core/ProfileFile.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <initializer_list>

namespace {

// F1 also replaces each "|" inside converted trigger data and script lines, as the expected values
// below show.
const QString F1(QChar(1));
const QString F2(QChar(2));

QString Record(const char* AType, const QStringList& AFields) { return QLatin1String(AType) + F1 + AFields.join(F2); }

// An AXIS record. APoints: control point 0, then points 3 to 18 (17 values).
QString Axis(const QString& AGroup, const QString& AAxis, const QStringList& APoints, const QString& ADigital = "no",
             const QString& AKeyNeg = "", const QString& AKeyPos = "", const QString& ATrim = "3",
             const QString& ADeadZone = "8") {
  // Fields 0 to 5 are group, axis, two yes flags read as enabled and inverted, trim and dead zone.
  // Fields 6 to 22 are filler the import must not parse, and the 17 points fill fields 23 to 39.
  // The digital flag and the two keys end at field 42; the error messages below cite these
  // numbers.
  QStringList fields{AGroup, AAxis, "yes", "yes", ATrim, ADeadZone};
  for (int i = 6; i <= 22; ++i) fields << QStringLiteral("unused%1").arg(i);
  fields << APoints;
  fields << ADigital << AKeyNeg << AKeyPos;
  return Record("AXIS", fields);
}

// Points(0.5, 0.03125) gives 0.5, 0.53125 and so on up to 1.0.
QStringList Points(double AFirst, double AStep) {
  QStringList points;
  for (int i = 0; i < 17; ++i) points << QString::number(AFirst + i * AStep, 'g', 9);
  return points;
}

// Every record, blank ones included, follows a line end, and the text ends with one; the first
// line is the header, which the import skips.
QString File(std::initializer_list<QString> ARecords, const char* ALineEnd = "\r\n") {
  QString text = QStringLiteral("Stickweave legacy profile");
  for (const QString& record : ARecords) text += QLatin1String(ALineEnd) + record;
  return text + QLatin1String(ALineEnd);
}

QDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMs) {
  return QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute, ASecond, AMs), Qt::UTC);
}

// A file as old versions wrote it: every kind of record, empty lines, CR LF.
QString RealisticFile() {
  // Covers name characters that get replaced, a BUTTON record with stray text, blank lines, a
  // second spelling of the Default group and of the Gear macro, blank and padded digital keys, and
  // script lines that expand, are rewritten or are dropped.
  return File({
      Record("PROFILE", {"Flight: \"Sim\"/2*"}),
      Record("BUTTON", {"1", "Fire"}),
      Record("BUTTON", {"12", "unused text"}),
      QString(),
      Axis("Default", "TX", Points(0.5, 0.03125), "yes", " a ", "d"),
      Axis("Default", "RZ", Points(0.25, 0), "no", "", "  "),
      Axis("default", "ty", Points(1, -0.0625)),
      Axis("Precise", "TZ", Points(0.1, 0.01)),
      Record("TRIGGER", {"Gear", "DXWAREBUTTON_DOWN", "V3DK_FIT"}),
      Record("TRIGGER", {"gear", "VOICE", "gear down"}),
      Record("TRIGGER", {"Lights", "DXWAREBUTTON_MULTI", "V3DK_1"}),
      Record("TRIGGER", {"Lights", "UDP", "0A|FF"}),
      Record("SCRIPTS", {"Gear", "JOY_BUTTON_DOWN|x|7"}),
      Record("SCRIPTS", {"Gear", "PAUSE|100"}),
      Record("SCRIPTS", {"GEAR", "JOY_BUTTON_UP|x|7"}),
      Record("SCRIPTS", {"Gear", "MOUSE_LEFT_BUTTON_DOWN_UP"}),
      Record("SCRIPTS", {"Gear", "MOUSE_MOVE_REL|5|5"}),
      Record("SCRIPTS", {"Scripted", "AXIS_CURVE_GROUP|Precise"}),
      QString(),
  });
}

TEST(LegacyImport, ImportsEveryKindOfRecord) {
  // The stamp is two digits each for year, month, day, hour, minute and second, then three for
  // milliseconds.
  const auto result = ImportLegacyProfile(RealisticFile(), At(2026, 3, 14, 9, 30, 5, 123));
  ASSERT_TRUE(result.Ok()) << result.Error().Message.toStdString();
  const TSKWProfile& p = *result.Value();

  // Each of : " / * becomes an underscore, giving Flight_ _Sim__2_, and a further underscore joins
  // the stamp, hence the double one.
  EXPECT_EQ(p.Name, QStringLiteral("Flight_ _Sim__2__260314093005123"));
  EXPECT_EQ(p.Notes, QStringList{QStringLiteral("Imported.")});
  EXPECT_TRUE(p.DxWareAsDefault);
  EXPECT_TRUE(p.FullPath.isEmpty());
  // Each axis up to Rz takes [DxWare] and its own axis name as source; the slider gets no source.
  for (int a = 0; a <= static_cast<int>(TAxisID::aidRz); ++a) {
    const TAxisVals& axis = *p.OutputAxisGroup.Axis(static_cast<TAxisID>(a));
    EXPECT_EQ(axis.SourceKey, QStringLiteral("[DxWare].") + AxisName(static_cast<TAxisID>(a)));
    EXPECT_EQ(axis.SourceDevice, QStringLiteral("[DxWare]"));
  }
  EXPECT_EQ(p.OutputAxisGroup.Axis(TAxisID::aidSlider)->SourceKey, QString());

  // Curve groups: "default" found regardless of case, "Precise" created as a 3D mouse group.
  ASSERT_EQ(p.CurveGroups.List.Count(), 2);
  // "default" merged into the first-named Default and kept that spelling, and Precise, named only
  // by an axis, is a new group. Each group holds six curves whether or not records name them.
  const TCurveGroup& group = p.CurveGroups.List[0];
  EXPECT_EQ(group.Name, QStringLiteral("Default"));
  ASSERT_EQ(group.Curves.Count(), 6);
  EXPECT_EQ(p.CurveGroups.List[1].Name, QStringLiteral("Precise"));
  EXPECT_EQ(p.CurveGroups.List[1].Curves.Count(), 6);

  const TCurve& tx = group.Curves[0];
  EXPECT_TRUE(tx.Enabled);
  EXPECT_TRUE(tx.Invert);
  EXPECT_EQ(tx.Trim, 3);
  EXPECT_EQ(tx.DeadZone, 8);
  EXPECT_TRUE(tx.Digital);
  // Digital keys are trimmed and wrapped, so " a " becomes [a_DN].
  EXPECT_EQ(tx.Digital_Char_Neg, QStringLiteral("[a_DN]"));
  EXPECT_EQ(tx.Digital_Char_Pos, QStringLiteral("[d_DN]"));
  // Point 0 also fills 1 and 2; points 3..18 are read; 19 and 20 repeat point 18.
  const float expected[21] = {0.5f,     0.5f,     0.5f,   0.53125f, 0.5625f, 0.59375f, 0.625f,
                              0.65625f, 0.6875f,  0.71875f, 0.75f,  0.78125f, 0.8125f, 0.84375f,
                              0.875f,   0.90625f, 0.9375f, 0.96875f, 1.0f,   1.0f,     1.0f};
  // TX point 0 is 0.5 and is copied into slots 1 and 2; the next 16 values rise by 0.03125 to 0.5
  // + 16 times 0.03125 = 1.0 in slot 18, which fills slots 19 and 20.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(tx.ControlPoints[i], expected[i]) << "point " << i;

  const TCurve& ty = group.Curves[1];
  EXPECT_EQ(ty.ControlPoints[2], 1.0f);
  EXPECT_EQ(ty.ControlPoints[3], 0.9375f);
  EXPECT_EQ(ty.ControlPoints[20], 0.0f) << "point 18 is 1 - 16 * 0.0625";
  const TCurve& rz = group.Curves[5];
  EXPECT_FALSE(rz.Digital);
  EXPECT_EQ(rz.Digital_Char_Neg, QString()) << "a blank key sets nothing";
  EXPECT_EQ(rz.Digital_Char_Pos, QString());
  EXPECT_EQ(group.Curves[2], TCurve(QStringLiteral("TZ"), {}, {}, false, true, false, 0, 0, TCurveAlignment::caCenter))
      << "a curve no record names keeps its defaults";

  // Macros, found regardless of case and created enabled, in the order first named.
  ASSERT_EQ(p.Macros.List.Count(), 3);
  // Gear, gear and GEAR are one macro that keeps its first spelling; Lights and Scripted follow in
  // the order first named.
  const TMacro& gear = p.Macros.List[0];
  EXPECT_EQ(gear.Name, QStringLiteral("Gear"));
  EXPECT_TRUE(gear.Enabled);
  ASSERT_EQ(gear.Triggers.List.Count(), 2);
  EXPECT_EQ(gear.Triggers.List[0], (TTrigger{true, "BUTTON_DOWN", "[DxWare].Fit"}));
  EXPECT_EQ(gear.Triggers.List[1], (TTrigger{true, "VOICE", "gear down"}));
  QStringList lines;
  gear.Script.GetCommandList(true, lines);
  // Joystick buttons gain the OUTPUT_ prefix and take the old third field padded to three digits,
  // so 7 gives B007. The left down-up becomes a press, a 200 ms pause and an all-buttons release,
  // and the relative move is dropped.
  EXPECT_EQ(lines, (QStringList{"OUTPUT_JOY_BUTTON_DOWN" + F1 + "B007", "PAUSE" + F1 + "100",
                                "OUTPUT_JOY_BUTTON_UP" + F1 + "B007", "MOUSE_LEFT_BUTTON_DOWN", "PAUSE" + F1 + "200",
                                "MOUSE_ALL_BUTTON_UP"}));
  const TMacro& lights = p.Macros.List[1];
  EXPECT_EQ(lights.Triggers.List[0], (TTrigger{true, "BUTTON_MULTI", "[DxWare].1"}));
  EXPECT_EQ(lights.Triggers.List[1], (TTrigger{true, "UDP", "0A" + F1 + "FF"}));
  // A curve group name in a script gains the [DxWare]. device prefix.
  EXPECT_EQ(p.Macros.List[2].Script.List[0], (TScriptItem{true, "AXIS_CURVE_GROUP" + F1 + "[DxWare].Precise"}));

  // What is imported is saved next: it must read back whole.
  TSKWProfile back(p.Name, false);
  ASSERT_TRUE(ReadProfileJson(WriteProfileJson(p), back).Ok());
  EXPECT_TRUE(back.SameContent(p));
}

TEST(LegacyImport, LinesHeaderAndUnknownRecords) {
  // LF only; the header is not read even when it looks like a record; unknown records are ignored.
  const QString text = Record("PROFILE", {"Header"}) + "\n" + Record("PROFILE", {"Real"}) + "\n\n" +
                       Record("COLOR", {"red"}) + "\n" + "no separator at all\n" +
                       Record("TRIGGER", {"M", "DXWARE_TAP", "2"});
  const auto result = ImportLegacyProfile(text, At(2001, 2, 3, 4, 5, 6, 7));
  ASSERT_TRUE(result.Ok()) << result.Error().Message.toStdString();
  // Blank lines and the line with no separator are skipped, and the first PROFILE after the header
  // names the profile; the year 01 and the milliseconds 007 show the zero padding.
  EXPECT_EQ(result.Value()->Name, QStringLiteral("Real_010203040506007"));
  ASSERT_EQ(result.Value()->Macros.List.Count(), 1);
  // A trigger type outside the conversion table is kept as written, and with no AXIS record no
  // curve group is created.
  EXPECT_EQ(result.Value()->Macros.List[0].Triggers.List[0], (TTrigger{true, "DXWARE_TAP", "2"}));
  EXPECT_EQ(result.Value()->CurveGroups.List.Count(), 0);
}

TEST(LegacyImport, TwoImportsAtDifferentTimesGetDifferentNames) {
  const QString text = File({Record("PROFILE", {"Game"})});
  const auto first = ImportLegacyProfile(text, At(2026, 1, 2, 3, 4, 5, 600));
  const auto second = ImportLegacyProfile(text, At(2026, 1, 2, 3, 4, 5, 601));
  ASSERT_TRUE(first.Ok());
  ASSERT_TRUE(second.Ok());
  // The stamp runs to milliseconds, so imports one millisecond apart get different names.
  EXPECT_EQ(first.Value()->Name, QStringLiteral("Game_260102030405600"));
  EXPECT_EQ(second.Value()->Name, QStringLiteral("Game_260102030405601"));
}

TEST(LegacyImport, ProfileNameReplacesEveryListedCharacter) {
  const QDateTime now = At(2030, 12, 31, 23, 59, 58, 9);
  EXPECT_EQ(LegacyProfileName(QStringLiteral("a\"b*c,d/e:f;g<h>i?j\\k|l"), now),
            QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_301231235958009"));
  EXPECT_EQ(LegacyProfileName(QStringLiteral("Keep [these] (too)!@#$%^&-_ .'"), now),
            QStringLiteral("Keep [these] (too)!@#$%^&-_ .'_301231235958009"));
}

TEST(LegacyImport, TriggerConversion) {
  struct TCase {
    const char* Source;
    QString Data;
    TTrigger Expected;
  };
  // Button types lose their DXWARE prefix, and their data is looked up and gains [DxWare].: a
  // known V3DK name becomes its display name, and anything else, a combination included, stays as
  // written. VOICE data is looked up without the prefix, and each "|" becomes F1. A lowercase type
  // is neither renamed nor prefixed, though its data is still looked up.
  const TCase cases[] = {
      {"DXWAREBUTTON_DOWN", "V3DK_FIT", {true, "BUTTON_DOWN", "[DxWare].Fit"}},
      {"DXWAREBUTTON_UP", "V3DK_SAVE_VIEW_2", {true, "BUTTON_UP", "[DxWare].Save View 2"}},
      {"DXWAREBUTTON_MULTI", "V3DK_PLUS", {true, "BUTTON_MULTI", "[DxWare].+"}},
      // Mapped as one text: a combination is not a table entry.
      {"DXWAREBUTTON_MULTI", "V3DK_FIT+V3DK_MENU", {true, "BUTTON_MULTI", "[DxWare].V3DK_FIT+V3DK_MENU"}},
      {"DXWAREBUTTON_DOWN", "A|B", {true, "BUTTON_DOWN", "[DxWare].A" + F1 + "B"}},
      {"VOICE", "lights on", {true, "VOICE", "lights on"}},
      {"VOICE", "V3DK_ESC", {true, "VOICE", "Esc"}},
      {"TCPIP", "1|2|Gear|Desc|0|255", {true, "TCPIP", QStringList{"1", "2", "Gear", "Desc", "0", "255"}.join(F1)}},
      {"dxwarebutton_down", "V3DK_FIT", {true, "dxwarebutton_down", "Fit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    EXPECT_EQ(ConvertLegacyTrigger(QLatin1String(c.Source), c.Data), c.Expected);
  }
}

TEST(LegacyImport, ScriptConversionsApplyOneAfterTheOther) {
  struct TCase {
    QString Command;
    QStringList Expected;
  };
  // AXIS_CURVE_GROUP matches in any case and is upper-cased, prefixed and cut to one field. A
  // missing or non-numeric button number becomes 1, and long numbers are kept whole. Each
  // MOUSE_*_BUTTON_UP becomes MOUSE_ALL_BUTTON_UP wherever it appears, a DOWN_UP becomes three
  // lines, and a line naming MOUSE_MOVE_REL yields nothing. An empty command still yields one
  // empty line.
  const TCase cases[] = {
      {"AXIS_CURVE_GROUP|Fast", {"AXIS_CURVE_GROUP" + F1 + "[DxWare].Fast"}},
      {"axis_curve_group|Fast|extra", {"AXIS_CURVE_GROUP" + F1 + "[DxWare].Fast"}},
      {"JOY_BUTTON_UP|x|12", {"OUTPUT_JOY_BUTTON_UP" + F1 + "B012"}},
      {"JOY_BUTTON_DOWN|x|abc", {"OUTPUT_JOY_BUTTON_DOWN" + F1 + "B001"}},
      {"JOY_BUTTON_DOWN", {"OUTPUT_JOY_BUTTON_DOWN" + F1 + "B001"}},
      {"JOY_BUTTON_DOWN|x|1234", {"OUTPUT_JOY_BUTTON_DOWN" + F1 + "B1234"}},
      {"MOUSE_RIGHT_BUTTON_UP", {"MOUSE_ALL_BUTTON_UP"}},
      {"MOUSE_MOVE_ABS|1|2|MOUSE_MIDDLE_BUTTON_UP|MOUSE_LEFT_BUTTON_UP",
       {QStringList{"MOUSE_MOVE_ABS", "1", "2", "MOUSE_ALL_BUTTON_UP", "MOUSE_ALL_BUTTON_UP"}.join(F1)}},
      {"MOUSE_RIGHT_BUTTON_DOWN_UP", {"MOUSE_RIGHT_BUTTON_DOWN", "PAUSE" + F1 + "200", "MOUSE_ALL_BUTTON_UP"}},
      {"mouse_middle_button_down_up", {"MOUSE_MIDDLE_BUTTON_DOWN", "PAUSE" + F1 + "200", "MOUSE_ALL_BUTTON_UP"}},
      {"MOUSE_MOVE_REL|3|4", {}},
      // Each conversion sees the result of the one before: the release is
      // rewritten, and the line is still dropped for its relative move.
      {"COMMENT|MOUSE_LEFT_BUTTON_UP then MOUSE_MOVE_REL", {}},
      {"KEYBOARD_TEXT|Hi {ENTER}|50|20", {QStringList{"KEYBOARD_TEXT", "Hi {ENTER}", "50", "20"}.join(F1)}},
      {"", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command.toStdString());
    QStringList got;
    for (const TScriptItem& item : ConvertLegacyScriptCommand(c.Command)) {
      EXPECT_TRUE(item.Enabled);
      got << item.Command;
    }
    EXPECT_EQ(got, c.Expected);
  }
}

TEST(LegacyImport, BadFilesFailWithAClearMessage) {
  const QString profile = Record("PROFILE", {"P"});
  // Dropping the last field removes the positive key at field 42.
  QStringList tooFewAxisFields = Axis("G", "TX", Points(1, 0)).split(F2);
  tooFewAxisFields.removeLast();
  struct TCase {
    const char* Name;
    QString Text;
    const char* MessagePart;
  };
  const TCase cases[] = {
      {"empty text", "", "first record is not PROFILE"},
      {"only a header", "header\r\n\r\n", "first record is not PROFILE"},
      {"no leading PROFILE", File({Record("BUTTON", {"1", "x"}), profile}), "first record is not PROFILE"},
      {"PROFILE without a name", File({"PROFILE"}), "field 0"},
      {"second PROFILE", File({profile, Record("PROFILE", {"Q"})}), "line 3: a second PROFILE"},
      {"axis the group lacks", File({profile, Axis("G", "Slider", Points(1, 0))}), "has no axis \"Slider\""},
      {"malformed trim", File({profile, Axis("G", "TX", Points(1, 0), "no", "", "", "3x")}), "field 4 (trim)"},
      {"malformed dead zone", File({profile, Axis("G", "TX", Points(1, 0), "no", "", "", "1", "")}), "field 5"},
      {"decimal comma", File({profile, Axis("G", "TX", QStringList{"0,5"} + Points(1, 0).mid(1))}), "field 23"},
      {"not a number", File({profile, Axis("G", "TX", Points(1, 0).mid(1) + QStringList{"nan"})}), "field 39"},
      {"beyond single precision", File({profile, Axis("G", "TX", QStringList{"1e39"} + Points(1, 0).mid(1))}), "field 23"},
      {"too few AXIS fields", File({profile, tooFewAxisFields.join(F2)}), "no field 42"},
      {"BUTTON field 0 not an integer", File({profile, Record("BUTTON", {"one", "Fire"})}), "line 3: BUTTON record, field 0"},
      {"BUTTON without fields", File({profile, "BUTTON"}), "no field 0"},
      {"TRIGGER without data", File({profile, Record("TRIGGER", {"M", "VOICE"})}), "no field 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto result = ImportLegacyProfile(c.Text, At(2026, 1, 1, 0, 0, 0, 0));
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().Code, TErrorCode::ecFormat);
    EXPECT_TRUE(result.Error().Message.contains(QLatin1String(c.MessagePart))) << result.Error().Message.toStdString();
  }
}

TEST(LegacyImport, NumbersThatAreAccepted) {
  // Signs, blanks around a number and exponents are numbers too.
  QStringList points = Points(0, 0);
  // Point 0 takes a plus sign, point 3 surrounding blanks and an exponent, and point 18 a trailing
  // dot; BUTTON takes a padded negative integer, and trim and dead zone take signs.
  points[0] = QStringLiteral("+0.25");
  points[1] = QStringLiteral(" -1.5e-1 ");
  points[16] = QStringLiteral("2.");
  const auto result = ImportLegacyProfile(
      File({Record("PROFILE", {"P"}), Record("BUTTON", {" -4 ", ""}), Axis("G", "RX", points, "no", "", "", "+7", "-2")}),
      At(2026, 1, 1, 0, 0, 0, 0));
  ASSERT_TRUE(result.Ok()) << result.Error().Message.toStdString();
  // RX is the fourth curve of its group.
  const TCurve& rx = result.Value()->CurveGroups.List[0].Curves[3];
  EXPECT_EQ(rx.Trim, 7);
  EXPECT_EQ(rx.DeadZone, -2);
  EXPECT_EQ(rx.ControlPoints[0], 0.25f);
  EXPECT_EQ(rx.ControlPoints[3], -0.15f);
  EXPECT_EQ(rx.ControlPoints[18], 2.0f);
  EXPECT_EQ(rx.ControlPoints[20], 2.0f);
}

}  // namespace
