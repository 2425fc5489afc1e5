/*
 * Implements the real file operations. Both writers build their bytes and hand them to
 * WriteFileReplacing, and Written turns its result into the interface's flag and text. RenameFile
 * refuses to overwrite, with a fallback for file systems lacking the kernel flag. The file also
 * decides whether a product name looks like a game controller.
 */
#include "platform/Platform.h"

#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

// IFileSystem's writers still answer with a flag and a text.
bool Written(const TResult<void>& AResult, QString& AProblem) {
  // On success AProblem is left as it was.
  if (!AResult) AProblem = AResult.Error().Message;
  return AResult.Ok();
}

}  // namespace

bool TRealFileSystem::ForceFolders(const QString& AFolder) { return QDir().mkpath(AFolder); }

bool TRealFileSystem::CopyFileReplacing(const QString& ASource, const QString& ADest, QString& AProblem) {
  QFile source(ASource);
  if (!source.open(QIODevice::ReadOnly)) {
    AProblem = QStringLiteral("open(%1): %2").arg(ASource, source.errorString());
    return false;
  }
  const QByteArray data = source.readAll();
  // readAll does not report failure itself, so the device error is checked after it.
  if (source.error() != QFileDevice::NoError) {
    AProblem = QStringLiteral("read(%1): %2").arg(ASource, source.errorString());
    return false;
  }
  return Written(WriteFileReplacing(ADest, data), AProblem);
}

QStringList TRealFileSystem::FilesIn(const QString& AFolder, const QString& APattern) const {
  // QDir::Files leaves out folders, and the names are sorted. A missing folder gives an empty
  // list.
  return QDir(AFolder).entryList({APattern}, QDir::Files, QDir::Name);
}

bool TRealFileSystem::WriteLines(const QString& APath, const QStringList& ALines, QString& AProblem) {
  QByteArray text;
  // Every line, the last included, ends in "\n". {"a","b"} gives "a\nb\n", and no lines gives an
  // empty file.
  for (const QString& line : ALines) text += line.toUtf8() + '\n';
  return Written(WriteFileReplacing(APath, text), AProblem);
}

bool TRealFileSystem::RenameFile(const QString& AFrom, const QString& ATo, QString& AProblem) {
  const QByteArray from = QFile::encodeName(AFrom);
  const QByteArray to = QFile::encodeName(ATo);
  // With RENAME_NOREPLACE an existing ATo makes the call fail with EEXIST instead of being
  // replaced.
  int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
  if (result != 0 && errno == EINVAL) {
    // A file system without RENAME_NOREPLACE: check, then rename.
    if (QFileInfo::exists(ATo)) {
      // Sets errno so that the message below reports the existing file.
      errno = EEXIST;
    } else {
      result = ::rename(from.constData(), to.constData());
    }
  }
  if (result == 0) return true;
  // errno is read straight after the failing call, before anything else can change it.
  AProblem = QStringLiteral("rename(%1, %2): %3").arg(AFrom, ATo, QString::fromLocal8Bit(std::strerror(errno)));
  return false;
}

bool TRealFileSystem::MoveToTrash(const QString& APath, QString& AError) {
  // Checked first so that a missing file gets its own message.
  if (!QFileInfo::exists(APath)) {
    AError = QStringLiteral("%1: no such file").arg(APath);
    return false;
  }
  // Without the data folder Qt 6.4 builds a trash in the current folder and
  // still reports success: make sure it exists, and accept only an absolute
  // place in the trash.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  QString inTrash;
  // Both the move and an absolute trash path in inTrash are required.
  if (!QFile::moveToTrash(APath, &inTrash) || !QFileInfo(inTrash).isAbsolute()) {
    AError = QStringLiteral("trash(%1): the file could not be moved to the trash").arg(APath);
    return false;
  }
  return true;
}

bool IsLikelyJoystickName(const QString& AProduct) {
  // Case is ignored: "SpaceMouse Pro" is rejected and "Flight Stick" is accepted.
  for (const char* word : {"Mouse", "Bridge", "Keyboard"})
    if (AProduct.contains(QLatin1String(word), Qt::CaseInsensitive)) return false;
  return true;
}
