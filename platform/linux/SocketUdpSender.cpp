/*
 * Sends one UDP datagram: the trimmed host and port are checked, resolved with getaddrinfo, then
 * each resolved address is tried in turn with a fresh socket until one connects and sends. Resolve
 * failures and short sends return at once; socket or connect failures move on to the next address.
 */
#include "platform/linux/SocketUdpSender.h"

#include <QtGlobal>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

TServiceResult TSocketUdpSender::SendDatagram(const QString& AAddress, int APort, const QByteArray& AData) {
  using enum TErrorCode;
  const QString host = AAddress.trimmed();
  const QString where = QStringLiteral("%1:%2").arg(host).arg(APort);
  if (host.isEmpty()) return TError{ecInvalid, QStringLiteral("send(udp): no address")};
  if (APort < 1 || APort > 65535)
    return TError{ecInvalid, QStringLiteral("send(%1): port out of range").arg(where)};

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  // The port is passed as digits, so no service-name lookup is done.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* addresses = nullptr;
  const int resolved =
      getaddrinfo(host.toUtf8().constData(), QByteArray::number(APort).constData(), &hints, &addresses);
  if (resolved != 0)
    return TError{ecFailed,
                  QStringLiteral("resolve(%1): %2").arg(host, QString::fromLocal8Bit(gai_strerror(resolved)))};

  QString problem;
  // A failed address only records its message in problem, so just the last failure is reported.
  for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
    const int socketFd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (socketFd < 0) {
      problem = QStringLiteral("socket(%1): %2").arg(where, qt_error_string(errno));
      continue;
    }
    if (connect(socketFd, address->ai_addr, address->ai_addrlen) != 0) {
      problem = QStringLiteral("connect(%1): %2").arg(where, qt_error_string(errno));
      close(socketFd);
      continue;
    }
    const ssize_t sent = send(socketFd, AData.constData(), size_t(AData.size()), MSG_NOSIGNAL);
    // errno is saved before close, which may overwrite it.
    const int sendError = errno;
    close(socketFd);
    freeaddrinfo(addresses);
    // A negative result reports the saved errno; a partial send reports EMSGSIZE.
    if (sent != AData.size())
      return TError{ecFailed,
                    QStringLiteral("send(%1): %2").arg(where, qt_error_string(sent < 0 ? sendError : EMSGSIZE))};
    return TServiceResult();
  }
  // Reached only when no address got past socket and connect.
  freeaddrinfo(addresses);
  return TError{ecFailed, problem};
}
