// The real pulsecaster and pulsecatcher executables, talking over loopback.
#include "tools/common/HexText.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QUdpSocket>

#include <csignal>

namespace {

// A port that nothing holds right now: bound by the system's choice and let go at once.
quint16 FreeUdpPort(const QHostAddress& AAddress = QHostAddress::LocalHost) {
  QUdpSocket probe;
  if (!probe.bind(AAddress, 0)) return 0;
  return probe.localPort();
}

bool HasIPv6Loopback() {
  QUdpSocket probe;
  return probe.bind(QHostAddress::LocalHostIPv6, 0);
}

struct TRun {
  int Status = -1;
  QString Out, Err;
};

TRun RunCaster(const QStringList& AArgs) {
  QProcess process;
  process.start(QStringLiteral(PULSECASTER_BINARY), AArgs);
  TRun run;
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// A pulsecatcher that has bound its socket (it says so on stderr before it reads anything).
class TCatcher {
 public:
  explicit TCatcher(const QStringList& AArgs) {
    FProcess.start(QStringLiteral(PULSECATCHER_BINARY), AArgs);
    FProcess.setReadChannel(QProcess::StandardError);
    while (!FErr.contains(u"Listening on") && FProcess.waitForReadyRead(10000))
      FErr += QString::fromUtf8(FProcess.readAllStandardError());
    FProcess.setReadChannel(QProcess::StandardOutput);
  }
  ~TCatcher() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished();
    }
  }
  bool Listening() const { return FErr.contains(u"Listening on"); }
  // Waits for the program to end by itself; its status, or -1 when it had to be killed.
  int Finish(QString& AOut) {
    if (!FProcess.waitForFinished(10000)) return -1;
    AOut = QString::fromUtf8(FProcess.readAllStandardOutput());
    FErr += QString::fromUtf8(FProcess.readAllStandardError());
    return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
  }
  // Waits until ALines complete output lines have arrived.
  QStringList ReadLines(int ALines) {
    while (FOut.count(u'\n') < ALines && FProcess.waitForReadyRead(10000))
      FOut += QString::fromUtf8(FProcess.readAllStandardOutput());
    QStringList lines = FOut.split(u'\n');
    lines.removeLast();
    return lines;
  }
  void Signal(int ASignal) { ::kill(static_cast<pid_t>(FProcess.processId()), ASignal); }
  const QString& Err() const { return FErr; }

 private:
  QProcess FProcess;
  QString FErr, FOut;
};

}  // namespace

TEST(ToolProcess, SentBytesArriveByteForByte) {
  const quint16 port = FreeUdpPort();
  ASSERT_NE(port, 0);
  TCatcher catcher({"--listen", QString::number(port), "--count", "3"});
  ASSERT_TRUE(catcher.Listening()) << catcher.Err().toStdString();

  const QString target = QStringLiteral("127.0.0.1:%1").arg(port);
  // Lower case in, upper case out; a 0x00 byte inside and an empty payload must survive too.
  for (const char* hex : {"ff018c28", "0A00FF", ""}) {
    const TRun run = RunCaster({"--send", target, QString::fromLatin1(hex)});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringLiteral("Sent: %1\n").arg(QString::fromLatin1(hex)));
  }
  QString out;
  EXPECT_EQ(catcher.Finish(out), 0);
  EXPECT_EQ(out, "FF018C28\n0A00FF\n\n");
}

TEST(ToolProcess, SendsOverIPv6Loopback) {
  if (!HasIPv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  const quint16 port = FreeUdpPort(QHostAddress::LocalHostIPv6);
  TCatcher catcher({"--listen", QStringLiteral("[::1]:%1").arg(port), "--count", "1"});
  ASSERT_TRUE(catcher.Listening()) << catcher.Err().toStdString();
  EXPECT_EQ(RunCaster({"--send", QStringLiteral("[::1]:%1").arg(port), "01EE28F6"}).Status, 0);
  QString out;
  EXPECT_EQ(catcher.Finish(out), 0);
  EXPECT_EQ(out, "01EE28F6\n");
}

TEST(ToolProcess, BadArgumentsOrHexSendNothingAndExitTwo) {
  QUdpSocket watcher;
  ASSERT_TRUE(watcher.bind(QHostAddress::LocalHost, 0));
  const QString target = QStringLiteral("127.0.0.1:%1").arg(watcher.localPort());
  const QStringList badRuns[] = {
      {"--send", target, "FFF"},       // odd length
      {"--send", target, "$FF"},       // not hex
      {"--send", target, "FF 01"},     // a blank
      {"--send", target},              // no data
      {"--send", "127.0.0.1", "FF"},   // no port
      {"--send", "[::1]", "FF"},       // no port after brackets
      {"--send", "127.0.0.1:0", "FF"}, // port out of range
      {"--sned", target, "FF"},        // unknown option
  };
  for (const QStringList& args : badRuns) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const TRun run = RunCaster(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_FALSE(run.Err.isEmpty());
  }
  // Every run has ended, so a datagram from any of them would already be queued.
  EXPECT_FALSE(watcher.waitForReadyRead(200));
  EXPECT_FALSE(watcher.hasPendingDatagrams());
}

TEST(ToolProcess, SocketErrorExitsOne) {
  // Larger than any UDP datagram can be: the kernel refuses it on loopback, nothing leaves the host.
  const quint16 port = FreeUdpPort();
  const TRun run = RunCaster({"--send", QStringLiteral("127.0.0.1:%1").arg(port), QString(2 * 65508, u'A')});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Out.isEmpty());
  EXPECT_TRUE(run.Err.contains(u"cannot send")) << run.Err.toStdString();
}

TEST(ToolProcess, BindOfAPortInUseExitsOneWithTheReason) {
  QUdpSocket holder;
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
  QProcess process;
  process.start(QStringLiteral(PULSECATCHER_BINARY), {"--listen", QStringLiteral("127.0.0.1:%1").arg(holder.localPort())});
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitCode(), 1);
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(err.contains(u"cannot bind")) << err.toStdString();
  EXPECT_TRUE(err.contains(u"in use", Qt::CaseInsensitive)) << err.toStdString();
}

TEST(ToolProcess, BothToolsAnswerVersionWithoutADisplay) {
  for (const char* binary : {PULSECASTER_BINARY, PULSECATCHER_BINARY}) {
    SCOPED_TRACE(binary);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(QLatin1String(binary), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray name = QByteArray(binary).contains("pulsecaster") ? "Pulsecaster " : "Pulsecatcher ";
    EXPECT_EQ(process.readAllStandardOutput(), name + STICKWEAVE_VERSION "\n");
  }
}

TEST(ToolProcess, ListenerBadArgumentsExitTwo) {
  for (const QStringList& args : {QStringList{"--listen"}, QStringList{"--listen", "0"},
                                  QStringList{"--listen", "50000", "--count", "0"},
                                  QStringList{"--listen", "50000", "--count", "x"},
                                  QStringList{"--listen", "50000", "--cout", "2"},
                                  QStringList{"--listen", "nohost:50000"}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    QProcess process;
    process.start(QStringLiteral(PULSECATCHER_BINARY), args);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_FALSE(process.readAllStandardError().isEmpty());
  }
}

TEST(ToolProcess, ListenerPrintsEachLineAtOnceAndStopsOnSignals) {
  for (int stopSignal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(stopSignal);
    const quint16 port = FreeUdpPort();
    TCatcher catcher({"--listen", QStringLiteral("127.0.0.1:%1").arg(port)});
    ASSERT_TRUE(catcher.Listening()) << catcher.Err().toStdString();
    QUdpSocket sender;
    // The first line must be readable while the program still runs: its output is flushed per line.
    sender.writeDatagram(QByteArray("\x0A\xFF", 2), QHostAddress::LocalHost, port);
    EXPECT_EQ(catcher.ReadLines(1), QStringList{"0AFF"});
    sender.writeDatagram(QByteArray("\x01", 1), QHostAddress::LocalHost, port);
    EXPECT_EQ(catcher.ReadLines(2), (QStringList{"0AFF", "01"}));
    catcher.Signal(stopSignal);
    QString rest;
    EXPECT_EQ(catcher.Finish(rest), 0);
  }
}
