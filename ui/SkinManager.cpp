/*
 * Holds the skins on offer and the one the whole application wears. Load replaces the list, and
 * Apply looks a skin up by name, falling back to the built-in one. Apply then clamps the shift,
 * hands the shifted palette to the application and to tooltips, and sets the style sheet only when
 * its text differs from the last one set. ApplySettings corrects the settings before it calls
 * Apply. Two free functions list the folders searched and install the skinned style.
 */
#include "ui/SkinManager.h"

#include "core/Settings.h"
#include "ui/SkinStyle.h"

#include <QApplication>
#include <QDir>
#include <QToolTip>

#include <algorithm>

// FCurrent starts as a copy of the built-in skin, so Current() has a skin to return before the
// first Apply.
TSkinManager::TSkinManager(QObject* AParent) : QObject(AParent), FCurrent(BuiltInSkin()) {}

QStringList TSkinManager::Load(const QStringList& AFolders) {
  QStringList problems;
  FSkins = LoadSkins(AFolders, problems);
  return problems;
}

QStringList TSkinManager::Names() const {
  QStringList names;
  for (const TSkin& skin : FSkins) names << skin.Name;
  return names;
}

bool TSkinManager::Has(const QString& AName) const {
  return std::any_of(FSkins.begin(), FSkins.end(), [&](const TSkin& ASkin) { return ASkin.Name == AName; });
}

void TSkinManager::Apply(const QString& AName, const TThemeShift& AShift) {
  const auto found = std::find_if(FSkins.begin(), FSkins.end(), [&](const TSkin& ASkin) { return ASkin.Name == AName; });
  // FCurrent is a copy, so it stays valid when a later Load replaces FSkins.
  FCurrent = found != FSkins.end() ? *found : BuiltInSkin();
  FShift = TThemeShift::Clamped(AShift.Hue, AShift.Saturation, AShift.Brightness);
  // The palette reaches every widget in one pass; the style sheet, which
  // re-polishes every widget, only when its text changes.
  const QPalette palette = ShiftedPalette(FCurrent, FShift);
  QApplication::setPalette(palette);
  QToolTip::setPalette(palette);  // tooltips keep a palette of their own
  // The sheet takes its colours from the palette just computed, so the roles it names match what
  // the widgets are painted with.
  const QString sheet = ShiftedStyleSheet(FCurrent, palette);
  // FAppliedSheet starts empty, so without FEverApplied an empty sheet on the first call would
  // never be set.
  if (!FEverApplied || sheet != FAppliedSheet) qApp->setStyleSheet(sheet);
  FAppliedSheet = sheet;
  FEverApplied = true;
  emit Applied();
}

void TSkinManager::ApplySettings(bwkTSettings& ASettings) {
  // An unknown name also zeroes the shift, so the default skin is not shown with a shift chosen
  // for another skin.
  if (!Has(ASettings.Theme)) {
    ASettings.Theme = QLatin1String(DefaultSkinName);
    ASettings.ThemeHue = ASettings.ThemeSaturation = ASettings.ThemeBrightness = 0;
  }
  // The clamped values are written back, so the settings keep only the values actually applied.
  const TThemeShift shift = TThemeShift::Clamped(ASettings.ThemeHue, ASettings.ThemeSaturation, ASettings.ThemeBrightness);
  ASettings.ThemeHue = shift.Hue;
  ASettings.ThemeSaturation = shift.Saturation;
  ASettings.ThemeBrightness = shift.Brightness;
  Apply(ASettings.Theme, shift);
}

QStringList SkinFolders(const QString& ADataPath) {
  QStringList folders;
  if (!ADataPath.isEmpty()) folders << ADataPath + QStringLiteral("Themes");
  // The user's data folder as the XDG rules have it.
  QString userData = qEnvironmentVariable("XDG_DATA_HOME");
  // Under the XDG rules, a relative or unset XDG_DATA_HOME counts as unset.
  if (!QDir::isAbsolutePath(userData)) userData = QDir::homePath() + QStringLiteral("/.local/share");
  folders << userData + QStringLiteral("/stickweave/Themes");
  return folders;
}

void UseSkinStyle() {
  // The type check makes a second call a no-op, so the installed style is not replaced.
  if (qobject_cast<TSkinStyle*>(QApplication::style()) == nullptr) QApplication::setStyle(new TSkinStyle);
}
