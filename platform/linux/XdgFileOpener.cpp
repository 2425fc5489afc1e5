/*
 * Starts a file on a Linux desktop. An executable regular file is launched directly from its own
 * folder. Anything else is passed to the opener program as its only argument. Both paths use one
 * detached QProcess start, and a failed start becomes an error that names the call.
 */
#include "platform/linux/XdgFileOpener.h"

#include <QFileInfo>
#include <QProcess>

namespace {

TServiceResult StartDetached(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingFolder,
                             const QString& ACall) {
  QProcess process;
  process.setProgram(AProgram);
  process.setArguments(AArguments);
  process.setWorkingDirectory(AWorkingFolder);
  // The process is not waited for, so only a failure to start is reported, with QProcess's reason
  // after the call text.
  if (!process.startDetached())
    return TError{TErrorCode::ecFailed, QStringLiteral("%1: %2").arg(ACall, process.errorString())};
  return TServiceResult();
}

}  // namespace

TServiceResult TXdgFileOpener::OpenFile(const QString& AFileName) {
  if (AFileName.isEmpty()) return TError{TErrorCode::ecInvalid, QStringLiteral("open(): no file name")};
  const QFileInfo file(AFileName);
  if (file.isFile() && file.isExecutable())
    return StartDetached(file.absoluteFilePath(), {}, file.absolutePath(), QStringLiteral("run(%1)").arg(AFileName));
  // A relative name that begins with "-" would read as an option of the opener.
  const QString argument = AFileName.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + AFileName : AFileName;
  // An empty working folder means the opener inherits the working directory of this process.
  return StartDetached(FProgram, {argument}, QString(), QStringLiteral("open(%1) with %2").arg(AFileName, FProgram));
}
