#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

#include <memory>

// Settings in an INI file, one per build: AFolder + "/Stickweave <build>.conf"
// for the key "\Software\Stickweave <build>". Booleans are stored as 0 or 1.
// A file that cannot be parsed is set aside (renamed with ".bad") so that the
// next save does not destroy what the user had, and reading starts empty.
class TIniSettingsStore final : public ISettingsStore {
public:
  explicit TIniSettingsStore(QString AFolder);
  ~TIniSettingsStore() override;

  bool Open(const QString& AKey) override;
  QString Problem() const override { return FProblem; }
  std::optional<bool> ReadBool(const QString& AName) const override;
  std::optional<int> ReadInteger(const QString& AName) const override;
  std::optional<QString> ReadString(const QString& AName) const override;
  void WriteBool(const QString& AName, bool AValue) override;
  void WriteInteger(const QString& AName, int AValue) override;
  void WriteString(const QString& AName, const QString& AValue) override;
  bool Flush() override;

  // The file of AKey below AFolder.
  static QString FileFor(const QString& AFolder, const QString& AKey);

private:
  QString FFolder;
  QString FProblem;
  std::unique_ptr<QSettings> FSettings;
};
