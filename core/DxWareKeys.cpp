/*
 * Translates 3D mouse key codes to identifiers and identifiers to readable names through two
 * tables, each built once on first use and afterwards only read. Codes 0 to 192 index an array
 * whose order is the code order, and UserCode is handled on its own. Readable names come from a
 * hash keyed by identifier, and anything not found there passes through unchanged.
 */
#include "core/DxWareKeys.h"

#include <QHash>

#include <array>

namespace {

// The array holds codes 0..192; any code above it, except UserCode, has no identifier.
constexpr int HighestListedCode = 192;
constexpr int UserCode = 65536;

// Codes 0 to 192 in order.
std::array<QString, HighestListedCode + 1> BuildIdentifiers() {
  std::array<QString, HighestListedCode + 1> ids;
  const char* const first[] = {"V3DK_INVALID", "V3DK_MENU",  "V3DK_FIT",    "V3DK_TOP",     "V3DK_LEFT",
                               "V3DK_RIGHT",   "V3DK_FRONT", "V3DK_BOTTOM", "V3DK_BACK",    "V3DK_ROLL_CW",
                               "V3DK_ROLL_CCW", "V3DK_ISO1", "V3DK_ISO2"};
  // code advances once per entry, so each run below must keep its exact length: adding a name
  // shifts every later code, and the last run must end at 192 to fill the array without
  // overrunning it.
  int code = 0;
  for (const char* id : first) ids[code++] = QLatin1String(id);
  for (int n = 1; n <= 10; ++n) ids[code++] = QStringLiteral("V3DK_%1").arg(n);  // 13..22
  const char* const middle[] = {"V3DK_ESC",     "V3DK_ALT",     "V3DK_SHIFT",   "V3DK_CTRL",     "V3DK_ROTATE",
                                "V3DK_PANZOOM", "V3DK_DOMINANT", "V3DK_PLUS",   "V3DK_MINUS",    "V3DK_SPIN_CW",
                                "V3DK_SPIN_CCW", "V3DK_TILT_CW", "V3DK_TILT_CCW", "V3DK_ENTER",  "V3DK_DELETE"};
  for (const char* id : middle) ids[code++] = QLatin1String(id);  // 23..37
  for (int n = 0; n <= 2; ++n) ids[code++] = QStringLiteral("V3DK_RESERVED%1").arg(n);  // 38..40
  for (int n = 1; n <= 36; ++n) ids[code++] = QStringLiteral("V3DK_F%1").arg(n);        // 41..76
  // The numbered keys resume here: 77 is "V3DK_11" and 102 is "V3DK_36", after V3DK_1..10 at
  // 13..22.
  for (int n = 11; n <= 36; ++n) ids[code++] = QStringLiteral("V3DK_%1").arg(n);        // 77..102
  for (int n = 1; n <= 36; ++n) ids[code++] = QStringLiteral("V3DK_VIEW_%1").arg(n);    // 103..138
  for (int n = 1; n <= 36; ++n) ids[code++] = QStringLiteral("V3DK_SAVE_VIEW_%1").arg(n);  // 139..174
  ids[code++] = QStringLiteral("V3DK_TAB");    // 175
  ids[code++] = QStringLiteral("V3DK_SPACE");  // 176
  for (int n = 1; n <= 16; ++n) ids[code++] = QStringLiteral("V3DK_MENU_%1").arg(n);  // 177..192
  return ids;
}

QHash<QString, QString> BuildReadableNames() {
  QHash<QString, QString> names;
  // Each numbered family gets names for 1..36: "V3DK_SAVE_VIEW_7" gives "Save View 7", and
  // "V3DK_MENU_3" gives "MENU 3".
  for (int n = 1; n <= 36; ++n) {
    const QString number = QString::number(n);
    names.insert(QStringLiteral("V3DK_") + number, number);
    names.insert(QStringLiteral("V3DK_F") + number, QStringLiteral("F") + number);
    names.insert(QStringLiteral("V3DK_VIEW_") + number, QStringLiteral("V") + number);
    names.insert(QStringLiteral("V3DK_SAVE_VIEW_") + number, QStringLiteral("Save View ") + number);
    names.insert(QStringLiteral("V3DK_MENU_") + number, QStringLiteral("MENU ") + number);
  }
  for (int n = 0; n <= 2; ++n)
    names.insert(QStringLiteral("V3DK_RESERVED%1").arg(n), QStringLiteral("Reserved %1").arg(n));
  const std::pair<const char*, const char*> fixed[] = {
      {"V3DK_INVALID", "Invalid"},   {"V3DK_MENU", "Menu"},          {"V3DK_FIT", "Fit"},
      {"V3DK_TOP", "Top"},           {"V3DK_LEFT", "Left"},          {"V3DK_RIGHT", "Right"},
      {"V3DK_FRONT", "Front"},       {"V3DK_BOTTOM", "Bottom"},      {"V3DK_BACK", "Back"},
      {"V3DK_ROLL_CW", "Roll CW"},   {"V3DK_ROLL_CCW", "Roll CCW"},  {"V3DK_ISO1", "ISO1"},
      {"V3DK_ISO2", "ISO2"},         {"V3DK_ESC", "Esc"},            {"V3DK_ALT", "Alt"},
      {"V3DK_SHIFT", "Shift"},       {"V3DK_CTRL", "Ctrl"},          {"V3DK_ENTER", "Enter"},
      {"V3DK_DELETE", "Delete"},     {"V3DK_TAB", "Tab"},            {"V3DK_SPACE", "Space"},
      {"V3DK_ROTATE", "Rotate"},     {"V3DK_PANZOOM", "PanZoom"},    {"V3DK_DOMINANT", "Dominant"},
      {"V3DK_PLUS", "+"},            {"V3DK_MINUS", "-"},            {"V3DK_SPIN_CW", "Spin CW"},
      {"V3DK_SPIN_CCW", "Spin CCW"}, {"V3DK_TILT_CW", "Tilt CW"},    {"V3DK_TILT_CCW", "Tilt CCW"},
      {"V3DK_USER", "User"}};
  // The fixed names are inserted after the numbered ones; no key repeats between them, so the
  // order of insertion does not change any result.
  for (const auto& [id, name] : fixed) names.insert(QLatin1String(id), QLatin1String(name));
  return names;
}

}  // namespace

QString DxWareKeyIdentifier(int ACode) {
  // A function-local static is initialized once, and C++ makes that first initialization
  // thread-safe.
  static const auto Identifiers = BuildIdentifiers();
  if (ACode >= 0 && ACode <= HighestListedCode) return Identifiers[static_cast<size_t>(ACode)];
  if (ACode == UserCode) return QStringLiteral("V3DK_USER");
  return QString();
}

QString DxWareReadableName(const QString& AIdentifier) {
  static const QHash<QString, QString> Names = BuildReadableNames();
  const auto found = Names.constFind(AIdentifier);
  // An unknown identifier, including an empty one, comes back as given.
  return found == Names.constEnd() ? AIdentifier : *found;
}
