#pragma once

// The UDP and TCP/IP trigger servers on real sockets. Both live on the main
// thread and never block it while running: every socket is asynchronous and
// there is no thread per client, so the line handler may read the trigger
// summary, log and start macros directly. Only stopping the TCP/IP server
// waits, at most StopFlushMs, for the clients' pending replies.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "input/TriggerProtocol.h"
#include "platform/Result.h"

class QTcpServer;
class QTcpSocket;
class QUdpSocket;
struct bwkTSettings;

// What the servers need from the program around them.
class ITriggerServerHost {
public:
  virtual ~ITriggerServerHost() = default;
  virtual void ServerLog(const QString& AText) = 0;  // the system category
  // The current profile's trigger summary; null without a profile.
  virtual const TTriggerSummary* ServerTriggerSummary() const = 0;
  // Looks the trigger up as trigger dispatch does and starts its macro.
  virtual void FireTrigger(const QString& ASource, const QString& AData) = 0;
  // Starts the macro of this trigger summary row, whatever its flags.
  virtual void StartSummaryRow(int ARow) = 0;
};

// What a status display shows of the two servers.
struct TTriggerServerStatus {
  bool UdpOnline = false;
  QString UdpAddress;
  int UdpPort = 0;
  bool TcpOnline = false;
  QString TcpAddress;
  int TcpPort = 0;
  int TcpClients = 0;
};

// The servers as the engine drives them.
class ITriggerServers {
public:
  virtual ~ITriggerServers() = default;
  // Start-up: the UDP server with its enabled flag (logging "Offline." when
  // off), then the TCP/IP server when its flag is on.
  virtual void Start(const bwkTSettings& ASettings) = 0;
  // Restarts the UDP server: stops it, then listens when AEnabled. Logs
  // "Trigger UDP Server: Online." or "Offline."; a failure logs its reason
  // and comes back for the caller to show.
  virtual TResult<void> SetUdp(bool AEnabled, const QString& AAddress, int APort) = 0;
  virtual void StopUdp() = 0;
  // Closes the clients and the listener, then listens; APort is the
  // setting's text.
  virtual TResult<void> StartTcp(const QString& AAddress, const QString& APort) = 0;
  virtual void StopTcp() = 0;
  virtual void StopAll() = 0;
  // The trigger summary changed: "MACROS_UPDATED" to every connected client,
  // and the replies to the list requests are built anew.
  virtual void BroadcastMacrosUpdated() = 0;
  virtual TTriggerServerStatus Status() const = 0;
  // Called whenever Status() changes.
  std::function<void()> FOnStatusChanged;
};

// An IP address to bind to: IPv4 or IPv6 text, or "localhost" (127.0.0.1).
// Anything else, the empty text among it, is refused rather than taken as
// every interface; no name is looked up.
TResult<QHostAddress> BindAddress(const QString& AAddress);

class TTriggerServers final : public QObject, public ITriggerServers {
public:
  static constexpr int MaxClients = 256;
  static constexpr qint64 MaxUnsentBytes = 4 * 1024 * 1024;
  static constexpr int StopFlushMs = 1000;

  explicit TTriggerServers(ITriggerServerHost& AHost);
  ~TTriggerServers() override;

  void Start(const bwkTSettings& ASettings) override;
  TResult<void> SetUdp(bool AEnabled, const QString& AAddress, int APort) override;
  void StopUdp() override { SetUdp(false, FUdpAddress, FUdpPort); }
  TResult<void> StartTcp(const QString& AAddress, const QString& APort) override;
  void StopTcp() override;
  void StopAll() override;
  void BroadcastMacrosUpdated() override;
  TTriggerServerStatus Status() const override;

  // The port each one listens on, 0 when it does not (a test may bind port 0).
  int UdpListeningPort() const;
  int TcpListeningPort() const;
  int ClientCount() const { return int(FClients.size()); }

private:
  struct TClient {
    QTcpSocket* Socket = nullptr;
    QString Peer;
    TTriggerLineSplitter Splitter;
  };

  void ReadDatagrams();
  void AcceptClients();
  void ClientReadable(QTcpSocket* ASocket);
  void ClientGone(QTcpSocket* ASocket);
  void ClientError(QTcpSocket* ASocket);
  // Sends and closes a client whose unsent output passes MaxUnsentBytes.
  void Send(TClient& AClient, const QByteArray& ABytes);
  void Drop(QTcpSocket* ASocket);  // closes at once, without waiting for output
  TClient* Find(QTcpSocket* ASocket);
  void CloseTcp();
  void StatusChanged();

  ITriggerServerHost& FHost;
  // Children, like the clients' sockets; replaced ones go with deleteLater,
  // as a signal of theirs may be under way.
  QUdpSocket* FUdp = nullptr;
  QTcpServer* FTcp = nullptr;
  std::vector<std::unique_ptr<TClient>> FClients;
  QString FUdpAddress;
  int FUdpPort = 0;
  QString FTcpAddress;
  int FTcpPort = 0;
  QElapsedTimer FLastRefusalLog;  // one refusal line a second at most
  TMacroListCache FLists;         // cleared with every MACROS_UPDATED
};
