#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes AData to APath through a new file beside it, synced to disk and
// renamed over APath only once every byte is written, so a failure at any
// moment (a full disk among them) leaves APath as it was and no stray file.
// A failure is ecIo with a message naming the call, the file and the reason
// ("write(/x/Log_261212143055.txt): No space left on device"). Any thread.
TResult<void> WriteFileReplacing(const QString& APath, const QByteArray& AData);

// A free name to set APath aside under, beside it: APath + ".bad-" + ANow as
// YYMMDDHHNNSS, with "-2", "-3", ... added while that exists, so an earlier
// set-aside file (maybe the only copy of something) is never replaced.
QString SetAsideName(const QString& APath, const QDateTime& ANow);
