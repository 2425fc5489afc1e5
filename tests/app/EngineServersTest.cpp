/*
 * Runs the engine over the simulated platform with the real UDP and TCP/IP trigger servers, bound
 * to loopback ports the system picks, and drives them through real sockets. SetUp turns both
 * servers on with port 0, adds four macros whose triggers come from different sources, runs the
 * start-up step directly and keeps the ports that resulted in Status. Every test reaches the
 * servers through those ports. Datagrams and TCP data arrive through the event loop, so tests wait
 * on the engine's log or on socket replies with WaitUntil rather than checking at once.
 */
#include "input/TriggerServers.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/SimEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Separator between a script command and its argument, as in the PAUSE lines AddMacro writes.
const QChar F1(1);


// The engine over the simulated platform with the real servers on loopback
// ports the system chooses. Macros: "Hex" (UDP 01ffa3), "Odd" (UDP 1ffa3),
// "Remote" (a TCP/IP button of device 1), "Pad" (a button trigger), each a
// long pause so that it stays listed as running.
class EngineServersTest : public TSimEngineTest {
protected:
  void SetUp() override {
    // Installed before Create, so the engine that Create builds up already holds the real servers.
    Engine.SetTriggerServers(std::make_unique<TTriggerServers>(Engine.ServerHost()));
    Engine.Create();
    bwkTSettings& settings = Engine.Settings();
    settings.UDPServerEnabled = settings.TCPIPServerEnabled = true;
    settings.UDPServerAddress = settings.TCPIPServerAddress = QStringLiteral("127.0.0.1");
    // Port 0 lets the system pick a free port for each server; the TCP/IP port setting is text,
    // hence the string form below.
    settings.UDPServerPort = 0;
    settings.TCPIPServerPort = QStringLiteral("0");
    Engine.Shown();
    Engine.Profiles().EnsureProfile();
    AddMacro("Hex", "UDP", "01ffa3");
    AddMacro("Odd", "UDP", "1ffa3");
    // Fields are separated by \x01; the literal is split wherever a field starts with a hex digit,
    // because "\x01" followed directly by "D" or a digit would be read as a single longer escape.
    AddMacro("Remote", "TCPIP", "1\x01" "1\x01Title\x01" "Description\x01" "0\x01" "16777215");
    AddMacro("Pad", "BUTTON_DOWN", "[Pad].B01");
    // Runs the start-up step at once instead of waiting for its timer; this step starts the
    // servers and puts the engine into the running state.
    Engine.tmrStartupTimerTimer();
    ASSERT_EQ(Engine.State(), TEngineState::esRunning);
    // The chosen ports are only known after the servers listen, so they are read here and not from
    // the settings, which still hold 0.
    Status = Engine.Servers()->Status();
    ASSERT_TRUE(Status.UdpOnline && Status.TcpOnline);
  }
  void TearDown() override { Engine.Macros().TerminateAllTasks(); }

  void AddMacro(const char* AName, const char* ASource, const char* AData) {
    ASSERT_TRUE(Engine.Scripts().NewMacro(QString::fromLatin1(AName)).Ok);
    TSKWProfile& profile = *Engine.Profiles().Current();
    const int macro = profile.Macros.List.IndexOf(QString::fromLatin1(AName));
    // The long pause keeps a started macro running until TearDown stops it.
    Engine.Scripts().AddScriptLines(macro, -1, {QStringLiteral("PAUSE") + F1 + QStringLiteral("60000")});
    Engine.Scripts().AddTrigger(macro, QString::fromLatin1(ASource), QString::fromLatin1(AData));
  }

  // Returns matching lines in log order with the prefix cut off; for example, "SYSTEM> UDP Server:
  // 01FFA3" with the prefix "SYSTEM> UDP Server: " gives "01FFA3".
  QStringList Logged(const QString& APrefix) {
    QStringList lines;
    for (const QString& line : Engine.LogLines().Lines())
      if (line.startsWith(APrefix)) lines << line.mid(APrefix.size());
    return lines;
  }
  // Reads started macros from the log, so a macro counts once it was started, even if it had
  // already ended.
  QStringList Started() { return Logged(QStringLiteral("SCRIPT> Running Macro: ")); }

  TTriggerServerStatus Status;
};

TEST_F(EngineServersTest, ADatagramFiresTheUdpTriggerOfItsHexData) {
  QUdpSocket sender;
  // The first datagram matches the six-digit trigger. The second is logged as 1FFA30, which begins
  // like the five-digit trigger but is not equal to it.
  sender.writeDatagram(QByteArray("\x01\xff\xa3", 3), QHostAddress(QHostAddress::LocalHost), quint16(Status.UdpPort));
  sender.writeDatagram(QByteArray("\x1f\xfa\x30", 3), QHostAddress(QHostAddress::LocalHost), quint16(Status.UdpPort));
  // Waits for both lines, because each datagram is handled only when the event loop delivers it.
  ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("SYSTEM> UDP Server: ")).size() == 2; }));
  // Each byte becomes two upper-case hex digits, so a datagram's text always has an even length
  // and data of odd length, such as 1ffa3, can never match.
  EXPECT_EQ(Logged(QStringLiteral("SYSTEM> UDP Server: ")), (QStringList{"01FFA3", "1FFA30"}));
  EXPECT_EQ(Started(), QStringList{"Hex"}) << "the trigger of five digits never fires";
}

TEST_F(EngineServersTest, RemotesHearOfEveryChangeOfTheTriggerSummaryButNotOfToggles) {
  QTcpSocket remote;
  QByteArray received;
  // Appends every chunk as it arrives, because a single read may hold part of a line or several
  // lines.
  QObject::connect(&remote, &QTcpSocket::readyRead, [&] { received += remote.readAll(); });
  remote.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(Status.TcpPort));
  // The server greets a new connection with SKW4 before anything is asked.
  ASSERT_TRUE(WaitUntil([&] { return received == "SKW4\r\n"; }));
  TScriptOperations& scripts = Engine.Scripts();
  struct TStep {
    const char* What;
    std::function<void()> Change;
    int Updates;
  };
  // Updates is the number of MACROS_UPDATED notices a change should send: 1 when the trigger
  // summary changes, 0 for toggles and script lines.
  const TStep steps[] = {
      {"add trigger", [&] { scripts.AddTrigger(0, QStringLiteral("UDP"), QStringLiteral("02")); }, 1},
      {"edit trigger", [&] { scripts.EditTrigger(0, 1, QStringLiteral("UDP"), QStringLiteral("03")); }, 1},
      {"toggle trigger", [&] { scripts.ToggleTrigger(0, 1); }, 0},
      {"delete trigger", [&] { scripts.DeleteTrigger(0, 1); }, 1},
      {"new macro", [&] { scripts.NewMacro(QStringLiteral("New")); }, 1},
      {"rename macro", [&] { scripts.RenameMacro(0, QStringLiteral("Renamed")); }, 1},
      {"duplicate macro", [&] { scripts.DuplicateMacro(0, QStringLiteral("Copy")); }, 1},
      {"toggle macro", [&] { scripts.ToggleMacro(0); }, 0},
      {"delete macro", [&] { scripts.DeleteMacro(0); }, 1},
      {"script line", [&] { scripts.AddScriptLines(0, -1, {QStringLiteral("LOCK")}); }, 0},
      {"profile load", [&] {
         ASSERT_TRUE(Engine.Profiles().Create(QStringLiteral("Other")).Ok);
         Engine.Profiles().Select(Engine.Profiles().Store().IndexOf(QStringLiteral("Other")));
         Engine.ProfileLoaded();  // as the profile box and a PROFILE command do
       }, 1},
  };
  for (const TStep& step : steps) {
    step.Change();
    // A marker request behind the change: its reply comes after any update.
    remote.write("GET_MACRO_LIST_2\r\n");
    ASSERT_TRUE(WaitUntil([&] { return received.endsWith("MACRO_LIST\x01\r\n"); })) << step.What;
    // Counting over the whole buffer catches a notice wherever it falls, as long as it comes
    // before the marker's reply.
    EXPECT_EQ(received.count("MACROS_UPDATED\r\n"), step.Updates) << step.What;
    // Cleared so that each step's notices are counted on their own.
    received.clear();
  }
}

TEST_F(EngineServersTest, RunMacroStartsTheRowItNamesWhateverItsSource) {
  TSKWProfile& profile = *Engine.Profiles().Current();
  const TTriggerSummary& summary = profile.TriggerSummary;
  // Each of SetUp's four macros has exactly one trigger, so the summary has four rows.
  ASSERT_EQ(summary.Count(), 4);
  int padRow = -1;
  for (int i = 0; i < summary.Count(); ++i)
    if (summary[i].Source == QLatin1String("BUTTON_DOWN")) padRow = i;
  ASSERT_GE(padRow, 0);
  Engine.Scripts().ToggleMacro(summary[padRow].MacroIndex);  // disabled: still run by number

  QTcpSocket remote;
  QByteArray received;
  QObject::connect(&remote, &QTcpSocket::readyRead, [&] { received += remote.readAll(); });
  remote.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(Status.TcpPort));
  // The expected reply below shows that list 1 holds only the Remote row, the one TCP/IP trigger,
  // and ends with \x03 and a line break.
  remote.write("GET_MACRO_LIST_1\r\n");
  ASSERT_TRUE(WaitUntil([&] { return received.endsWith("\x03\r\n"); }));
  const int remoteRow = summary.IndexOf(QStringLiteral("Remote"));
  // The Remote trigger's fields after its first two come back separated by \x02, followed by its
  // row number in the summary.
  EXPECT_EQ(received, "SKW4\r\nMACRO_LIST\x01Title\x02" "Description\x02" "0\x02" "16777215\x02" +
                          QByteArray::number(remoteRow) + "\x03\r\n");
  // Both commands are sent in one write. The Pad row starts even though its macro is disabled and
  // its trigger is not TCP/IP, since RUN_MACRO selects by summary row.
  remote.write("RUN_MACRO\x01" + QByteArray::number(padRow) + "\r\nRUN_MACRO\x01" + QByteArray::number(remoteRow) + "\r\n");
  ASSERT_TRUE(WaitUntil([&] { return Started().size() == 2; }));
  // The starts follow the order of the commands in the write.
  EXPECT_EQ(Started(), (QStringList{"Pad", "Remote"}));
}

TEST_F(EngineServersTest, ClosingStopsBothServers) {
  // Both servers report Online during start-up; these are the first two lines with this prefix.
  const QStringList before = Logged(QStringLiteral("SYSTEM> Trigger "));
  EXPECT_EQ(before, (QStringList{"UDP Server: Online.", "TCP/IP Server: Online."}));
  Engine.CloseQuery();
  EXPECT_EQ(Logged(QStringLiteral("SYSTEM> Trigger ")).mid(2),
            (QStringList{"UDP Server: Offline.", "UDP Server: Offline.", "TCP/IP Server: Offline."}))
      << "the UDP server stops as the close begins and again in the cleanup";
  QUdpSocket probe;
  // A second bind to the server's old port succeeds only once the server has released it.
  EXPECT_TRUE(probe.bind(QHostAddress(QHostAddress::LocalHost), quint16(Status.UdpPort))) << "the port is free again";
}

TEST_F(EngineServersTest, TheDialogsSettingsRestartTheServers) {
  QUdpSocket taken;
  // A socket bound to a free port makes the next bind to that same port fail.
  ASSERT_TRUE(taken.bind(QHostAddress(QHostAddress::LocalHost), 0));
  // The padded address checks that trimming also happens when the start fails.
  const TResult<void> failed = Engine.SetUdpServer(QStringLiteral(" 127.0.0.1 "), taken.localPort(), true);
  ASSERT_FALSE(failed.Ok());
  EXPECT_EQ(Engine.Settings().UDPServerAddress, QStringLiteral("127.0.0.1")) << "stored trimmed all the same";
  EXPECT_EQ(Engine.Settings().UDPServerPort, taken.localPort());
  EXPECT_FALSE(Engine.Servers()->Status().UdpOnline);
  EXPECT_TRUE(Engine.SetUdpServer(QStringLiteral("127.0.0.1"), 0, true).Ok()) << "Ok restarts even when still enabled";
  EXPECT_TRUE(Engine.Servers()->Status().UdpOnline);

  // The TCP/IP server only starts or stops when its flag changes.
  EXPECT_TRUE(Engine.SetTcpServer(QStringLiteral("127.0.0.1"), QStringLiteral("1"), true).Ok());
  EXPECT_EQ(Engine.Servers()->Status().TcpPort, Status.TcpPort) << "a new port waits for the next start";
  // Turning the flag off stops the server and still stores the given port.
  Engine.SetTcpServer(QStringLiteral("127.0.0.1"), QStringLiteral("0"), false);
  EXPECT_FALSE(Engine.Servers()->Status().TcpOnline);
  EXPECT_EQ(Engine.Settings().TCPIPServerPort, QStringLiteral("0"));
}

TEST_F(EngineServersTest, ATcpIpServerThatCouldNotStartStartsWhenEnabledAgain) {
  QTcpServer taken;
  // Occupies a port so that the TCP/IP server cannot listen on it.
  ASSERT_TRUE(taken.listen(QHostAddress(QHostAddress::LocalHost), 0));
  // Switched off first, so the next call changes the flag and actually tries to start.
  Engine.SetTcpServer(QStringLiteral("127.0.0.1"), QStringLiteral("0"), false);
  EXPECT_FALSE(Engine.SetTcpServer(QStringLiteral("127.0.0.1"), QString::number(taken.serverPort()), true).Ok());
  ASSERT_FALSE(Engine.Servers()->Status().TcpOnline);
  // Still enabled, and corrected: the user expects it to listen now, not at the next start.
  EXPECT_TRUE(Engine.SetTcpServer(QStringLiteral("127.0.0.1"), QStringLiteral("0"), true).Ok());
  EXPECT_TRUE(Engine.Servers()->Status().TcpOnline);
}

}  // namespace
