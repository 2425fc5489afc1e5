/*
 * Drives the trigger servers end to end over real loopback sockets. UDP datagrams and TCP lines go
 * in, and the tests check what the servers log, which triggers they fire, which summary rows they
 * start and the exact bytes they send back. TRecordingHost stands in for the program and collects
 * every call the servers make. TRemote is a Qt client served by the same event loop the waits
 * spin, while TStubbornClient is a raw socket that reads only when told, so the server's send
 * buffers can fill. Each test starts a server on port 0 through the fixture, which then clears the
 * log so only later lines are compared.
 */
#include "input/TriggerServers.h"
#include "tests/fixtures/EventWait.h"

#include "core/Settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace {

// Separators of the TCP protocol. F1 splits a row's button fields and a request from its argument,
// F2 splits the fields of one macro in a list reply, and F3 ends each macro.
const QChar F1(1), F2(2), F3(3);

// Records what the servers ask of the program.
struct TRecordingHost final : ITriggerServerHost {
  // Every callback appends to a list, so a test can compare whole sequences in order. FireTrigger
  // joins source and data, e.g. "UDP:4142".
  void ServerLog(const QString& AText) override { Log << AText; }
  // Hands the servers the summary the test filled with AddRow. The pointer stays valid as long as
  // the host does.
  const TTriggerSummary* ServerTriggerSummary() const override { return &Summary; }
  void FireTrigger(const QString& ASource, const QString& AData) override { Fired << ASource + QLatin1Char(':') + AData; }
  // Receives the summary row a RUN_MACRO request picks; ATranscriptByteForByte expects exactly
  // {3}.
  void StartSummaryRow(int ARow) override { Rows << ARow; }
  QStringList Log;
  TTriggerSummary Summary;
  QStringList Fired;
  QList<int> Rows;
};

// Adds one row keyed "M<n>" whose item carries the trigger source, the name, the trigger data and
// macro number n. The list reply ends each macro with this number, so row 1's title is followed by
// 1.
void AddRow(TTriggerSummary& ASummary, const QString& ASource, const QString& AData, int AMacro) {
  ASummary.Add(QStringLiteral("M%1").arg(AMacro),
               std::make_unique<TTriggerSummaryItem>(
                   TTriggerSummaryItem{ASource, QStringLiteral("M%1").arg(AMacro), AData, AMacro}));
}

// Builds a TCP/IP trigger's data: device, order, title and three fixed fields, joined by F1. The
// expected reply drops device and order, and lists Button(1, 2, ...) before Button(1, 10, ...).
QString Button(int ADevice, int AOrder, const QString& ATitle) {
  return QStringList{QString::number(ADevice), QString::number(AOrder), ATitle, QStringLiteral("D"),
                     QStringLiteral("255"), QStringLiteral("16777215")}
      .join(F1);
}


// A remote on the test's own event loop: what it receives piles up in Received.
class TRemote {
public:
  // Connects asynchronously, and the lambdas run only while the event loop turns, which Await and
  // AwaitClosed rely on. They capture this, so a TRemote must keep one address while connected;
  // the cap test holds them through unique_ptr for that reason.
  explicit TRemote(int APort, const QHostAddress& AAddress = QHostAddress(QHostAddress::LocalHost)) {
    QObject::connect(&Socket, &QTcpSocket::readyRead, [this] { Received += Socket.readAll(); });
    QObject::connect(&Socket, &QTcpSocket::disconnected, [this] { Closed = true; });
    Socket.connectToHost(AAddress, quint16(APort));
  }
  // Looks for the text anywhere in what has arrived, not only at the end, so a reply split across
  // reads still matches.
  bool Await(const QByteArray& AText) { return WaitUntil([&] { return Received.contains(AText); }); }
  bool AwaitClosed() { return WaitUntil([&] { return Closed; }); }
  // flush hands the bytes to the socket at once instead of on the next loop turn.
  void Send(const QByteArray& ABytes) {
    Socket.write(ABytes);
    Socket.flush();
  }
  // What came after the banner.
  QByteArray Replies() const { return Received.mid(6); }

  QTcpSocket Socket;
  QByteArray Received;
  bool Closed = false;
};

// A raw client that never reads until told to: it lets the server's output pile up.
class TStubbornClient {
public:
  // Uses a plain POSIX socket, so no event loop ever drains it. The 4096-byte receive buffer is
  // set before connect, so the connection starts with a small window and the server's writes back
  // up quickly. Connected stays false if connect fails.
  explicit TStubbornClient(int APort) {
    FFd = ::socket(AF_INET, SOCK_STREAM, 0);
    int small = 4096;
    ::setsockopt(FFd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(APort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Connected = ::connect(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TStubbornClient() {
    if (FFd >= 0) ::close(FFd);
  }
  // MSG_NOSIGNAL keeps a send to a connection the server already closed from raising SIGPIPE. The
  // return value is dropped.
  void Send(const QByteArray& ABytes) { (void)!::send(FFd, ABytes.constData(), size_t(ABytes.size()), MSG_NOSIGNAL); }
  // Everything until the server closes, read on a thread of its own.
  std::thread ReadAllInto(QByteArray& AInto) {
    // The thread captures this and AInto by reference, so both the client and the buffer must
    // outlive the join. recv blocks until data arrives; 0 (server closed) or a negative value
    // (error) ends the thread.
    return std::thread([this, &AInto] {
      char buffer[65536];
      for (;;) {
        const ssize_t n = ::recv(FFd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        AInto.append(buffer, qsizetype(n));
      }
    });
  }
  bool Connected = false;

private:
  int FFd = -1;
};

// Counts the process's open descriptors by listing /proc/self/fd, which is Linux-specific. The
// leak test compares this count before and after.
int OpenDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

// Delivers pending deferred deletions, lets the loop run once, then delivers the deletions that
// run produced. This way, objects scheduled for deletion are really gone before anything is
// counted.
void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Binding a UDP socket to ::1 on port 0 succeeds only where an IPv6 loopback exists; otherwise the
// IPv6 test skips.
bool HasIPv6Loopback() {
  QUdpSocket probe;
  return probe.bind(QHostAddress(QHostAddress::LocalHostIPv6), 0);
}

// Servers is built from Host, and members are constructed in declaration order, so Host must stay
// declared above it.
class TriggerServersTest : public ::testing::Test {
protected:
  TRecordingHost Host;
  TTriggerServers Servers{Host};

  // Port "0" lets the system pick a free port, and TcpListeningPort returns the one actually
  // bound. The start-up log is cleared so tests compare only what follows.
  int StartTcp() {
    EXPECT_TRUE(Servers.StartTcp(QStringLiteral("127.0.0.1"), QStringLiteral("0")).Ok());
    Host.Log.clear();
    return Servers.TcpListeningPort();
  }
  // Same as StartTcp for UDP: port 0 is picked by the system, and the Online line is cleared.
  int StartUdp(const QString& AAddress = QStringLiteral("127.0.0.1")) {
    EXPECT_TRUE(Servers.SetUdp(true, AAddress, 0).Ok());
    Host.Log.clear();
    return Servers.UdpListeningPort();
  }
};

// Three datagrams, one of them empty, are sent before the server reads. Each must be handled
// separately, logged as upper-case hex and fired with the same hex, e.g. bytes 01 FF A3 give
// "01FFA3" and the empty one gives "".
TEST_F(TriggerServersTest, EveryPendingDatagramIsLoggedAndLookedUp) {
  const int port = StartUdp();
  ASSERT_NE(port, 0);
  QUdpSocket sender;
  for (const QByteArray& payload : {QByteArray("\x01\xff\xa3", 3), QByteArray("AB"), QByteArray()})
    sender.writeDatagram(payload, QHostAddress(QHostAddress::LocalHost), quint16(port));
  ASSERT_TRUE(WaitUntil([&] { return Host.Fired.size() == 3; })) << Host.Log.join(u'\n').toStdString();
  EXPECT_EQ(Host.Log, (QStringList{"UDP Server: 01FFA3", "UDP Server: 4142", "UDP Server: "}));
  EXPECT_EQ(Host.Fired, (QStringList{"UDP:01FFA3", "UDP:4142", "UDP:"}));
}

TEST_F(TriggerServersTest, UdpStartAndStopAreLogged) {
  bwkTSettings settings;
  settings.UDPServerEnabled = false;
  settings.TCPIPServerEnabled = false;
  Servers.Start(settings);
  EXPECT_EQ(Host.Log, QStringList{"Trigger UDP Server: Offline."}) << "start-up says so when it is off";
  Host.Log.clear();
  ASSERT_TRUE(Servers.SetUdp(true, QStringLiteral(" 127.0.0.1 "), 0).Ok());
  EXPECT_TRUE(Servers.Status().UdpOnline);
  Servers.StopUdp();
  EXPECT_EQ(Host.Log, (QStringList{"Trigger UDP Server: Online.", "Trigger UDP Server: Offline."}));
  EXPECT_FALSE(Servers.Status().UdpOnline);
}

// The sender targets ::1 only, so a fired trigger proves the server bound IPv6.
TEST_F(TriggerServersTest, AnIPv6AddressBindsIPv6) {
  if (!HasIPv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  const int port = StartUdp(QStringLiteral("::1"));
  ASSERT_NE(port, 0);
  QUdpSocket sender;
  sender.writeDatagram(QByteArray("\x10", 1), QHostAddress(QHostAddress::LocalHostIPv6), quint16(port));
  ASSERT_TRUE(WaitUntil([&] { return !Host.Fired.isEmpty(); }));
  EXPECT_EQ(Host.Fired, QStringList{"UDP:10"});
}

// Each non-IP form must fail on both servers with the same reason rather than fall back to another
// address. A blank address is reported as "" because it is trimmed first. UDP logs one "**" line,
// while TCP logs the generic failure and then the reason.
TEST_F(TriggerServersTest, AnAddressThatIsNoIPIsRefusedNotWidened) {
  struct TCase {
    const char* Address;
    const char* Reason;
  };
  const TCase cases[] = {
      {"", "Not an IP address: \"\""},
      {"   ", "Not an IP address: \"\""},
      {"example.org", "Not an IP address: \"example.org\""},
      {"127.0.0.1:5000", "Not an IP address: \"127.0.0.1:5000\""},
  };
  for (const TCase& c : cases) {
    Host.Log.clear();
    const TResult<void> udp = Servers.SetUdp(true, QLatin1String(c.Address), 0);
    ASSERT_FALSE(udp.Ok()) << c.Address;
    EXPECT_EQ(udp.Error().Message, QLatin1String(c.Reason));
    EXPECT_EQ(Host.Log, QStringList{QStringLiteral("**UDP Server: ") + QLatin1String(c.Reason)}) << "no Online.";
    Host.Log.clear();
    ASSERT_FALSE(Servers.StartTcp(QLatin1String(c.Address), QStringLiteral("0")).Ok());
    EXPECT_EQ(Host.Log, (QStringList{"Trigger TCP/IP Server: Unable to start server.",
                                     QStringLiteral("**TCP/IP Server: ") + QLatin1String(c.Reason)}));
    EXPECT_FALSE(Servers.Status().UdpOnline || Servers.Status().TcpOnline);
  }
  // The name localhost is accepted in any letter case, unlike example.org.
  EXPECT_TRUE(Servers.SetUdp(true, QStringLiteral("localhost"), 0).Ok()) << "localhost is the loopback address";
  EXPECT_TRUE(Servers.StartTcp(QStringLiteral("LocalHost"), QStringLiteral("0")).Ok());
}

// Occupies a UDP and a TCP port with the test's own sockets so the servers' binds fail. The
// message is checked only to be non-empty and logged verbatim after the "**" prefix.
TEST_F(TriggerServersTest, APortInUseFailsWithItsReason) {
  QUdpSocket udpTaken;
  ASSERT_TRUE(udpTaken.bind(QHostAddress(QHostAddress::LocalHost), 0));
  QTcpServer tcpTaken;
  ASSERT_TRUE(tcpTaken.listen(QHostAddress(QHostAddress::LocalHost), 0));

  const TResult<void> udp = Servers.SetUdp(true, QStringLiteral("127.0.0.1"), udpTaken.localPort());
  ASSERT_FALSE(udp.Ok());
  EXPECT_EQ(Host.Log, QStringList{QStringLiteral("**UDP Server: ") + udp.Error().Message});
  EXPECT_FALSE(udp.Error().Message.isEmpty());

  Host.Log.clear();
  const TResult<void> tcp = Servers.StartTcp(QStringLiteral("127.0.0.1"), QString::number(tcpTaken.serverPort()));
  ASSERT_FALSE(tcp.Ok());
  EXPECT_EQ(Host.Log, (QStringList{"Trigger TCP/IP Server: Unable to start server.",
                                   QStringLiteral("**TCP/IP Server: ") + tcp.Error().Message}));
  Host.Log.clear();
  // A port that is not a number gets its own reason, quoted as given.
  EXPECT_FALSE(Servers.StartTcp(QStringLiteral("127.0.0.1"), QStringLiteral("http")).Ok());
  EXPECT_EQ(Host.Log.last(), QStringLiteral("**TCP/IP Server: Not a port number: \"http\""));
}

// Three TCP/IP buttons on devices 1 and 2, plus a BUTTON_DOWN row (macro 3) that no list reply
// shows but RUN_MACRO can still run.
TEST_F(TriggerServersTest, ATranscriptByteForByte) {
  AddRow(Host.Summary, QStringLiteral("TCPIP"), Button(1, 10, QStringLiteral("Ten")), 0);
  AddRow(Host.Summary, QStringLiteral("TCPIP"), Button(1, 2, QStringLiteral("Caf\u00e9 \u20ac")), 1);
  AddRow(Host.Summary, QStringLiteral("TCPIP"), Button(2, 1, QStringLiteral("Other")), 2);
  AddRow(Host.Summary, QStringLiteral("BUTTON_DOWN"), QStringLiteral("[Pad].B01"), 3);
  const int port = StartTcp();
  TRemote remote(port);
  ASSERT_TRUE(remote.Await("SKW4\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return Servers.ClientCount() == 1; }));
  EXPECT_EQ(Host.Log, QStringList{"TCP/IP Server: Client connected from 127.0.0.1"});

  // Requests are case sensitive. The lower-case one is logged but gets no answer, so Replies()
  // must equal the one list exactly.
  remote.Send("get_macro_list_1\r\nGET_MACRO_LIST_1\r\n");
  // The title Café € travels as one byte per character. Each macro is title, the three fixed
  // fields and its number joined by F2, ended by F3, and the reply ends with CRLF.
  const QByteArray list = "MACRO_LIST\x01"
                          "Caf\xe9 \x80\x02" "D\x02" "255\x02" "16777215\x02" "1\x03"
                          "Ten\x02" "D\x02" "255\x02" "16777215\x02" "0\x03\r\n";
  ASSERT_TRUE(remote.Await(list));
  EXPECT_EQ(remote.Replies(), list) << "the lower-case request gets nothing";
  remote.Send("GET_MACRO_LIST_3\r\n");
  // Device 3 has no rows and still gets a reply with an empty list.
  ASSERT_TRUE(remote.Await("MACRO_LIST\x01\r\n"));

  // Seven lines in one send. Only RUN_MACRO 3 names a row; a missing argument, a non-number, an
  // unknown row, an overflowing number and -1 start nothing. The final device 2 request marks that
  // all earlier lines were handled.
  remote.Send(QByteArray("RUN_MACRO\x01") + "3\r\nRUN_MACRO\r\nRUN_MACRO\x01x\r\nRUN_MACRO\x01" "99\r\n"
              "RUN_MACRO\x01" "99999999999999999999\r\nRUN_MACRO\x01-1\r\nGET_MACRO_LIST_2\r\n");
  ASSERT_TRUE(remote.Await("Other"));
  EXPECT_EQ(Host.Rows, QList<int>{3}) << "row 3 is no TCP/IP trigger and still runs; the bad forms do nothing";
  // Index 0 is the connect line. The logged list shows the title in Unicode and F2/F3 as
  // characters, unlike the bytes on the wire.
  EXPECT_EQ(Host.Log.mid(1, 5),
            (QStringList{"TCP/IP Server: Received: get_macro_list_1", "TCP/IP Server: Received: GET_MACRO_LIST_1",
                         "TCP/IP Server: MACRO_LIST:" + QStringLiteral("Caf\u00e9 \u20ac") + F2 + "D" + F2 + "255" + F2 +
                             "16777215" + F2 + "1" + F3 + "Ten" + F2 + "D" + F2 + "255" + F2 + "16777215" + F2 + "0" + F3,
                         "TCP/IP Server: Received: GET_MACRO_LIST_3", "TCP/IP Server: MACRO_LIST:"}));

  Servers.BroadcastMacrosUpdated();
  // The short-circuit accepts the broadcast whether it already arrived or arrives while waiting.
  ASSERT_TRUE(remote.Received.endsWith("MACROS_UPDATED\r\n") || remote.Await("MACROS_UPDATED\r\n"));
  remote.Socket.disconnectFromHost();
  ASSERT_TRUE(WaitUntil([&] { return Servers.ClientCount() == 0; }));
  EXPECT_EQ(Host.Log.last(), QStringLiteral("TCP/IP Server: Client [127.0.0.1] disconnected."));
}

// The 16 bytes hold two lines, the second empty, and the 200 NUL bytes make a third. Each is
// logged with bytes mapped one to one to characters (0xff becomes U+00FF). None gets a reply or
// starts a row.
TEST_F(TriggerServersTest, GarbageIsLoggedAndUnanswered) {
  const int port = StartTcp();
  TRemote remote(port);
  ASSERT_TRUE(remote.Await("SKW4\r\n"));
  remote.Send(QByteArray("\x00\x01\xff\x7f garbage\r\n\r\n", 16) + QByteArray(200, '\0') + "\r\n");
  remote.Send("GET_MACRO_LIST_1\r\n");
  ASSERT_TRUE(remote.Await("MACRO_LIST"));
  EXPECT_EQ(remote.Replies(), QByteArray("MACRO_LIST\x01\r\n")) << "only the request was answered";
  EXPECT_EQ(Host.Log.at(1), QStringLiteral("TCP/IP Server: Received: ") + QChar(0) + F1 + QChar(0xff) + QChar(0x7f) +
                                QStringLiteral(" garbage"));
  EXPECT_EQ(Host.Log.at(2), QStringLiteral("TCP/IP Server: Received: "));
  // 25 is the length of the "TCP/IP Server: Received: " prefix, followed by the 200 NULs kept as
  // characters.
  EXPECT_EQ(Host.Log.at(3).size(), 25 + 200);
  EXPECT_TRUE(Host.Rows.isEmpty());
}

// 255 bytes plus CRLF still fit. 300 bytes with no line end exceed the limit while still buffered,
// and only that client is closed.
TEST_F(TriggerServersTest, ALineOverTheLimitClosesTheClient) {
  const int port = StartTcp();
  TRemote fits(port), tooLong(port);
  ASSERT_TRUE(fits.Await("SKW4\r\n") && tooLong.Await("SKW4\r\n"));
  fits.Send(QByteArray(255, 'a') + "\r\n");
  tooLong.Send(QByteArray(300, 'b'));  // no line end at all
  ASSERT_TRUE(tooLong.AwaitClosed());
  EXPECT_TRUE(Host.Log.contains(QStringLiteral("TCP/IP Server: Client  [127.0.0.1] line limit exceeded.")));
  EXPECT_TRUE(Host.Log.contains(QStringLiteral("TCP/IP Server: Received: ") + QString(255, u'a')));
  EXPECT_FALSE(fits.Closed);
  EXPECT_EQ(Servers.ClientCount(), 1);
}

// Fills the server to MaxClients in waited-for batches of 32, then opens two more that must be
// closed without the banner. Indices 256 and 257 are the first two past the cap of 256 that the
// refusal message names.
TEST_F(TriggerServersTest, ClientsBeyondTheCapAreClosedAtOnce) {
  const int port = StartTcp();
  std::vector<std::unique_ptr<TRemote>> remotes;
  // In batches, so that the listen backlog never drops a connection attempt.
  while (int(remotes.size()) < TTriggerServers::MaxClients) {
    for (int i = 0; i < 32; ++i) remotes.push_back(std::make_unique<TRemote>(port));
    ASSERT_TRUE(WaitUntil([&] { return Servers.ClientCount() == int(remotes.size()); }));
  }
  remotes.push_back(std::make_unique<TRemote>(port));
  remotes.push_back(std::make_unique<TRemote>(port));
  ASSERT_TRUE(remotes[256]->AwaitClosed() && remotes[257]->AwaitClosed());
  EXPECT_FALSE(remotes[256]->Received.contains("SKW4")) << "no banner for a refused client";
  EXPECT_EQ(Servers.ClientCount(), TTriggerServers::MaxClients);
  // Two refusals in quick succession produce a single log line, which keeps the log bounded during
  // a flood.
  EXPECT_EQ(Host.Log.filter(QStringLiteral("refused")).size(), 1) << "one line a second at most";
  EXPECT_EQ(Host.Log.filter(QStringLiteral("refused")).first(),
            QStringLiteral("TCP/IP Server: Client [127.0.0.1] refused: 256 clients are connected already."));
  EXPECT_EQ(Servers.Status().TcpClients, TTriggerServers::MaxClients);
}

// Each list reply holds 50 titles of 250 characters, about 13 KB, so 100 requests per round ask
// for over a megabyte the client never reads. Rounds stop as soon as the server drops the client.
TEST_F(TriggerServersTest, AClientThatDoesNotReadIsClosed) {
  // Long titles make each reply large; the client asks and never reads.
  for (int i = 0; i < 50; ++i) AddRow(Host.Summary, QStringLiteral("TCPIP"), Button(1, i + 1, QString(250, u'T')), i);
  const int port = StartTcp();
  TStubbornClient client(port);
  ASSERT_TRUE(client.Connected);
  ASSERT_TRUE(WaitUntil([&] { return Servers.ClientCount() == 1; }));
  QByteArray requests;
  for (int i = 0; i < 100; ++i) requests += "GET_MACRO_LIST_1\r\n";
  for (int round = 0; round < 20 && Servers.ClientCount() == 1; ++round) {
    client.Send(requests);
    QTest::qWait(20);
  }
  ASSERT_TRUE(WaitUntil([&] { return Servers.ClientCount() == 0; }));
  EXPECT_TRUE(Host.Log.contains(QStringLiteral("TCP/IP Server: Client  [127.0.0.1] closed: it does not read what is sent to it.")));
}

// Both clients are raw sockets read on threads, so only StopTcp itself can deliver the output
// still queued. The reader threads end when the server closes the connections.
TEST_F(TriggerServersTest, StoppingDeliversPendingOutputBeforeClosing) {
  for (int i = 0; i < 20; ++i) AddRow(Host.Summary, QStringLiteral("TCPIP"), Button(1, i + 1, QString(250, u'T')), i);
  const int port = StartTcp();
  TStubbornClient first(port), second(port);
  ASSERT_TRUE(WaitUntil([&] { return Servers.ClientCount() == 2; }));
  first.Send("GET_MACRO_LIST_1\r\n");
  // The log line means the list was already written to first's socket before the readers start.
  ASSERT_TRUE(WaitUntil([&] { return Host.Log.filter(QStringLiteral("MACRO_LIST:")).size() == 1; }));
  QByteArray firstReceived, secondReceived;
  std::thread firstReader = first.ReadAllInto(firstReceived);
  std::thread secondReader = second.ReadAllInto(secondReceived);
  // Written into the sockets' buffers, not sent yet: the event loop has not run since.
  Servers.BroadcastMacrosUpdated();
  Servers.StopTcp();
  firstReader.join();
  secondReader.join();
  // first receives the banner, the list and the broadcast, in that order; second gets only the
  // banner and the broadcast.
  EXPECT_TRUE(firstReceived.startsWith("SKW4\r\nMACRO_LIST\x01"));
  EXPECT_TRUE(firstReceived.endsWith("\x03\r\nMACROS_UPDATED\r\n"));
  EXPECT_EQ(secondReceived, QByteArray("SKW4\r\nMACROS_UPDATED\r\n"));
  EXPECT_EQ(Host.Log.mid(Host.Log.size() - 3),
            (QStringList{"TCP/IP Server: Client [127.0.0.1] disconnected.", "TCP/IP Server: Client [127.0.0.1] disconnected.",
                         "Trigger TCP/IP Server: Offline."}));
  EXPECT_FALSE(Servers.Status().TcpOnline);
}

TEST_F(TriggerServersTest, ConnectingAndLeavingLeavesNothingBehind) {
  // The warm-up is kept out of the count, since the first connection may open descriptors that
  // stay for the process.
  const int port = StartTcp();
  {  // the first connection may open what stays for the process (the event dispatcher's own)
    TRemote warmUp(port);
    ASSERT_TRUE(warmUp.Await("SKW4\r\n"));
  }
  ASSERT_TRUE(WaitUntil([&] { return Servers.ClientCount() == 0; }));
  Settle();
  Host.Log.clear();
  const int descriptors = OpenDescriptors();
  // abort drops each client at once without a graceful close. Over 1000 rounds, any socket or
  // descriptor kept per client would show in the counts below.
  for (int i = 0; i < 1000; ++i) {
    TRemote remote(port);
    ASSERT_TRUE(remote.Await("SKW4\r\n")) << i;
    remote.Socket.abort();
  }
  ASSERT_TRUE(WaitUntil([&] { return Servers.ClientCount() == 0; }));
  Settle();
  // No QTcpSocket may remain a child of the servers object once every client has left.
  EXPECT_EQ(Servers.findChildren<QTcpSocket*>().size(), 0);
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_EQ(Host.Log.filter(QStringLiteral("connected from")).size(), 1000);
  EXPECT_EQ(Host.Log.filter(QStringLiteral("disconnected.")).size(), 1000);
}

// FOnStatusChanged fires once on start, once when the client connects and once when it leaves. The
// counts are exact, so any extra notification fails the test.
TEST_F(TriggerServersTest, StatusFollowsTheServersAndTheirClients) {
  int changes = 0;
  Servers.FOnStatusChanged = [&] { ++changes; };
  const int port = StartTcp();
  EXPECT_EQ(changes, 1);
  TTriggerServerStatus status = Servers.Status();
  EXPECT_TRUE(status.TcpOnline);
  EXPECT_EQ(status.TcpAddress, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(status.TcpPort, port);
  {
    TRemote remote(port);
    ASSERT_TRUE(WaitUntil([&] { return Servers.Status().TcpClients == 1; }));
    EXPECT_EQ(changes, 2);
  }
  ASSERT_TRUE(WaitUntil([&] { return Servers.Status().TcpClients == 0; }));
  EXPECT_EQ(changes, 3);
  Servers.StopAll();
  status = Servers.Status();
  EXPECT_FALSE(status.TcpOnline || status.UdpOnline);
}

}  // namespace
