#include "platform/SafeWrite.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

TResult<void> WriteFileReplacing(const QString& APath, const QByteArray& AData) {
  QSaveFile file(APath);
  if (!file.open(QIODevice::WriteOnly))
    return TError{TErrorCode::ecIo, QStringLiteral("open(%1): %2").arg(APath, file.errorString())};
  // Written straight to the descriptor: QSaveFile buffers small writes and
  // its commit() renames the file even when writing that buffer out failed,
  // which turned a full disk into an empty file. The errno says why, too.
  const auto fail = [&](const char* ACall, int AErrno) {
    file.cancelWriting();
    return TError{TErrorCode::ecIo,
                  QStringLiteral("%1(%2): %3").arg(QLatin1String(ACall), APath, QString::fromLocal8Bit(std::strerror(AErrno)))};
  };
  const char* next = AData.constData();
  qsizetype left = AData.size();
  while (left > 0) {
    const ssize_t written = ::write(file.handle(), next, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return fail("write", written < 0 ? errno : ENOSPC);
    next += written;
    left -= written;
  }
  // Some file systems report a full disk only here.
  if (::fsync(file.handle()) != 0) return fail("fsync", errno);
  if (!file.commit()) return TError{TErrorCode::ecIo, QStringLiteral("rename(%1): %2").arg(APath, file.errorString())};
  return {};
}

QString SetAsideName(const QString& APath, const QDateTime& ANow) {
  const QString stamp = ANow.toString(QStringLiteral("yyMMddHHmmss"));
  QString aside = APath + QStringLiteral(".bad-") + stamp;
  for (int n = 2; QFileInfo::exists(aside); ++n) aside = APath + QStringLiteral(".bad-%1-%2").arg(stamp).arg(n);
  return aside;
}
