/*
 * Manages a folder of ".skwjson" profile files and the one profile that is currently open.
 * PopulateList builds the name list, and FileOf maps a name to its file, preferring an existing
 * file whose extension differs only in letter case. Load and CreateNew replace the current
 * profile, raise the generation count, and clear the read-only flag and any pending unread report.
 * When a file exists but fails to load, KeepUnreadFile either renames it aside and saves again, or
 * marks the profile read-only so that SaveCurrent refuses to write. Rename moves the current
 * profile's name and path along with its file.
 */
#include "core/SKWProfiles.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {
const QString Extension = QStringLiteral(".skwjson");
}

TSKWProfiles::TSKWProfiles(IFileSystem& AFiles, const IClock& AClock) : FFiles(AFiles), FClock(AClock) {}

// A function-local static, so it is built once on first use. The space is allowed so names can
// hold inner spaces; IsValidName trims the outer ones before checking.
const QString& TSKWProfiles::NameCharacters() {
  static const QString characters =
      QStringLiteral(" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz[]()!@#$%^&-_");
  return characters;
}

bool TSKWProfiles::IsValidName(const QString& AName) {
  const QString name = AName.trimmed();
  // The length is measured after trimming, so "  abc  " counts as 3 against the limit of 64.
  if (name.isEmpty() || name.size() > MaxNameLength) return false;
  for (const QChar c : name)
    if (!NameCharacters().contains(c)) return false;
  return true;
}

bool TSKWProfiles::IsUsableFileName(const QString& AName) {
  // Unlike IsValidName, only the blank test trims: " a " passes and keeps its spaces in the file
  // name.
  return !AName.trimmed().isEmpty() && AName != QStringLiteral(".") && AName != QStringLiteral("..") &&
         !AName.contains(QLatin1Char('/')) && !AName.contains(QChar(0)) && AName.size() <= 200;
}

void TSKWProfiles::PopulateList() {
  List.clear();
  QDir folder(Path);
  // QDir::CaseSensitive is not set, so this filter matches the extension in any letter case.
  folder.setNameFilters({QStringLiteral("*") + Extension});
  folder.setFilter(QDir::Files);
  folder.setSorting(QDir::Name | QDir::IgnoreCase);
  for (const QString& file : folder.entryList()) {
    // "A.skwjson" and "A.SKWJSON" are one profile (FileOf picks the file).
    const QString name = file.left(file.size() - Extension.size());
    // The duplicate test is case-sensitive: "A.skwjson" and "A.SKWJSON" give one "A", but
    // "a.skwjson" and "A.skwjson" give both "a" and "A".
    if (!List.contains(name)) List << name;
  }
}

QString TSKWProfiles::FileOf(const QString& AName) const {
  QString folder = Path;
  // Path is meant to end with "/", but one is added when it does not, so "/p" and "/p/" give the
  // same file.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString file = folder + AName + Extension;
  if (QFileInfo::exists(file)) return file;
  // A file whose extension differs only in letter case is this profile's
  // file: saving it anywhere else would leave a twin that hides it.
  for (const QString& existing : QDir(folder).entryList({QStringLiteral("*") + Extension}, QDir::Files))
    if (existing.size() == AName.size() + Extension.size() && existing.startsWith(AName)) return folder + existing;
  // When no file exists, this is the exact spelling, which is the path a first save creates.
  return file;
}

bool TSKWProfiles::Exists(const QString& AName) const {
  if (QFileInfo::exists(FileOf(AName))) return true;
  const QStringList files = QDir(Path).entryList({QStringLiteral("*") + Extension}, QDir::Files);
  // FileOf only tolerates a different case in the extension; this whole-name comparison also finds
  // "race" when only "Race.skwjson" exists.
  for (const QString& file : files)
    if (file.compare(AName + Extension, Qt::CaseInsensitive) == 0) return true;
  return false;
}

int TSKWProfiles::IndexOf(const QString& AName) const {
  // The exact name first: "a" and "A" may both be files here.
  const int exact = List.indexOf(AName);
  if (exact >= 0) return exact;
  // The exact pass above wins, so "a" finds "a" even when "A" comes earlier in List.
  for (int i = 0; i < List.size(); ++i)
    if (List[i].compare(AName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

std::unique_ptr<TSKWProfile> TSKWProfiles::NewProfile(const QString& AName, bool ADxWareAsDefault) const {
  auto profile = std::make_unique<TSKWProfile>(AName, ADxWareAsDefault);
  // The path is resolved now, so the profile loads from and saves to any existing file with a
  // different extension case.
  profile->FullPath = FileOf(AName);
  profile->Log = Log;
  return profile;
}

bool TSKWProfiles::Load(const QString& AName) {
  // The old profile is freed and the read-only and unread state is cleared before reading, so
  // nothing from the previous profile survives a failed load.
  FCurrent.reset();
  FCurrentReadOnly = false;
  FUnread.reset();
  FCurrent = NewProfile(AName, false);
  // Raised even when reading fails, because the new profile stays current in either case.
  ++FGeneration;
  const TResult<bool> read = FCurrent->Load();
  if (!read) {
    // No file: nothing to keep; the profile is written anew at its first save.
    if (read.Error().Code != TErrorCode::ecNotFound) KeepUnreadFile(read.Error().Message);
    return false;
  }
  Report(TLogType::ltSystem, QStringLiteral("Loaded Profile: ") + AName + QLatin1Char('.'));
  return true;
}

// Precondition: FCurrent is set, as Load has just made it.
void TSKWProfiles::KeepUnreadFile(const QString& AError) {
  TUnreadProfile unread{FCurrent->Name, AError, QString()};
  const QString file = FCurrent->FullPath;
  const QString aside = SetAsideName(file, FClock.NowLocal());
  QString problem;
  // Renamed under a name derived from the file and the current local time, so the original bytes
  // survive under the new name.
  if (FFiles.RenameFile(file, aside, problem)) {
    unread.KeptAs = aside;
    Report(TLogType::ltSystem, QStringLiteral("**The profile file %1 was kept as %2; profile %3 holds what could be read from it.")
                                   .arg(file, aside, unread.Name));
    // FCurrentReadOnly is still false here, so this save goes through and writes the readable part
    // back under the profile's own name.
    SaveCurrent();  // a whole file under the profile's name again
  } else {
    // Setting this makes every later SaveCurrent refuse, so the unreadable file is never written
    // over.
    FCurrentReadOnly = true;
    Report(TLogType::ltSystem, QStringLiteral("**The profile file %1 is left unchanged (%2); changes to profile %3 will not be saved.")
                                   .arg(file, problem, unread.Name));
  }
  // Set after both branches, so TakeUnread reports the outcome exactly once.
  FUnread = unread;
}

// Returns the pending report and clears it, so a second call gets nullopt.
std::optional<TUnreadProfile> TSKWProfiles::TakeUnread() { return std::exchange(FUnread, std::nullopt); }

bool TSKWProfiles::CreateNew(const QString& AName, bool ADxWareEnabled) {
  FCurrent.reset();
  FCurrentReadOnly = false;
  FUnread.reset();
  FCurrent = NewProfile(AName, ADxWareEnabled);
  ++FGeneration;
  return SaveCurrent();
}

bool TSKWProfiles::SaveCurrent() {
  // With no current profile it returns false and logs nothing.
  if (!FCurrent) return false;
  if (FCurrentReadOnly) {
    Report(TLogType::ltSystem, QStringLiteral("**Profile %1 is not saved: its file %2 could not be read whole and is kept unchanged.")
                                   .arg(FCurrent->Name, FCurrent->FullPath));
    return false;
  }
  const TResult<bool> saved = FCurrent->Save();
  if (!saved) Report(TLogType::ltSystem, QStringLiteral("**Unable to save profile: ") + saved.Error().Message);
  return saved.Ok();
}

TResult<bool> TSKWProfiles::Rename(const QString& AOldName, const QString& ANewName) {
  const QString from = FileOf(AOldName);
  const QString to = FileOf(ANewName);
  // FileOf finds an existing target whose extension differs in case, so such a file also blocks
  // the rename.
  if (QFileInfo::exists(to)) return TError{TErrorCode::ecExists, QStringLiteral("rename(%1): %2 exists").arg(from, to)};
  QString problem;
  if (!FFiles.RenameFile(from, to, problem)) return TError{TErrorCode::ecIo, problem};
  // The current profile is retargeted only when it owns the old file, so renaming another profile
  // leaves it alone.
  if (FCurrent && FCurrent->FullPath == from) {
    FCurrent->Name = ANewName;
    FCurrent->FullPath = to;
  }
  return true;
}

TResult<bool> TSKWProfiles::Delete(const QString& AName) {
  QString error;
  // Neither List nor the current profile is changed here.
  if (!FFiles.MoveToTrash(FileOf(AName), error)) return TError{TErrorCode::ecIo, error};
  return true;
}
