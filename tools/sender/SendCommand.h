#pragma once

#include <QStringList>

class QTextStream;

namespace pulsecaster {

// The command-line form for scripts: `--send ADDRESS:PORT HEX` (an IPv6 address in brackets,
// "[::1]:50001"). Sends one datagram with the bytes of HEX (empty HEX: an empty datagram) and writes
// "Sent: HEX" to AOut. Returns the exit status: 0 sent, 1 the address or socket failed, 2 bad
// arguments or bad hex (then nothing is sent). AArgs are the arguments after the program name.
// Main thread; blocks while a host name resolves.
int RunSendCommand(const QStringList& AArgs, QTextStream& AOut, QTextStream& AErr);

}  // namespace pulsecaster
