#pragma once

#include <QByteArray>
#include <QString>

// Writes AData to APath through a new file beside it, synced to disk and
// renamed over APath only once every byte is written, so a failure at any
// moment (a full disk among them) leaves APath as it was and no stray file.
// False with AProblem naming the call, the file and the reason
// ("write(/x/Log_261212143055.txt): No space left on device"). Any thread.
bool WriteFileReplacing(const QString& APath, const QByteArray& AData, QString& AProblem);
