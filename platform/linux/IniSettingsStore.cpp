#include "platform/linux/IniSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TIniSettingsStore::TIniSettingsStore(QString AFolder) : FFolder(std::move(AFolder)) {}
TIniSettingsStore::~TIniSettingsStore() = default;

QString TIniSettingsStore::FileFor(const QString& AFolder, const QString& AKey) {
  // "\Software\Stickweave 5.5.0.1" -> "Stickweave 5.5.0.1.conf"
  QString name = AKey.section(QLatin1Char('\\'), -1);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return AFolder + QLatin1Char('/') + name + QStringLiteral(".conf");
}

bool TIniSettingsStore::Open(const QString& AKey) {
  FProblem.clear();
  FSettings.reset();
  if (!QDir().mkpath(FFolder)) {
    FProblem = QStringLiteral("mkdir(%1): cannot create the settings folder").arg(FFolder);
    return false;
  }
  const QString path = FileFor(FFolder, AKey);
  const QFileInfo info(path);
  if (info.exists() && (!info.isFile() || !info.isReadable())) {
    FProblem = QStringLiteral("open(%1): not a readable file").arg(path);
    return false;
  }
  FSettings = std::make_unique<QSettings>(path, QSettings::IniFormat);
  if (FSettings->status() == QSettings::FormatError) {
    FSettings.reset();
    const QString aside = path + QStringLiteral(".bad");
    QFile::remove(aside);
    if (!QFile::rename(path, aside)) {
      FProblem = QStringLiteral("read(%1): the file is corrupt and could not be set aside").arg(path);
      return false;
    }
    FProblem = QStringLiteral("read(%1): the file is corrupt; it was kept as %2").arg(path, aside);
    FSettings = std::make_unique<QSettings>(path, QSettings::IniFormat);
  } else if (FSettings->status() != QSettings::NoError) {
    FProblem = QStringLiteral("read(%1): access error").arg(path);
  }
  return true;
}

std::optional<bool> TIniSettingsStore::ReadBool(const QString& AName) const {
  const std::optional<int> value = ReadInteger(AName);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<int> TIniSettingsStore::ReadInteger(const QString& AName) const {
  if (!FSettings || !FSettings->contains(AName)) return std::nullopt;
  const QVariant value = FSettings->value(AName);
  if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Int) return std::nullopt;
  bool ok = false;
  const int result = value.toString().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return result;
}

std::optional<QString> TIniSettingsStore::ReadString(const QString& AName) const {
  if (!FSettings || !FSettings->contains(AName)) return std::nullopt;
  const QVariant value = FSettings->value(AName);
  if (value.typeId() == QMetaType::QStringList) {
    // The INI reader splits an unquoted value at commas; join it back.
    return value.toStringList().join(QStringLiteral(", "));
  }
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

void TIniSettingsStore::WriteBool(const QString& AName, bool AValue) { WriteInteger(AName, AValue ? 1 : 0); }

void TIniSettingsStore::WriteInteger(const QString& AName, int AValue) {
  if (FSettings) FSettings->setValue(AName, AValue);
}

void TIniSettingsStore::WriteString(const QString& AName, const QString& AValue) {
  if (FSettings) FSettings->setValue(AName, AValue);
}

bool TIniSettingsStore::Flush() {
  if (!FSettings) return false;
  FSettings->sync();
  if (FSettings->status() != QSettings::NoError) {
    FProblem = QStringLiteral("write(%1): cannot write the settings file").arg(FSettings->fileName());
    return false;
  }
  return true;
}
