/*
 * Reads skin files as line-based text. A file holds "Role = colour" lines, an optional Name, keys
 * prefixed "Disabled.", and an optional [StyleSheet] section whose "{Role}" placeholders are
 * filled in later. ParseSkin builds a QPalette from the Button and Window colours, then sets each
 * role it was given. LoadSkins scans folders and leaves out bad files with a message. A later file
 * with the same name replaces an earlier one, and the built-in skin is added when no skin carries
 * DefaultSkinName. ShiftedPalette applies a theme shift, and ShiftedStyleSheet fills the
 * placeholders from that shifted palette.
 */
#include "ui/Skin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

// 1 MiB; larger files are left out before they are read.
constexpr qint64 MaxSkinFileSize = 1024 * 1024;

// Names must match QPalette::ColorRole keys exactly, such as "Highlight". Values outside 0 to
// NColorRoles - 1 are refused.
std::optional<QPalette::ColorRole> RoleNamed(const QString& AName) {
  static const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  bool ok = false;
  const int value = roles.keyToValue(AName.toLatin1().constData(), &ok);
  if (!ok || value < 0 || value >= QPalette::NColorRoles) return std::nullopt;
  return static_cast<QPalette::ColorRole>(value);
}

QString CssColor(const QColor& AColor) {
  // An opaque colour becomes "#rrggbb"; any other colour becomes rgba with the alpha given as 0 to
  // 255.
  if (AColor.alpha() == 255) return AColor.name(QColor::HexRgb);
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(AColor.red()).arg(AColor.green()).arg(AColor.blue()).arg(AColor.alpha());
}

// "{Role}" or "{Disabled.Role}" in a style sheet.
const QRegularExpression& Placeholder() {
  // Capture 1 is the optional "Disabled." prefix and capture 2 is the role name.
  static const QRegularExpression pattern(QStringLiteral("\\{(Disabled\\.)?([A-Za-z]+)\\}"));
  return pattern;
}

double Luminance(const QColor& AColor) {
  const auto channel = [](double AValue) {
    // Turns a 0 to 1 channel value into linear light; 0.5, for example, gives about 0.214.
    return AValue <= 0.04045 ? AValue / 12.92 : std::pow((AValue + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = AColor.toRgb();
  // A weighted sum from 0 for black to 1 for white.
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

TSkinParse ParseSkin(const QString& AText, const QString& AFallbackName) {
  // All eight roles must be given as enabled-state colours; "Disabled." entries do not count.
  static const QList<QPalette::ColorRole> required{QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                                   QPalette::Button, QPalette::ButtonText, QPalette::Highlight,
                                                   QPalette::HighlightedText};
  struct TEntry {
    QPalette::ColorRole Role;
    bool Disabled;
    QColor Color;
  };
  std::vector<TEntry> entries;
  QString name = AFallbackName;
  QString styleSheet;
  const QStringList lines = AText.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    // Line numbers in error texts count from 1.
    const QString where = QStringLiteral("line %1: ").arg(i + 1);
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.compare(QLatin1String("[StyleSheet]"), Qt::CaseInsensitive) == 0) {
      // Everything after the header is the style sheet, blank and "#" lines included, and parsing
      // stops here.
      styleSheet = lines.mid(i + 1).join(QLatin1Char('\n')).trimmed();
      break;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Refuses both a line with no "=" (-1) and a line that starts with "=" (0).
    if (equals <= 0) return {std::nullopt, where + QStringLiteral("expected \"Role = colour\"")};
    QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    if (key == QLatin1String("Name")) {
      if (value.isEmpty()) return {std::nullopt, where + QStringLiteral("the name is empty")};
      name = value;
      continue;
    }
    const bool disabled = key.startsWith(QLatin1String("Disabled."));
    // 9 is the length of "Disabled.", so "Disabled.Text" becomes "Text".
    if (disabled) key = key.mid(9);
    const std::optional<QPalette::ColorRole> role = RoleNamed(key);
    if (!role) return {std::nullopt, where + QStringLiteral("unknown colour role \"%1\"").arg(key)};
    const QColor color = QColor::fromString(value);
    if (!color.isValid()) return {std::nullopt, where + QStringLiteral("\"%1\" is no colour").arg(value)};
    entries.push_back({*role, disabled, color});
  }
  // Finds the first enabled-state entry for a role, or end() when there is none.
  const auto given = [&](QPalette::ColorRole ARole) {
    return std::find_if(entries.begin(), entries.end(), [&](const TEntry& AEntry) {
      return AEntry.Role == ARole && !AEntry.Disabled;
    });
  };
  for (QPalette::ColorRole role : required)
    if (given(role) == entries.end())
      return {std::nullopt, QStringLiteral("no colour for %1").arg(QLatin1String(QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role)))};

  // The 3D shades and the disabled states follow from Button and Window unless given.
  TSkin skin;
  skin.Name = name;
  // Both lookups succeed here because Button and Window are in the required list checked above.
  // The two-colour constructor derives the remaining roles from them.
  skin.Palette = QPalette(given(QPalette::Button)->Color, given(QPalette::Window)->Color);
  for (const TEntry& entry : entries)
    if (!entry.Disabled) skin.Palette.setColor(QPalette::All, entry.Role, entry.Color);
  for (const TEntry& entry : entries)
    if (entry.Disabled) skin.Palette.setColor(QPalette::Disabled, entry.Role, entry.Color);

  // Unknown placeholder roles are refused here, so ShiftedStyleSheet can dereference RoleNamed
  // without a check.
  QRegularExpressionMatchIterator it = Placeholder().globalMatch(styleSheet);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    if (!RoleNamed(match.captured(2)))
      return {std::nullopt, QStringLiteral("the style sheet names the unknown colour role \"%1\"").arg(match.captured(2))};
  }
  skin.StyleSheet = styleSheet;
  return {std::move(skin), {}};
}

const TSkin& BuiltInSkin() {
  static const TSkin skin = [] {
    QFile file(QStringLiteral(":/skins/Material Dark.skin"));
    file.open(QIODevice::ReadOnly);
    // DefaultSkinName is the fallback name when the resource gives no Name line.
    TSkinParse parsed = ParseSkin(QString::fromUtf8(file.readAll()), QLatin1String(DefaultSkinName));
    Q_ASSERT(parsed.Skin);
    return parsed.Skin ? *parsed.Skin : TSkin{QLatin1String(DefaultSkinName), {}, QPalette(), {}};
  }();
  return skin;
}

std::vector<TSkin> LoadSkins(const QStringList& AFolders, QStringList& AProblems) {
  std::vector<TSkin> skins;
  const auto leftOut = [&](const QString& APath, const QString& AReason) {
    AProblems << QStringLiteral("**Skin file %1 left out: %2").arg(APath, AReason);
  };
  for (const QString& folder : AFolders) {
    // Folders are read in the given order, and each folder's files in name order.
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.skin")}, QDir::Files, QDir::Name)) {
      const QString path = info.absoluteFilePath();
      QFile file(path);
      if (info.size() > MaxSkinFileSize) {
        leftOut(path, QStringLiteral("larger than 1 MiB"));
        continue;
      }
      if (!file.open(QIODevice::ReadOnly)) {
        leftOut(path, file.errorString());
        continue;
      }
      // A strict UTF-8 decoder; any invalid byte sequence sets hasError.
      QStringDecoder decoder(QStringDecoder::Utf8);
      const QString text = decoder.decode(file.readAll());
      if (decoder.hasError()) {
        leftOut(path, QStringLiteral("not UTF-8 text"));
        continue;
      }
      // Without a Name line the skin is named after the file: "Material Dark.skin" gives "Material
      // Dark".
      TSkinParse parsed = ParseSkin(text, info.completeBaseName());
      if (!parsed.Skin) {
        leftOut(path, parsed.Error);
        continue;
      }
      parsed.Skin->File = path;
      // A later skin with the same name replaces the earlier one in its place, so the last folder
      // wins.
      const auto same = std::find_if(skins.begin(), skins.end(), [&](const TSkin& ASkin) { return ASkin.Name == parsed.Skin->Name; });
      if (same != skins.end())
        *same = std::move(*parsed.Skin);
      else
        skins.push_back(std::move(*parsed.Skin));
    }
  }
  // The built-in skin is added only when no file supplied a skin with the default name.
  if (std::none_of(skins.begin(), skins.end(), [](const TSkin& ASkin) { return ASkin.Name == QLatin1String(DefaultSkinName); }))
    skins.push_back(BuiltInSkin());
  // The final order is by locale-aware name, whatever the folder order was.
  std::sort(skins.begin(), skins.end(), [](const TSkin& A, const TSkin& B) { return A.Name.localeAwareCompare(B.Name) < 0; });
  return skins;
}

QPalette ShiftedPalette(const TSkin& ASkin, const TThemeShift& AShift) {
  QPalette palette = ASkin.Palette;
  // With no shift, an unchanged copy of the skin's palette is returned.
  if (AShift.IsNone()) return palette;
  // Every role in the Active, Inactive and Disabled groups goes through ShiftColor.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setColor(group, r, ShiftColor(palette.color(group, r), AShift));
    }
  return palette;
}

// AShifted is the palette from ShiftedPalette, so the style sheet colours follow the same shift.
QString ShiftedStyleSheet(const TSkin& ASkin, const QPalette& AShifted) {
  if (ASkin.StyleSheet.isEmpty()) return {};
  const QPalette& palette = AShifted;
  QString result;
  qsizetype from = 0;
  QRegularExpressionMatchIterator it = Placeholder().globalMatch(ASkin.StyleSheet);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    // "{Disabled.X}" reads the Disabled group, and a bare "{X}" reads the Active group.
    const QPalette::ColorGroup group = match.captured(1).isEmpty() ? QPalette::Active : QPalette::Disabled;
    // Copies the text between the previous placeholder and this one unchanged.
    result += ASkin.StyleSheet.mid(from, match.capturedStart() - from);
    result += CssColor(palette.color(group, *RoleNamed(match.captured(2))));
    from = match.capturedEnd();
  }
  // The text after the last placeholder is appended as it is.
  return result + ASkin.StyleSheet.mid(from);
}

// Symmetric in its arguments and ranges from 1 to 21: white against black gives 1.05 / 0.05 = 21.
double ContrastRatio(const QColor& A, const QColor& B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
