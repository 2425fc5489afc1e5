#include "platform/linux/XdgFileOpener.h"

#include <QProcess>

TServiceResult TXdgFileOpener::OpenFile(const QString& AFileName) {
  using enum TServiceStatus;
  if (AFileName.isEmpty()) return TServiceResult::Failure(ssInvalid, QStringLiteral("open(): no file name"));
  // A relative name that begins with "-" would read as an option of the opener.
  const QString argument = AFileName.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + AFileName : AFileName;
  if (!QProcess::startDetached(FProgram, {argument}))
    return TServiceResult::Failure(ssFailed, QStringLiteral("open(%1): cannot start %2").arg(AFileName, FProgram));
  return TServiceResult::Success();
}
