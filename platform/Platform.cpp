#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

bool TRealFileSystem::ForceFolders(const QString& AFolder) { return QDir().mkpath(AFolder); }

bool TRealFileSystem::CopyFileReplacing(const QString& ASource, const QString& ADest) {
  QFile source(ASource);
  if (!source.open(QIODevice::ReadOnly)) return false;
  QSaveFile dest(ADest);
  if (!dest.open(QIODevice::WriteOnly)) return false;
  char buffer[64 * 1024];
  for (;;) {
    const qint64 n = source.read(buffer, sizeof buffer);
    if (n < 0) {
      dest.cancelWriting();
      return false;
    }
    if (n == 0) break;
    if (dest.write(buffer, n) != n) {
      dest.cancelWriting();
      return false;
    }
  }
  return dest.commit();
}

QStringList TRealFileSystem::FilesIn(const QString& AFolder, const QString& APattern) const {
  return QDir(AFolder).entryList({APattern}, QDir::Files, QDir::Name);
}

bool TRealFileSystem::WriteLines(const QString& APath, const QStringList& ALines) {
  QSaveFile file(APath);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& line : ALines) {
    const QByteArray bytes = line.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size()) {
      file.cancelWriting();
      return false;
    }
  }
  return file.commit();
}

bool TRealFileSystem::MoveToTrash(const QString& APath, QString& AError) {
  if (!QFileInfo::exists(APath)) {
    AError = QStringLiteral("%1: no such file").arg(APath);
    return false;
  }
  // Without the data folder Qt 6.4 builds a trash in the current folder and
  // still reports success: make sure it exists, and accept only an absolute
  // place in the trash.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  QString inTrash;
  if (!QFile::moveToTrash(APath, &inTrash) || !QFileInfo(inTrash).isAbsolute()) {
    AError = QStringLiteral("trash(%1): the file could not be moved to the trash").arg(APath);
    return false;
  }
  return true;
}
