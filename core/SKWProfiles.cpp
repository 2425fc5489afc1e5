#include "core/SKWProfiles.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString Extension = QStringLiteral(".skwjson");
}

TSKWProfiles::TSKWProfiles(IFileSystem& AFiles) : FFiles(AFiles) {}

const QString& TSKWProfiles::NameCharacters() {
  static const QString characters =
      QStringLiteral(" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz[]()!@#$%^&-_");
  return characters;
}

bool TSKWProfiles::IsValidName(const QString& AName) {
  const QString name = AName.trimmed();
  if (name.isEmpty() || name.size() > MaxNameLength) return false;
  for (const QChar c : name)
    if (!NameCharacters().contains(c)) return false;
  return true;
}

bool TSKWProfiles::IsUsableFileName(const QString& AName) {
  return !AName.trimmed().isEmpty() && AName != QStringLiteral(".") && AName != QStringLiteral("..") &&
         !AName.contains(QLatin1Char('/')) && !AName.contains(QChar(0)) && AName.size() <= 200;
}

void TSKWProfiles::PopulateList() {
  List.clear();
  QDir folder(Path);
  folder.setNameFilters({QStringLiteral("*") + Extension});
  folder.setFilter(QDir::Files);
  folder.setSorting(QDir::Name | QDir::IgnoreCase);
  for (const QString& file : folder.entryList()) List << file.left(file.size() - Extension.size());
}

QString TSKWProfiles::FileOf(const QString& AName) const {
  QString folder = Path;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + AName + Extension;
}

bool TSKWProfiles::Exists(const QString& AName) const {
  if (QFileInfo::exists(FileOf(AName))) return true;
  const QStringList files = QDir(Path).entryList({QStringLiteral("*") + Extension}, QDir::Files);
  for (const QString& file : files)
    if (file.compare(AName + Extension, Qt::CaseInsensitive) == 0) return true;
  return false;
}

int TSKWProfiles::IndexOf(const QString& AName) const {
  for (int i = 0; i < List.size(); ++i)
    if (List[i].compare(AName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

std::unique_ptr<TSKWProfile> TSKWProfiles::NewProfile(const QString& AName, bool ADxWareAsDefault) const {
  auto profile = std::make_unique<TSKWProfile>(AName, ADxWareAsDefault);
  profile->FullPath = FileOf(AName);
  profile->Log = Log;
  return profile;
}

bool TSKWProfiles::Load(const QString& AName) {
  FCurrent.reset();
  FCurrent = NewProfile(AName, false);
  if (!FCurrent->Load()) return false;
  Report(TLogType::ltSystem, QStringLiteral("Loaded Profile: ") + AName + QLatin1Char('.'));
  return true;
}

bool TSKWProfiles::CreateNew(const QString& AName, bool ADxWareEnabled) {
  FCurrent.reset();
  FCurrent = NewProfile(AName, ADxWareEnabled);
  return SaveCurrent();
}

bool TSKWProfiles::SaveCurrent() {
  if (!FCurrent) return false;
  const TResult<bool> saved = FCurrent->Save();
  if (!saved) Report(TLogType::ltSystem, QStringLiteral("**Unable to save profile: ") + saved.Error().Message);
  return saved.Ok();
}

TResult<bool> TSKWProfiles::Rename(const QString& AOldName, const QString& ANewName) {
  const QString from = FileOf(AOldName);
  const QString to = FileOf(ANewName);
  if (QFileInfo::exists(to)) return TError{TErrorCode::ecExists, QStringLiteral("rename(%1): %2 exists").arg(from, to)};
  QFile file(from);
  if (!file.rename(to)) return TError{TErrorCode::ecIo, QStringLiteral("rename(%1, %2): %3").arg(from, to, file.errorString())};
  if (FCurrent && FCurrent->FullPath == from) {
    FCurrent->Name = ANewName;
    FCurrent->FullPath = to;
  }
  return true;
}

TResult<bool> TSKWProfiles::Delete(const QString& AName) {
  QString error;
  if (!FFiles.MoveToTrash(FileOf(AName), error)) return TError{TErrorCode::ecIo, error};
  return true;
}
