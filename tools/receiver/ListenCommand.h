#pragma once

#include <QStringList>

class QTextStream;

namespace pulsecatcher {

// The command-line form for scripts: `--listen [ADDRESS:]PORT [--count N]` (ADDRESS 127.0.0.1 when
// left out, an IPv6 address in brackets). Writes "Listening on ADDRESS:PORT" to AErr once bound, then
// one upper-case hex line per datagram to AOut, flushed at once, until N datagrams arrived (when
// given) or SIGINT or SIGTERM comes. Returns the exit status: 0 done, 1 the bind failed (the reason on
// AErr), 2 bad arguments. Runs the event loop of the QCoreApplication that must exist.
int RunListenCommand(const QStringList& AArgs, QTextStream& AOut, QTextStream& AErr);

}  // namespace pulsecatcher
