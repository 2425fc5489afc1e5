/*
 * Runs the receiver without a window: it checks the arguments, binds one UDP socket and prints
 * each datagram as a hex line until a count is reached or SIGINT or SIGTERM arrives. The signal
 * handler only writes a byte into a socket pair. A QSocketNotifier on the other end turns that
 * byte into an exit of the event loop, after which both ends are closed.
 */
#include "tools/receiver/ListenCommand.h"

#include "tools/common/HexText.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTextStream>
#include <QUdpSocket>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pulsecatcher {

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end and quits.
int SignalPipe[2] = {-1, -1};

// A socket pair carries data both ways, so a byte written to end 0 becomes readable on end 1,
// where the notifier listens. The result is ignored because a handler can do nothing about a
// failed write.
void OnStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(SignalPipe[0], &byte, 1);
}

int Usage(QTextStream& AErr, const QString& AWhy) {
  AErr << "pulsecatcher: " << AWhy << "\nusage: pulsecatcher --listen [ADDRESS:]PORT [--count N]\n";
  return 2;
}

}  // namespace

int RunListenCommand(const QStringList& AArgs, QTextStream& AOut, QTextStream& AErr) {
  if (AArgs.size() != 2 && AArgs.size() != 4) return Usage(AErr, QStringLiteral("wrong number of arguments"));
  if (AArgs[0] != u"--listen") return Usage(AErr, QStringLiteral("unknown option ") + AArgs[0]);
  const auto endpoint = ParseEndpoint(AArgs[1], QStringLiteral("127.0.0.1"));
  if (!endpoint) return Usage(AErr, QStringLiteral("not a [ADDRESS:]PORT with a port from 1 to 65535: ") + AArgs[1]);
  qint64 count = 0;  // 0: until a signal
  if (AArgs.size() == 4) {
    bool ok = false;
    count = AArgs[3].toLongLong(&ok);
    // toLongLong must succeed and give at least 1, so "--count 0" and "--count x" both end with
    // status 2.
    if (AArgs[2] != u"--count" || !ok || count < 1)
      return Usage(AErr, QStringLiteral("expected --count with a number from 1 up"));
  }
  QHostAddress address;
  if (!address.setAddress(endpoint->Host)) return Usage(AErr, QStringLiteral("not an IP address: ") + endpoint->Host);

  QUdpSocket socket;
  // Without sharing, a port that another program holds is refused instead of silently shared.
  if (!socket.bind(address, endpoint->Port, QAbstractSocket::DontShareAddress)) {
    AErr << "pulsecatcher: cannot bind " << AArgs[1] << ": " << socket.errorString() << "\n";
    AErr.flush();
    return 1;
  }

  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0) {
    AErr << "pulsecatcher: cannot watch for signals\n";
    return 1;
  }
  QSocketNotifier stopNotifier(SignalPipe[1], QSocketNotifier::Read);
  QObject::connect(&stopNotifier, &QSocketNotifier::activated, qApp, [] { QCoreApplication::exit(0); });
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // The handlers are installed only after the notifier exists. A signal that comes before exec
  // leaves its byte waiting, and the loop quits as soon as it starts.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  qint64 received = 0;
  QObject::connect(&socket, &QUdpSocket::readyRead, qApp, [&] {
    while (socket.hasPendingDatagrams()) {
      const QNetworkDatagram datagram = socket.receiveDatagram();
      if (!datagram.isValid()) break;
      AOut << BytesToHexText(datagram.data()) << "\n";
      AOut.flush();
      // With count 3, the third datagram is printed and then the loop exits with 0; the return
      // leaves any rest of the queue unread.
      if (count > 0 && ++received >= count) {
        QCoreApplication::exit(0);
        return;
      }
    }
  });

  AErr << "Listening on " << AArgs[1] << "\n";
  AErr.flush();
  const int status = QCoreApplication::exec();
  ::close(SignalPipe[0]);
  ::close(SignalPipe[1]);
  return status;
}

}  // namespace pulsecatcher
