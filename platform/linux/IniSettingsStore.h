#pragma once

#include "platform/SettingsStore.h"

#include <QMap>
#include <QVariant>

// Settings in an INI file, one per build: AFolder + "/Stickweave <build>.conf"
// for the key "\Software\Stickweave <build>". Booleans are stored as 0 or 1.
// Qt's reader parses the file; the file is written here, through a new file
// renamed over the old one once every byte is on disk. A file that cannot be
// parsed, or is too large to be a settings file, is set aside (renamed to
// ".bad-" + time stamp) so the next save cannot destroy what the user had,
// and reading starts empty; a file that cannot be read at all is left alone
// and nothing is written over it.
class TIniSettingsStore final : public ISettingsStore {
public:
  explicit TIniSettingsStore(QString AFolder);
  ~TIniSettingsStore() override;

  // A settings file larger than this is not one this program wrote.
  static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

  bool Open(const QString& AKey) override;
  QString Problem() const override { return FProblem; }
  bool IsNew() const override { return FIsNew; }
  std::optional<bool> ReadBool(const QString& AName) const override;
  std::optional<int> ReadInteger(const QString& AName) const override;
  std::optional<QString> ReadString(const QString& AName) const override;
  void WriteBool(const QString& AName, bool AValue) override;
  void WriteInteger(const QString& AName, int AValue) override;
  void WriteString(const QString& AName, const QString& AValue) override;
  bool Flush() override;

  // The file of AKey below AFolder.
  static QString FileFor(const QString& AFolder, const QString& AKey);
  // The whole file for AValues, as Qt's INI reader reads it back.
  static QByteArray IniText(const QMap<QString, QVariant>& AValues);

private:
  bool SetAside(const QString& APath, const QString& AReason);

  QString FFolder;
  QString FProblem;
  QString FPath;  // empty while nothing is open
  bool FIsNew = false;
  QMap<QString, QVariant> FValues;
};
