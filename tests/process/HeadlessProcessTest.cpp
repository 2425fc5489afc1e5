#include "core/SKWProfile.h"
#include "tests/fixtures/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString Binary = QStringLiteral(STICKWEAVE_BINARY);

// A headless Stickweave in a throwaway home, killed if a test leaves it running.
class THeadless {
public:
  // AModifier runs in the child between fork and exec.
  explicit THeadless(const TTempHome& AHome, QStringList AArgs = {QStringLiteral("--headless")},
                     std::function<void()> AModifier = {}) {
    QProcessEnvironment env = AHome.Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));  // for the window
    FProcess.setProcessEnvironment(env);
    if (AModifier) FProcess.setChildProcessModifier(AModifier);
    FProcess.start(Binary, AArgs);
  }
  ~THeadless() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }
  // Waits until the start-up timer's steps are done.
  bool WaitRunning() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
      FErr += FProcess.readAllStandardError();
      if (FErr.contains("start-up complete")) return true;
      if (!FProcess.waitForReadyRead(200) && FProcess.state() == QProcess::NotRunning) return false;
    }
    return false;
  }
  void Signal(int ASignal) { ::kill(static_cast<pid_t>(FProcess.processId()), ASignal); }
  // The orderly shutdown ran to its end: exit status 0, settings and log file written.
  void ExpectOrderlyEnd(const TTempHome& AHome, int AWaitMs = 10000) {
    ASSERT_TRUE(FProcess.state() == QProcess::NotRunning || WaitFinished(AWaitMs)) << "still running";
    EXPECT_EQ(FProcess.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProcess.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(AHome.ConfigFile()));
    EXPECT_EQ(QDir(AHome.DocumentsPath() + QStringLiteral("/Logs")).entryList({QStringLiteral("Log_*.txt")}).size(), 1);
  }
  bool WaitFinished(int AMs) { return FProcess.waitForFinished(AMs); }
  QProcess& Process() { return FProcess; }
  QByteArray Out() { return FProcess.readAllStandardOutput(); }

private:
  QProcess FProcess;
  QByteArray FErr;
};

TEST(HeadlessProcess, SigtermShutsDownInOrderAndSavesSettingsAndLog) {
  TTempHome home;
  THeadless app(home);
  ASSERT_TRUE(app.WaitRunning());
  app.Signal(SIGTERM);
  ASSERT_TRUE(app.WaitFinished(10000));
  EXPECT_EQ(app.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.Process().exitCode(), 0);
  EXPECT_TRUE(app.Out().startsWith("SYSTEM> Starting up...\nSYSTEM> Copying dist files...\n"));

  QSettings settings(home.ConfigFile(), QSettings::IniFormat);
  EXPECT_EQ(settings.value(QStringLiteral("IsFirstRun")).toString(), QStringLiteral("0"));
  EXPECT_EQ(settings.value(QStringLiteral("TCPIPServerPort")).toString(), QStringLiteral("50003"));

  const QStringList logs = QDir(home.DocumentsPath() + QStringLiteral("/Logs")).entryList({QStringLiteral("Log_*.txt")});
  ASSERT_EQ(logs.size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Log_\\d{12}\\.txt$")).match(logs[0]).hasMatch()) << logs[0].toStdString();
  const QString logPath = home.DocumentsPath() + QStringLiteral("/Logs/") + logs[0];
  QFile log(logPath);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().startsWith("SYSTEM> Starting up...\n"));
  // The log file is written before the settings are saved.
  EXPECT_LE(QFileInfo(logPath).lastModified(), QFileInfo(home.ConfigFile()).lastModified());

  // The next start is no longer a first run and its dist copy is skipped.
  THeadless next(home);
  ASSERT_TRUE(next.WaitRunning());
  next.Signal(SIGINT);
  ASSERT_TRUE(next.WaitFinished(10000));
  EXPECT_EQ(next.Process().exitCode(), 0);
}

TEST(HeadlessProcess, SecondInstanceIsRefusedAndTheFirstGoesOn) {
  TTempHome home;
  THeadless first(home);
  ASSERT_TRUE(first.WaitRunning());
  for (const QStringList& args : {QStringList{QStringLiteral("--headless")}}) {
    QProcess second;
    second.setProcessEnvironment(home.Environment());
    second.start(Binary, args);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("The application is already running."));
  }
  EXPECT_EQ(first.Process().state(), QProcess::Running);
  first.Signal(SIGTERM);
  ASSERT_TRUE(first.WaitFinished(10000));
  EXPECT_EQ(first.Process().exitCode(), 0);
}

TEST(HeadlessProcess, SecondSignalDuringTheGraceEndsAtOnce) {
  TTempHome home;
  THeadless app(home);
  ASSERT_TRUE(app.WaitRunning());
  QElapsedTimer timer;
  timer.start();
  app.Signal(SIGTERM);
  app.WaitFinished(300);
  ASSERT_EQ(app.Process().state(), QProcess::Running) << "the first signal starts the 3-second grace";
  app.Signal(SIGTERM);
  ASSERT_TRUE(app.WaitFinished(10000));
  EXPECT_LT(timer.elapsed(), 2500);
  EXPECT_EQ(app.Process().exitCode(), 0);
  EXPECT_TRUE(QFileInfo::exists(home.ConfigFile()));
}

TEST(HeadlessProcess, SignalDuringStartUpIsKeptForTheOrderlyShutdown) {
  // Started with SIGTERM blocked, the signal stays pending until the program
  // takes it: it stands for a signal in any early moment of the start.
  TTempHome home;
  THeadless app(home, {QStringLiteral("--headless")}, [] {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
  });
  ASSERT_TRUE(app.Process().waitForStarted(5000));
  app.Signal(SIGTERM);
  app.ExpectOrderlyEnd(home);
}

TEST(HeadlessProcess, SignalsWhileItIsBusyNeverHangIt) {
  // A profile so large (14 MB) that saving and backing it up at the first
  // request keeps the main thread busy for a while, as signals keep coming:
  // hundreds of them, each handled on its own.
  TTempHome home;
  const QString folder = home.DocumentsPath() + QStringLiteral("/Profiles/");
  ASSERT_TRUE(QDir().mkpath(folder));
  TSKWProfile profile(QStringLiteral("Large"), false);
  profile.FullPath = folder + QStringLiteral("Large.skwjson");
  for (int m = 0; m < 20000; ++m) {
    const int index = profile.AddMacro(QStringLiteral("Macro %1").arg(m), true);
    for (int l = 0; l < 5; ++l) profile.AddScriptItem(index, -1, QStringLiteral("PAUSE") + QChar(1) + QString::number(l), true);
  }
  ASSERT_TRUE(profile.Save().Ok());

  THeadless app(home);
  ASSERT_TRUE(app.WaitRunning());
  // Paced so that most are handled one by one rather than merged while
  // pending, for as long as the program runs (3 s at most).
  const auto pid = static_cast<pid_t>(app.Process().processId());
  QElapsedTimer sending;
  sending.start();
  for (int i = 0; sending.elapsed() < 3000; ++i) {
    if (i % 64 == 63 && app.WaitFinished(0)) break;
    ::kill(pid, i % 2 == 0 ? SIGTERM : SIGINT);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  app.ExpectOrderlyEnd(home, 15000);
}

TEST(HeadlessProcess, AClosedStandardOutputDoesNotEndIt) {
  // Standard output is a pipe of the test's own, whose reader it closes.
  int output[2];
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  TTempHome home;
  THeadless app(home, {QStringLiteral("--headless")}, [output] { ::dup2(output[1], STDOUT_FILENO); });
  ::close(output[1]);
  ASSERT_TRUE(app.WaitRunning());
  ::close(output[0]);
  app.Signal(SIGTERM);  // the shutdown logs "Backup completed successfully." into the closed pipe
  app.ExpectOrderlyEnd(home);
}

TEST(HeadlessProcess, WindowShutsDownInOrderOnSigterm) {
  TTempHome home;
  THeadless app(home, {});
  ASSERT_TRUE(app.WaitRunning());
  app.Signal(SIGTERM);
  app.ExpectOrderlyEnd(home);
}

TEST(HeadlessProcess, WindowWithoutDisplayAsksForHeadless) {
  TTempHome home;
  QProcess app;
  QProcessEnvironment env = home.Environment();
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  app.setProcessEnvironment(env);
  app.start(Binary, {});
  ASSERT_TRUE(app.waitForFinished(10000));
  EXPECT_EQ(app.exitCode(), 2);
  EXPECT_TRUE(app.readAllStandardError().contains("--headless"));
  EXPECT_FALSE(QFileInfo::exists(home.ConfigFile())) << "nothing started, nothing written";
}

}  // namespace

namespace {

TEST(ProfileSaves, AKillInTheMiddleOfASaveLeavesEveryProfileWhole) {
  QTemporaryDir folder;
  std::mt19937 random(20261213);
  for (int kill = 0; kill < 25; ++kill) {
    QProcess saver;
    saver.start(QStringLiteral(STICKWEAVE_SAVE_LOOP), {folder.path()});
    ASSERT_TRUE(saver.waitForStarted(5000));
    QTest::qWait(30 + static_cast<int>(random() % 150));
    ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
    ASSERT_TRUE(saver.waitForFinished(5000));
    for (int p = 0; p < 3; ++p) {
      const QString path = folder.path() + QStringLiteral("/P%1.skwjson").arg(p);
      if (!QFileInfo::exists(path)) continue;  // killed before its first save
      TSKWProfile profile(QStringLiteral("P%1").arg(p), false);
      profile.FullPath = path;
      QString logged;
      profile.Log = [&](TLogType, const QString& AText) { logged = AText; };
      ASSERT_TRUE(profile.Load()) << "kill " << kill << ": " << logged.toStdString();
      EXPECT_EQ(profile.Macros.List.Count(), 200);
      EXPECT_TRUE(profile.TargetApp.startsWith(QStringLiteral("round ")));
    }
  }
  EXPECT_TRUE(QFileInfo::exists(folder.path() + QStringLiteral("/P0.skwjson"))) << "the saver never got to save";
}

}  // namespace
