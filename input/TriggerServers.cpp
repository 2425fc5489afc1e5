/*
 * Runs the UDP and TCP/IP trigger servers on Qt sockets for a host that logs, fires triggers,
 * supplies the trigger summary and starts its rows. A UDP datagram becomes hexadecimal trigger
 * data, fired with source "UDP". Each TCP/IP client gets a greeting; its bytes are cut into lines,
 * and HandleTriggerLine handles each line with the shared list cache FLists. Every start, stop and
 * client change ends in StatusChanged. Status reports the configured address and port, or the port
 * really bound while listening.
 */
#include "input/TriggerServers.h"

#include <QDeadlineTimer>
#include <QMetaEnum>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>

#include "core/Settings.h"

namespace {

const QString UdpOnline = QStringLiteral("Trigger UDP Server: Online.");
const QString UdpOffline = QStringLiteral("Trigger UDP Server: Offline.");
const QString TcpOnline = QStringLiteral("Trigger TCP/IP Server: Online.");
const QString TcpOffline = QStringLiteral("Trigger TCP/IP Server: Offline.");
const QString TcpUnableToStart = QStringLiteral("Trigger TCP/IP Server: Unable to start server.");

// A port as the settings may hold it: 0 lets the system choose one.
TResult<int> PortNumber(const QString& AText) {
  bool number = false;
  // Spaces are trimmed: " 80 " is 80, while "70000" or "abc" fails.
  const int port = AText.trimmed().toInt(&number);
  if (!number || port < 0 || port > 65535)
    return TError{TErrorCode::ecInvalid, QStringLiteral("Not a port number: \"%1\"").arg(AText)};
  return port;
}

QString SocketErrorName(QAbstractSocket::SocketError AError) {
  const char* name = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(AError);
  // valueToKey gives null for a number the enum does not name; the number itself is shown then.
  return name != nullptr ? QString::fromLatin1(name) : QString::number(int(AError));
}

}  // namespace

TResult<QHostAddress> BindAddress(const QString& AAddress) {
  const QString text = AAddress.trimmed();
  // Any letter case of "localhost" gives the IPv4 loopback; any other host name fails, since
  // setAddress reads only literal addresses.
  if (text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return QHostAddress(QHostAddress::LocalHost);
  QHostAddress address;
  if (text.isEmpty() || !address.setAddress(text))
    return TError{TErrorCode::ecInvalid, QStringLiteral("Not an IP address: \"%1\"").arg(text)};
  return address;
}

TTriggerServers::TTriggerServers(ITriggerServerHost& AHost) : FHost(AHost) {}

TTriggerServers::~TTriggerServers() {
  // Quietly: the program is gone by now, and the sockets are children.
  for (const auto& client : FClients) {
    // Disconnected from this first, so that abort cannot call back into a half-destroyed object.
    client->Socket->disconnect(this);
    client->Socket->abort();
  }
}

void TTriggerServers::Start(const bwkTSettings& ASettings) {
  SetUdp(ASettings.UDPServerEnabled, ASettings.UDPServerAddress, ASettings.UDPServerPort);
  // UDP is always set, logging Offline when disabled; TCP/IP starts only when enabled.
  if (ASettings.TCPIPServerEnabled) StartTcp(ASettings.TCPIPServerAddress, ASettings.TCPIPServerPort);
}

TResult<void> TTriggerServers::SetUdp(bool AEnabled, const QString& AAddress, int APort) {
  if (FUdp != nullptr) {
    FUdp->disconnect(this);
    FUdp->close();
    FUdp->deleteLater();  // it may be the one whose datagram is being handled
    FUdp = nullptr;
  }
  // Kept even on failure, so that Status shows what was asked for.
  FUdpAddress = AAddress;
  FUdpPort = APort;
  if (!AEnabled) {
    FHost.ServerLog(UdpOffline);
    StatusChanged();
    return {};
  }
  const auto fail = [this](const QString& AReason) -> TResult<void> {
    FHost.ServerLog(QStringLiteral("**UDP Server: ") + AReason);
    StatusChanged();
    return TError{TErrorCode::ecUnavailable, AReason};
  };
  const TResult<QHostAddress> address = BindAddress(AAddress);
  if (!address) return fail(address.Error().Message);
  // Passed through PortNumber as text only for its range check: -1 or 70000 fails.
  const TResult<int> port = PortNumber(QString::number(APort));
  if (!port) return fail(port.Error().Message);
  auto* socket = new QUdpSocket(this);
  // DontShareAddress keeps another socket from binding the same port alongside this one.
  if (!socket->bind(address.Value(), quint16(port.Value()), QAbstractSocket::DontShareAddress)) {
    const QString reason = socket->errorString();
    delete socket;
    return fail(reason);
  }
  connect(socket, &QUdpSocket::readyRead, this, &TTriggerServers::ReadDatagrams);
  connect(socket, &QUdpSocket::errorOccurred, this, [this, socket] {
    FHost.ServerLog(QStringLiteral("**UDP Server: ") + socket->errorString());
  });
  FUdp = socket;
  FHost.ServerLog(UdpOnline);
  StatusChanged();
  return {};
}

void TTriggerServers::ReadDatagrams() {
  // Everything waiting, in one wake-up.
  QUdpSocket* socket = FUdp;
  // FireTrigger may restart the UDP server; the loop stops once FUdp is no longer this socket.
  while (socket != nullptr && socket == FUdp && socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket->receiveDatagram();
    if (!datagram.isValid()) break;  // an error, reported through errorOccurred
    const QString data = UdpTriggerData(datagram.data());
    FHost.ServerLog(QStringLiteral("UDP Server: ") + data);
    FHost.FireTrigger(QStringLiteral("UDP"), data);
  }
}

TResult<void> TTriggerServers::StartTcp(const QString& AAddress, const QString& APort) {
  // Any earlier server and its clients go first, so a restart can listen on the same port.
  CloseTcp();
  FTcpAddress = AAddress;
  const TResult<int> port = PortNumber(APort);
  FTcpPort = port ? port.Value() : 0;
  const auto fail = [this](const QString& AReason) -> TResult<void> {
    FHost.ServerLog(TcpUnableToStart);
    FHost.ServerLog(QStringLiteral("**TCP/IP Server: ") + AReason);
    StatusChanged();
    return TError{TErrorCode::ecUnavailable, AReason};
  };
  // The port is checked before the address, so a bad port is the reason given when both are wrong.
  if (!port) return fail(port.Error().Message);
  const TResult<QHostAddress> address = BindAddress(AAddress);
  if (!address) return fail(address.Error().Message);
  auto* server = new QTcpServer(this);
  if (!server->listen(address.Value(), quint16(port.Value()))) {
    const QString reason = server->errorString();
    delete server;
    return fail(reason);
  }
  connect(server, &QTcpServer::newConnection, this, &TTriggerServers::AcceptClients);
  FTcp = server;
  FHost.ServerLog(TcpOnline);
  StatusChanged();
  return {};
}

void TTriggerServers::StopTcp() {
  CloseTcp();
  // Logged and reported even when no server was running.
  FHost.ServerLog(TcpOffline);
  StatusChanged();
}

void TTriggerServers::StopAll() {
  StopUdp();
  StopTcp();
}

void TTriggerServers::CloseTcp() {
  // Each client gets its pending output first, all of them within
  // StopFlushMs; none is waited for when there is nothing to send.
  std::vector<std::unique_ptr<TClient>> clients = std::move(FClients);
  FClients.clear();
  // Their signals are cut, so ClientGone does not erase or log them a second time.
  for (const auto& client : clients) client->Socket->disconnect(this);
  const QDeadlineTimer deadline(StopFlushMs);
  for (;;) {
    bool pending = false;
    for (const auto& client : clients) {
      QTcpSocket* socket = client->Socket;
      if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() == 0) continue;
      pending = true;
      // At most 10 ms per socket and pass: with 3 clients pending, one pass lasts up to 30 ms
      // before the deadline is checked again.
      socket->waitForBytesWritten(int(std::clamp<qint64>(deadline.remainingTime(), 0, 10)));
    }
    if (!pending || deadline.hasExpired()) break;
  }
  for (const auto& client : clients) {
    QTcpSocket* socket = client->Socket;
    socket->disconnectFromHost();  // nothing left to write now, or no more time for it
    // A socket that has not closed by now is cut off.
    if (socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
    FHost.ServerLog(QStringLiteral("TCP/IP Server: Client [") + client->Peer + QStringLiteral("] disconnected."));
    socket->deleteLater();
  }
  if (FTcp != nullptr) {
    FTcp->disconnect(this);
    FTcp->close();
    FTcp->deleteLater();
    FTcp = nullptr;
  }
}

void TTriggerServers::AcceptClients() {
  while (FTcp != nullptr && FTcp->hasPendingConnections()) {
    QTcpSocket* socket = FTcp->nextPendingConnection();
    // Taken from the server, so that deleting the server in CloseTcp does not delete the client
    // sockets with it.
    socket->setParent(this);
    const QString peer = PeerAddressText(socket->peerAddress());
    if (FClients.size() >= std::size_t(MaxClients)) {
      // A refusal is logged at most once a second, so a flood of connects does not flood the log;
      // every refused socket is still closed.
      if (!FLastRefusalLog.isValid() || FLastRefusalLog.hasExpired(1000)) {
        FHost.ServerLog(QStringLiteral("TCP/IP Server: Client [%1] refused: %2 clients are connected already.")
                            .arg(peer)
                            .arg(MaxClients));
        FLastRefusalLog.start();
      }
      socket->abort();
      socket->deleteLater();
      continue;
    }
    FClients.push_back(std::make_unique<TClient>(TClient{socket, peer, {}}));
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ClientReadable(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { ClientGone(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { ClientError(socket); });
    FHost.ServerLog(QStringLiteral("TCP/IP Server: Client connected from ") + peer);
    Send(*FClients.back(), QByteArrayLiteral("SKW4\r\n"));
    StatusChanged();
  }
}

TTriggerServers::TClient* TTriggerServers::Find(QTcpSocket* ASocket) {
  const auto found = std::find_if(FClients.begin(), FClients.end(),
                                  [ASocket](const auto& AClient) { return AClient->Socket == ASocket; });
  return found != FClients.end() ? found->get() : nullptr;
}

void TTriggerServers::ClientReadable(QTcpSocket* ASocket) {
  TClient* client = Find(ASocket);
  if (client == nullptr) return;
  // Without a summary from the host, every line is answered against an empty one: the lists are
  // empty and no row runs.
  static const TTriggerSummary NoSummary;
  const TTriggerLineSplitter::TFeed feed = client->Splitter.Feed(ASocket->readAll());
  for (const QString& line : feed.Lines) {
    // Asked again for each line, so each line sees the summary as the host holds it then.
    const TTriggerSummary* summary = FHost.ServerTriggerSummary();
    const TTriggerLineAction action = HandleTriggerLine(line, summary != nullptr ? *summary : NoSummary, &FLists);
    for (const QString& text : action.Log) FHost.ServerLog(text);
    if (!action.Reply.isEmpty()) Send(*client, action.Reply);
    if (action.RunRow) FHost.StartSummaryRow(*action.RunRow);
    client = Find(ASocket);  // a reply it does not read may have closed it
    if (client == nullptr) return;
  }
  if (feed.LineLimitExceeded) {
    FHost.ServerLog(QStringLiteral("TCP/IP Server: Client  [") + client->Peer + QStringLiteral("] line limit exceeded."));
    ASocket->disconnectFromHost();  // what was sent before still goes out; disconnected() follows
  }
}

void TTriggerServers::ClientGone(QTcpSocket* ASocket) {
  const auto found = std::find_if(FClients.begin(), FClients.end(),
                                  [ASocket](const auto& AClient) { return AClient->Socket == ASocket; });
  // Unknown sockets are ignored, so a second call for the same socket does nothing.
  if (found == FClients.end()) return;
  const QString peer = (*found)->Peer;
  FClients.erase(found);
  ASocket->disconnect(this);
  // Deleted later, as this may run inside one of the socket's own signals.
  ASocket->deleteLater();
  FHost.ServerLog(QStringLiteral("TCP/IP Server: Client [") + peer + QStringLiteral("] disconnected."));
  StatusChanged();
}

void TTriggerServers::ClientError(QTcpSocket* ASocket) {
  const QAbstractSocket::SocketError error = ASocket->error();
  if (error == QAbstractSocket::RemoteHostClosedError) return;  // disconnected() says it
  TClient* client = Find(ASocket);
  if (client == nullptr) return;
  // Any other error is logged with its enum name and the socket's message, and the client is
  // dropped.
  FHost.ServerLog(QStringLiteral("TCP/IP Server: BgException  [") + client->Peer + QStringLiteral("]: ") +
                  SocketErrorName(error) + QStringLiteral(": ") + ASocket->errorString());
  Drop(ASocket);
}

void TTriggerServers::Send(TClient& AClient, const QByteArray& ABytes) {
  QTcpSocket* socket = AClient.Socket;
  socket->write(ABytes);
  // Past MaxUnsentBytes the client is dropped and AClient is gone afterwards, so callers look the
  // client up again before using it.
  if (socket->bytesToWrite() <= MaxUnsentBytes) return;
  FHost.ServerLog(QStringLiteral("TCP/IP Server: Client  [") + AClient.Peer +
                  QStringLiteral("] closed: it does not read what is sent to it."));
  Drop(socket);
}

void TTriggerServers::Drop(QTcpSocket* ASocket) {
  ASocket->disconnect(this);
  ClientGone(ASocket);  // logged and forgotten first: abort() may emit more
  ASocket->abort();
}

void TTriggerServers::BroadcastMacrosUpdated() {
  static const QByteArray Line = QByteArrayLiteral("MACROS_UPDATED\r\n");
  // The lists are rebuilt at the next request.
  FLists.Clear();
  std::vector<QTcpSocket*> sockets;
  // The sockets are copied first because Send may drop a client and erase it from FClients during
  // the loop; Find skips those already gone.
  for (const auto& client : FClients) sockets.push_back(client->Socket);
  for (QTcpSocket* socket : sockets)
    if (TClient* client = Find(socket)) Send(*client, Line);
}

int TTriggerServers::UdpListeningPort() const { return FUdp != nullptr ? FUdp->localPort() : 0; }

int TTriggerServers::TcpListeningPort() const { return FTcp != nullptr ? FTcp->serverPort() : 0; }

TTriggerServerStatus TTriggerServers::Status() const {
  TTriggerServerStatus status;
  status.UdpOnline = FUdp != nullptr;
  status.UdpAddress = FUdpAddress;
  // While listening, this is the bound port, so a configured 0 reports the port the system chose.
  status.UdpPort = FUdp != nullptr ? UdpListeningPort() : FUdpPort;
  status.TcpOnline = FTcp != nullptr;
  status.TcpAddress = FTcpAddress;
  status.TcpPort = FTcp != nullptr ? TcpListeningPort() : FTcpPort;
  status.TcpClients = ClientCount();
  return status;
}

void TTriggerServers::StatusChanged() {
  if (FOnStatusChanged) FOnStatusChanged();
}
