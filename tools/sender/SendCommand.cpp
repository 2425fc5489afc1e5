/*
 * Parses the command-line send form, checks the endpoint and then the hex, and resolves a host
 * name only when the text is not a literal address. It then sends one datagram from a short-lived
 * UDP socket.
 */
#include "tools/sender/SendCommand.h"

#include "tools/common/HexText.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTextStream>
#include <QUdpSocket>

namespace pulsecaster {

int RunSendCommand(const QStringList& AArgs, QTextStream& AOut, QTextStream& AErr) {
  // Exactly three arguments with "--send" first; anything else is a usage error, status 2, before
  // any parsing.
  if (AArgs.size() != 3 || AArgs[0] != u"--send") {
    AErr << "usage: pulsecaster --send ADDRESS:PORT HEX\n";
    return 2;
  }
  const auto endpoint = ParseEndpoint(AArgs[1]);
  if (!endpoint) {
    AErr << "pulsecaster: not an ADDRESS:PORT with a port from 1 to 65535: " << AArgs[1] << "\n";
    return 2;
  }
  const QString hex = AArgs[2];
  const auto bytes = HexTextToBytes(hex);
  if (!bytes) {
    AErr << "pulsecaster: Invalid hex string: " << hex << " (two hex digits per byte, no blanks or $)\n";
    return 2;
  }

  QHostAddress address;
  // A literal IPv4 or IPv6 address needs no lookup; otherwise the lookup blocks and the first
  // returned address is used.
  if (!address.setAddress(endpoint->Host)) {
    const QHostInfo info = QHostInfo::fromName(endpoint->Host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
      AErr << "pulsecaster: cannot resolve " << endpoint->Host << ": " << info.errorString() << "\n";
      return 1;
    }
    address = info.addresses().constFirst();
  }

  QUdpSocket socket;
  // A short write counts as a failure too, so status 0 means every byte was handed to the socket.
  if (socket.writeDatagram(*bytes, address, endpoint->Port) != bytes->size()) {
    AErr << "pulsecaster: cannot send to " << AArgs[1] << ": " << socket.errorString() << "\n";
    return 1;
  }
  AOut << "Sent: " << hex << "\n";
  return 0;
}

}  // namespace pulsecaster
