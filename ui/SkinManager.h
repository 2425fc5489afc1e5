#pragma once

#include "ui/Skin.h"

#include <QObject>

#include <vector>

struct bwkTSettings;

// The skins on offer and the one the whole application wears, shifted.
class TSkinManager final : public QObject {
  Q_OBJECT
public:
  explicit TSkinManager(QObject* AParent = nullptr);

  // Reads the skins of AFolders (later folders win on equal names); returns
  // a "**" log line for every file left out.
  QStringList Load(const QStringList& AFolders);
  QStringList Names() const;
  bool Has(const QString& AName) const;
  const TSkin& Current() const { return FCurrent; }
  const TThemeShift& Shift() const { return FShift; }

  // Dresses every window, dialog, menu and tooltip in the skin named AName
  // (the default one when there is none of that name) shifted by AShift.
  void Apply(const QString& AName, const TThemeShift& AShift);

  // At start-up: the skin the settings name and their shift, or, when no skin
  // has that name, the default one unshifted, written back to ASettings.
  void ApplySettings(bwkTSettings& ASettings);

signals:
  void Applied();

private:
  std::vector<TSkin> FSkins;
  TSkin FCurrent;
  TThemeShift FShift;
  QString FAppliedSheet;
  bool FEverApplied = false;
};

// Where skins are looked for: "Themes" of the data folder, then the user's
// own in $XDG_DATA_HOME/stickweave/Themes.
QStringList SkinFolders(const QString& ADataPath);

// Makes the application's style the skinned one (once, before any window).
void UseSkinStyle();
