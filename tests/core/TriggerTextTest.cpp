/*
 * Tests the helpers that turn stored triggers into readable text. DxWareKeyIdentifier maps codes 0
 * to 192 and 65536 to V3DK_ identifiers, and any other code to an empty string. DxWareReadableName
 * maps an exact identifier to a display name. MakeKeysReadable substitutes those names inside
 * button chains. GetTriggerDescription builds one sentence per trigger source, and
 * TriggerSummaryExportLines turns a profile's trigger summary into one "macro,description" line
 * per trigger.
 */
#include "core/DxWareKeys.h"
#include "core/TriggerText.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The same code-1 separator that TCP/IP trigger data uses between its fields.
const QString F1(QChar(1));

TEST(DxWareKeys, IdentifiersByCode) {
  struct TCase {
    int Code;
    const char* Identifier;
  };
  // The codes jump from 192 to 65536. The empty results for -1, 193, 65535 and 65537 check both
  // edges of each range.
  const TCase cases[] = {
      {0, "V3DK_INVALID"},     {1, "V3DK_MENU"},          {2, "V3DK_FIT"},          {8, "V3DK_BACK"},
      {9, "V3DK_ROLL_CW"},     {12, "V3DK_ISO2"},         {13, "V3DK_1"},           {22, "V3DK_10"},
      {23, "V3DK_ESC"},        {26, "V3DK_CTRL"},         {30, "V3DK_PLUS"},        {35, "V3DK_TILT_CCW"},
      {36, "V3DK_ENTER"},      {37, "V3DK_DELETE"},       {38, "V3DK_RESERVED0"},   {40, "V3DK_RESERVED2"},
      {41, "V3DK_F1"},         {76, "V3DK_F36"},          {77, "V3DK_11"},          {102, "V3DK_36"},
      {103, "V3DK_VIEW_1"},    {138, "V3DK_VIEW_36"},     {139, "V3DK_SAVE_VIEW_1"}, {174, "V3DK_SAVE_VIEW_36"},
      {175, "V3DK_TAB"},       {176, "V3DK_SPACE"},       {177, "V3DK_MENU_1"},     {192, "V3DK_MENU_16"},
      {65536, "V3DK_USER"},    {-1, ""},                  {193, ""},                {65535, ""},
      {65537, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DxWareKeyIdentifier(c.Code), QLatin1String(c.Identifier)) << c.Code;

  // Every listed code has its own identifier, and every identifier a readable name.
  QSet<QString> seen;
  // Sweeping the whole dense range catches an identifier that repeats, lacks the prefix, or has no
  // readable name.
  for (int code = 0; code <= 192; ++code) {
    const QString id = DxWareKeyIdentifier(code);
    EXPECT_TRUE(id.startsWith(QLatin1String("V3DK_"))) << code;
    EXPECT_FALSE(seen.contains(id)) << code << " repeats " << id.toStdString();
    seen.insert(id);
    EXPECT_NE(DxWareReadableName(id), id) << id.toStdString();
  }
}

TEST(DxWareKeys, ReadableNames) {
  struct TCase {
    const char* Identifier;
    const char* Name;
  };
  // Numbered identifiers follow patterns: V3DK_n becomes "n" and V3DK_VIEW_n becomes "Vn".
  // V3DK_SAVE_VIEW_n becomes "Save View n" and V3DK_MENU_n becomes "MENU n". The number must lie
  // within 1..36 and have no leading zero, so V3DK_37, V3DK_0 and V3DK_01 are returned unchanged.
  const TCase cases[] = {
      {"V3DK_1", "1"},           {"V3DK_36", "36"},          {"V3DK_F7", "F7"},
      {"V3DK_VIEW_3", "V3"},     {"V3DK_SAVE_VIEW_2", "Save View 2"}, {"V3DK_MENU_1", "MENU 1"},
      {"V3DK_MENU_36", "MENU 36"}, {"V3DK_RESERVED1", "Reserved 1"}, {"V3DK_INVALID", "Invalid"},
      {"V3DK_MENU", "Menu"},     {"V3DK_FIT", "Fit"},        {"V3DK_BOTTOM", "Bottom"},
      {"V3DK_ROLL_CCW", "Roll CCW"}, {"V3DK_ISO1", "ISO1"},  {"V3DK_ESC", "Esc"},
      {"V3DK_DELETE", "Delete"}, {"V3DK_SPACE", "Space"},    {"V3DK_PANZOOM", "PanZoom"},
      {"V3DK_PLUS", "+"},        {"V3DK_MINUS", "-"},        {"V3DK_TILT_CW", "Tilt CW"},
      {"V3DK_USER", "User"},
      // Anything else is returned as it is; the comparison is exact.
      {"v3dk_fit", "v3dk_fit"},  {"V3DK_FIT ", "V3DK_FIT "}, {"V3DK_37", "V3DK_37"},
      {"V3DK_0", "V3DK_0"},      {"V3DK_01", "V3DK_01"},     {"Fit", "Fit"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DxWareReadableName(QLatin1String(c.Identifier)), QLatin1String(c.Name)) << c.Identifier;
}

TEST(TriggerText, MakeKeysReadable) {
  struct TCase {
    const char* Text;
    const char* Expected;
  };
  // Replacement is text substitution, not per token. V3DK_MENU inside V3DK_MENU_1 yields "Menu_1",
  // not "MENU 1". An identifier is searched with exact case, but once found, every match in any
  // case is replaced; a lone lowercase identifier stays as it is.
  const TCase cases[] = {
      {"[DxWare].V3DK_FIT+[Pad].B02", "[DxWare].Fit+[Pad].B02"},
      {"[DxWare].V3DK_FIT", "[DxWare].Fit"},
      {"[Pad].B01+[pad].b01", "[Pad].B01+[pad].b01"},
      // The shorter identifier is replaced inside the longer one too.
      {"[DxWare].V3DK_MENU+[DxWare].V3DK_MENU_1", "[DxWare].Menu+[DxWare].Menu_1"},
      {"[DxWare].V3DK_1+[DxWare].V3DK_10", "[DxWare].1+[DxWare].10"},
      // Found exactly, replaced regardless of case.
      {"[DxWare].V3DK_ESC+[DxWare].v3dk_esc", "[DxWare].Esc+[DxWare].Esc"},
      {"[DxWare].v3dk_esc", "[DxWare].v3dk_esc"},
      {"V3DK_TAB", "Tab"},
      {"[DxWare].V3DK_PLUS", "[DxWare].+"},
      {"[DxWare].Fit", "[DxWare].Fit"},
      {"+[DxWare].V3DK_TOP+", "+[DxWare].Top+"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeKeysReadable(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Expected)) << c.Text;
}

TEST(TriggerText, Descriptions) {
  struct TCase {
    const char* Source;
    QString Data;
    QString Expected;
  };
  // Source names must match exactly, so "voice", "BUTTON" and "" give "--". BUTTON_MULTI uses the
  // plural wording when the readable text contains '+', which V3DK_PLUS produces after
  // replacement. DXWARE_TAP uses "time" only for "1", and %1 placeholders pass through unchanged.
  // UDP shows only the first field. TCPIP shows the title and device, with an empty title when
  // only the device field exists. DIGITAL reads a leading '-' as negative and '+' or no sign as
  // positive.
  const TCase cases[] = {
      {"VOICE", "gear down", "Say \"gear down\""},
      {"VOICE", "%1 %2", "Say \"%1 %2\""},
      {"BUTTON_DOWN", "[DxWare].V3DK_FIT", "Press the \"[DxWare].Fit\" button."},
      {"BUTTON_UP", "[Pad].B05", "Release the \"[Pad].B05\" button."},
      {"BUTTON_MULTI", "[DxWare].V3DK_MENU+[Pad].B01", "Press the buttons \"[DxWare].Menu+[Pad].B01\" simultaneously."},
      {"BUTTON_MULTI", "[Pad].B01", "Press the button \"[Pad].B01\""},
      {"BUTTON_MULTI", "[DxWare].V3DK_PLUS", "Press the buttons \"[DxWare].+\" simultaneously."},
      {"DXWARE_TAP", "1", "Tap controller puck 1 time."},
      {"DXWARE_TAP", "3", "Tap controller puck 3 times."},
      {"DXWARE_TAP", "%1", "Tap controller puck %1 times."},
      {"UDP", "01FFA3", "Receive UDP data \"01FFA3\"."},
      {"UDP", "0A" + QString(F1) + "rest", "Receive UDP data \"0A\"."},
      {"TCPIP", QStringList{"4", "1", "Gear", "Lower the gear", "0", "16777215"}.join(F1),
       "Receive TCPIP button \"Gear\" press from device 4."},
      {"TCPIP", "7", "Receive TCPIP button \"\" press from device 7."},
      {"DIGITAL", "-TZ", "Move controller axis TZ negative."},
      {"DIGITAL", "+RX", "Move controller axis RX positive."},
      {"DIGITAL", "X", "Move controller axis X positive."},
      {"voice", "gear", "--"},
      {"BUTTON", "[Pad].B01", "--"},
      {"", "", "--"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    EXPECT_EQ(GetTriggerDescription(QLatin1String(c.Source), c.Data), c.Expected);
  }
}

TEST(TriggerText, SummaryExportLines) {
  TSKWProfile p(QStringLiteral("P"), false);
  const int gear = p.AddMacro(QStringLiteral("Gear"), true);
  p.AddTrigger(gear, QStringLiteral("VOICE"), QStringLiteral("gear,down"), true);
  p.AddTrigger(gear, QStringLiteral("BUTTON_MULTI"), QStringLiteral("[DxWare].V3DK_FIT+[DxWare].V3DK_F2+[Pad].B03"), false);
  const int lights = p.AddMacro(QStringLiteral("Lights, all"), false);
  p.AddTrigger(lights, QStringLiteral("TCPIP"), QStringList{"2", "1", "On,Off", "d", "0", "0"}.join(F1), true);
  p.AddTrigger(lights, QStringLiteral("BUTTON_UP"), QStringLiteral("[DxWare].V3DK_MENU_2"), true);
  p.AddTrigger(lights, QStringLiteral("UDP"), QStringLiteral("[DxWare].V3DK_MENU_2"), true);
  p.AddTrigger(lights, QStringLiteral("DXWARE_TAP"), QStringLiteral("2"), true);
  p.AddMacro(QStringLiteral("No triggers"), true);
  p.PopulateTriggerSummary();

  // Commas in VOICE data and in a TCPIP title become " - ", while the macro name keeps its comma.
  // The UDP data keeps its raw identifier and the BUTTON_UP chain does not. The last argument of
  // AddMacro and AddTrigger filters nothing here. The macro without triggers contributes no line.
  EXPECT_EQ(TriggerSummaryExportLines(p.TriggerSummary).join(QLatin1Char('\n')).toStdString(),
            (QStringList{
                "Gear,Say \"gear - down\"",
                "Gear,Press the buttons \"[DxWare].Fit+[DxWare].F2+[Pad].B03\" simultaneously.",
                "Lights, all,Receive TCPIP button \"On - Off\" press from device 2.",
                "Lights, all,Release the \"[DxWare].MENU 2\" button.",
                "Lights, all,Receive UDP data \"[DxWare].V3DK_MENU_2\".",
                "Lights, all,Tap controller puck 2 times.",
            })
                .join(QLatin1Char('\n'))
                .toStdString());
  // An empty summary yields no lines, not a single empty line.
  EXPECT_TRUE(TriggerSummaryExportLines(TKeyedList<TTriggerSummaryItem>()).isEmpty());
}

}  // namespace
