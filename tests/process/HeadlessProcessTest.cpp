/*
 * Runs the built program as a child process in throwaway homes and checks its observable behaviour
 * end to end. The behaviour covered is signal-driven orderly shutdown, single-instance refusal,
 * missing drivers, full disks, unreadable settings and profiles, the UDP and voice trigger paths,
 * and the command-line answers. THeadless wraps TProgramProcess with an offscreen window platform
 * and a hook that runs in the child before exec. Free helpers build the inputs (settings text,
 * profile bytes, free ports, installed copies) and read the outputs (stdout, the single log, files
 * on disk). A final test kills a separate save loop at random moments and checks that each profile
 * it leaves still loads whole.
 */
#include "core/ProfileFile.h"
#include "core/SKWProfile.h"
#include "platform/linux/SphinxRecognizer.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/ProgramProcess.h"
#include "tests/fixtures/PulseServer.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/TempHome.h"
#include "tests/platform/VoiceAudio.h"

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
#include <tuple>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Path of the program under test, fixed at build time by the STICKWEAVE_BINARY macro; every test
// starts from it unless it installs its own copy.
const QString Binary = QStringLiteral(STICKWEAVE_BINARY);

// A headless Stickweave in a throwaway home, killed if a test leaves it running.
class THeadless : public TProgramProcess {
public:
  // AModifier runs in the child between fork and exec.
  explicit THeadless(const TTempHome& AHome, QStringList AArgs = {QStringLiteral("--headless")},
                     std::function<void()> AModifier = {}, const QString& ABinary = Binary)
      : THeadless(AHome.Environment(), std::move(AArgs), std::move(AModifier), ABinary) {}
  // AEnvironment: a home's environment with additions (a sound server).
  THeadless(QProcessEnvironment AEnvironment, const QStringList& AArgs, const std::function<void()>& AModifier,
            const QString& ABinary)
      : TProgramProcess(WithOffscreenWindow(std::move(AEnvironment)), AArgs, ABinary, AModifier) {}

  // Sends the signal straight to the child's pid, so the program sees it exactly as it would from
  // a shell kill.
  void Signal(int ASignal) { ::kill(static_cast<pid_t>(Process().processId()), ASignal); }
  // The orderly shutdown ran to its end: exit status 0, settings and log file written.
  void ExpectOrderlyEnd(const TTempHome& AHome, int AWaitMs = 10000) {
    // Passes if the child already stopped or stops within AWaitMs; being an ASSERT, a timeout ends
    // this helper before the exit status is read from a still-running process.
    ASSERT_TRUE(Process().state() == QProcess::NotRunning || WaitFinished(AWaitMs)) << "still running";
    // A normal exit with code 0 shows the signal was handled rather than killing the process.
    EXPECT_EQ(Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Process().exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(AHome.ConfigFile()));
    // Exactly one Log_*.txt: the run wrote its log once and left no extra or empty file beside it.
    EXPECT_EQ(QDir(AHome.DocumentsPath() + QStringLiteral("/Logs")).entryList({QStringLiteral("Log_*.txt")}).size(), 1);
  }
  // Blocks up to AMs milliseconds; true only if the child finished in that time.
  bool WaitFinished(int AMs) { return Process().waitForFinished(AMs); }
  // Drains whatever standard output is buffered so far; repeated calls return only the new bytes.
  QByteArray Out() { return Process().readAllStandardOutput(); }

private:
  // Forces Qt's offscreen platform so that window mode can start without any display.
  static QProcessEnvironment WithOffscreenWindow(QProcessEnvironment AEnvironment) {
    AEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));  // for the window
    return AEnvironment;
  }
};

// The first run in a fresh home copies the dist files, and SIGTERM still ends it with code 0 after
// settings and log are saved.
TEST(HeadlessProcess, SigtermShutsDownInOrderAndSavesSettingsAndLog) {
  TTempHome home;
  THeadless app(home);
  ASSERT_TRUE(app.WaitRunning());
  app.Signal(SIGTERM);
  ASSERT_TRUE(app.WaitFinished(10000));
  EXPECT_EQ(app.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.Process().exitCode(), 0);
  // The second line shows that this start was treated as a first run.
  EXPECT_TRUE(app.Out().startsWith("SYSTEM> Starting up...\nSYSTEM> Copying dist files...\n"));

  QSettings settings(home.ConfigFile(), QSettings::IniFormat);
  // After one run the saved settings no longer mark a first run, and the TCP/IP port holds the
  // value this test expects by default.
  EXPECT_EQ(settings.value(QStringLiteral("IsFirstRun")).toString(), QStringLiteral("0"));
  EXPECT_EQ(settings.value(QStringLiteral("TCPIPServerPort")).toString(), QStringLiteral("50003"));

  const QStringList logs = QDir(home.DocumentsPath() + QStringLiteral("/Logs")).entryList({QStringLiteral("Log_*.txt")});
  ASSERT_EQ(logs.size(), 1);
  // The log name is Log_ followed by twelve digits, e.g. Log_123456789012.txt.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Log_\\d{12}\\.txt$")).match(logs[0]).hasMatch()) << logs[0].toStdString();
  const QString logPath = home.DocumentsPath() + QStringLiteral("/Logs/") + logs[0];
  QFile log(logPath);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The log holds the same start-up lines that appeared on standard output.
  EXPECT_TRUE(log.readAll().startsWith("SYSTEM> Starting up...\n"));
  // The log file is written before the settings are saved.
  EXPECT_LE(QFileInfo(logPath).lastModified(), QFileInfo(home.ConfigFile()).lastModified());

  // The next start is no longer a first run and its dist copy is skipped.
  THeadless next(home);
  // Same home again: SIGINT must end it as orderly as SIGTERM did.
  ASSERT_TRUE(next.WaitRunning());
  next.Signal(SIGINT);
  ASSERT_TRUE(next.WaitFinished(10000));
  EXPECT_EQ(next.Process().exitCode(), 0);
}

// Without uinput the links say why at start-up, the watchdog names what to
// check 5 s later, and everything else runs as usual.
TEST(HeadlessProcess, WithoutUinputTheDriversAreReportedMissingAndAllElseRuns) {
  // The expected errors name a path inside the temporary home that does not exist, so creating
  // each virtual device fails there.
  TTempHome home;
  THeadless app(home);
  ASSERT_TRUE(app.WaitRunning());
  QByteArray out;
  QElapsedTimer waited;
  waited.start();
  // Collects stdout in 200 ms waits until the watchdog's hint appears or 15 s pass; out keeps
  // every chunk, so the start-up errors read earlier are still there.
  while (!out.contains("**Check that /dev/uinput") && waited.elapsed() < 15000) {
    app.Process().waitForReadyRead(200);
    out += app.Out();
  }
  const QString missing = home.Path() + QStringLiteral("/no-uinput: No such file or directory");
  // Each failing device reports its own error with the uinput path and the system's reason.
  EXPECT_TRUE(out.contains(("DRIVER> ** HidCtlJoyDeviceCreateError: Brindlewerk Virtual Joystick: uinput: " + missing).toUtf8()))
      << out.toStdString();
  EXPECT_TRUE(out.contains(("DRIVER> ** HidCtlMouseRelDeviceCreateError: Brindlewerk Virtual Mouse Rel: uinput: " + missing).toUtf8()));
  // The watchdog's two lines must arrive together and in this order.
  EXPECT_TRUE(out.contains("DRIVER> **Cannot find the Brindlewerk Virtual Joystick driver.\n"
                           "DRIVER> **Check that /dev/uinput exists and that the udev rule from the README is installed.\n"));
  // The timer starts only once the program is running, so the bound is set below the 5 s the
  // watchdog waits from its own start.
  EXPECT_GE(waited.elapsed(), 3000) << "the watchdog waits 5 s after start-up";
  // Missing drivers must not stop the rest: the program still shuts down in order.
  app.Signal(SIGTERM);
  app.ExpectOrderlyEnd(home);
}

// A second headless start in the same home fails at once with a nonzero code and an error on
// stderr.
TEST(HeadlessProcess, SecondInstanceIsRefusedAndTheFirstGoesOn) {
  TTempHome home;
  THeadless first(home);
  ASSERT_TRUE(first.WaitRunning());
  // The loop holds a single argument list here; each entry is started as its own second instance.
  for (const QStringList& args : {QStringList{QStringLiteral("--headless")}}) {
    QProcess second;
    second.setProcessEnvironment(home.Environment());
    second.start(Binary, args);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("The application is already running."));
  }
  // The window's refusal is a box; a signal closes it as it would the window.
  QProcess window;
  // No arguments means window mode; its refusal waits for the user rather than exiting.
  window.setProcessEnvironment(home.Environment());
  window.start(Binary, {});
  ASSERT_TRUE(window.waitForStarted(10000));
  // Still running after 1.5 s shows the refusal is waiting, not exiting.
  EXPECT_FALSE(window.waitForFinished(1500)) << "the box waits for the user";
  ::kill(pid_t(window.processId()), SIGTERM);
  // SIGTERM closes the refusal box the way it would close the window.
  ASSERT_TRUE(window.waitForFinished(10000)) << "a signal closes the box";
  EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
  // Exit code 1 for a refused window start, as opposed to 0 for an orderly end and 2 for a missing
  // display or bad option.
  EXPECT_EQ(window.exitCode(), 1);
  // Neither refused start disturbed the instance that holds the home.
  EXPECT_EQ(first.Process().state(), QProcess::Running);
  first.Signal(SIGTERM);
  ASSERT_TRUE(first.WaitFinished(10000));
  EXPECT_EQ(first.Process().exitCode(), 0);
}

// The first signal starts a 3-second grace; a second signal inside it ends the program at once,
// still with code 0 and settings written.
TEST(HeadlessProcess, SecondSignalDuringTheGraceEndsAtOnce) {
  TTempHome home;
  THeadless app(home);
  ASSERT_TRUE(app.WaitRunning());
  QElapsedTimer timer;
  timer.start();
  app.Signal(SIGTERM);
  // Waits only 300 ms, so the program is still inside its grace when checked.
  app.WaitFinished(300);
  ASSERT_EQ(app.Process().state(), QProcess::Running) << "the first signal starts the 3-second grace";
  app.Signal(SIGTERM);
  ASSERT_TRUE(app.WaitFinished(10000));
  // Under 2500 ms from the first signal, which is before the 3 s grace would have run out on its
  // own.
  EXPECT_LT(timer.elapsed(), 2500);
  EXPECT_EQ(app.Process().exitCode(), 0);
  EXPECT_TRUE(QFileInfo::exists(home.ConfigFile()));
}

// Returns a fixed marker instead of empty bytes when the file cannot be opened, so a missing file
// never compares equal to an empty one.
QByteArray ReadFile(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// With ALimit > 0 no file of the program may grow beyond that many bytes:
// every larger write fails as on a full disk.
std::function<void()> FileSizeLimit(rlim_t ALimit) {
  // A zero limit yields an empty function, which THeadless takes as "no hook in the child".
  if (ALimit == 0) return {};
  return [ALimit] {
    ::signal(SIGXFSZ, SIG_IGN);  // kept across exec: the write fails instead
    // Soft and hard limits are equal, so the child cannot raise the limit again.
    const rlimit limit{ALimit, ALimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
}

// Starts the program in AHome, lets it come up and stops it with SIGTERM;
// what it wrote to standard output.
QString RunOnce(const TTempHome& AHome, rlim_t AFileSizeLimit = 0) {
  // ASSERT cannot be used here because googletest's fatal assertions need a void function, so
  // failures are recorded with EXPECT and the run's output is still returned.
  THeadless app(AHome, {QStringLiteral("--headless")}, FileSizeLimit(AFileSizeLimit));
  EXPECT_TRUE(app.WaitRunning());
  app.Signal(SIGTERM);
  EXPECT_TRUE(app.WaitFinished(10000));
  EXPECT_EQ(app.Process().exitCode(), 0);
  return QString::fromUtf8(app.Out());
}

// With every file capped at 64 bytes, each shutdown write fails; each failure must be reported and
// the previous settings, profile and logs stay byte for byte.
TEST(HeadlessProcess, AFullDiskAtShutdownIsReportedAndEveryOldFileKept) {
  TTempHome home;
  // A plain run first, so there are real files for the capped run to try to overwrite.
  RunOnce(home);
  const QString profile = home.DocumentsPath() + QStringLiteral("/Profiles/Default.skwjson");
  const QByteArray settingsBefore = ReadFile(home.ConfigFile());
  const QByteArray profileBefore = ReadFile(profile);
  // Confirms the first run really saved settings and a profile, so the equality checks below
  // compare against real content.
  ASSERT_TRUE(settingsBefore.contains("IsFirstRun=0"));
  ASSERT_TRUE(profileBefore.startsWith("\xEF\xBB\xBF{"));
  const QStringList logsBefore = QDir(home.DocumentsPath() + QStringLiteral("/Logs")).entryList(QDir::Files);

  // 64 bytes is well below the size of any file the program saves here.
  const QString out = RunOnce(home, 64);
  for (const QString& line :
       {QStringLiteral("SYSTEM> **Unable to save profile: write(%1): File too large").arg(profile),
        QStringLiteral("SYSTEM> **Unable to save the settings: write(%1): File too large").arg(home.ConfigFile())})
    EXPECT_TRUE(out.contains(line + QLatin1Char('\n'))) << line.toStdString() << "\nin:\n" << out.toStdString();
  // The log name carries a timestamp that cannot be predicted, so the log error is matched by
  // pattern, not by exact text.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("SYSTEM> \\*\\*Unable to write the log file: write\\(.*/Logs/Log_\\d{12}\\.txt\\): File too large\n"))
                  .match(out)
                  .hasMatch())
      << out.toStdString();
  // Unchanged bytes show that a failed write neither truncated nor replaced the file that was
  // there.
  EXPECT_EQ(ReadFile(home.ConfigFile()), settingsBefore);
  EXPECT_EQ(ReadFile(profile), profileBefore);
  // The capped run added no log file, not even an empty one.
  EXPECT_EQ(QDir(home.DocumentsPath() + QStringLiteral("/Logs")).entryList(QDir::Files), logsBefore) << "no empty log file";
}

// Starts every home at once, lets each come up and stops them with SIGTERM:
// each start and its 3-second shutdown overlap the others. Their outputs.
QStringList RunAllOnce(const std::vector<const TTempHome*>& AHomes, const QString& ABinary = Binary) {
  // unique_ptr keeps each process object at a fixed address while the vector grows.
  std::vector<std::unique_ptr<THeadless>> apps;
  // A null modifier converts to an empty std::function, so no hook runs in these children.
  for (const TTempHome* home : AHomes) apps.push_back(std::make_unique<THeadless>(*home, QStringList{QStringLiteral("--headless")}, nullptr, ABinary));
  // All are started before any is signalled, and all are signalled before any is awaited, so the
  // shutdowns overlap and the total wait stays near that of one run.
  for (auto& app : apps) EXPECT_TRUE(app->WaitRunning());
  for (auto& app : apps) app->Signal(SIGTERM);
  QStringList outs;
  for (auto& app : apps) {
    EXPECT_TRUE(app->WaitFinished(10000));
    EXPECT_EQ(app->Process().exitCode(), 0);
    // Outputs are returned in the order of AHomes, so outs[i] belongs to AHomes[i].
    outs << QString::fromUtf8(app->Out());
  }
  return outs;
}

// The program in AHome + "/bin", so that a test can put files beside it
// (DistProfiles); a hard link where the file system allows, else a copy.
QString InstallIntoHome(const TTempHome& AHome) {
  // The program is placed in bin inside the home, so its DistProfiles folder can be filled by the
  // test.
  const QString folder = AHome.Path() + QStringLiteral("/bin");
  QDir().mkpath(folder + QStringLiteral("/DistProfiles"));
  const QString target = folder + QStringLiteral("/stickweave");
  // link fails across file systems, for example; the copy then stands in for the hard link.
  if (::link(QFile::encodeName(Binary).constData(), QFile::encodeName(target).constData()) != 0) QFile::copy(Binary, target);
  return target;
}

// Creates the parent folders first, so a write to a new Profiles folder or config path does not
// fail.
void WriteFile(const QString& APath, const QByteArray& AData) {
  QDir().mkpath(QFileInfo(APath).path());
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
  // A short write fails the check, so callers never run against half-written input.
  ASSERT_EQ(file.write(AData), AData.size());
}

// TargetApp marks which copy a file is ("mine", "dist", "tutorial"); a test reads it back to tell
// a user's profile from a dist one.
QByteArray ProfileBytes(const QString& ATargetApp) {
  TSKWProfile profile(QStringLiteral("Flight"), false);
  profile.TargetApp = ATargetApp;
  profile.AddMacro(QStringLiteral("Gear"), true);
  // The profile is serialized with the same writer the program uses, so the bytes are a
  // well-formed profile.
  return WriteProfileJson(profile);
}

// ACount loopback UDP ports that were free a moment ago, all different.
std::vector<int> FreeUdpPorts(int ACount) {
  std::vector<int> fds, ports;
  for (int i = 0; i < ACount; ++i) {
    // Binding to port 0 on loopback lets the kernel choose a free port; getsockname reads back
    // which one.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Any step that fails yields port 0, which the callers reject with ASSERT_NE.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      ports.push_back(0);
    else
      ports.push_back(ntohs(address.sin_port));
    fds.push_back(fd);
  }
  // The sockets stay bound until all ports are taken, so the kernel cannot hand out one port
  // twice; after close another process could still take them.
  for (const int fd : fds) ::close(fd);  // held together, so that no two are the same
  return ports;
}

// Reads AProcess's channel into AInto until it holds AText.
bool WaitForText(QProcess& AProcess, QProcess::ProcessChannel AChannel, QByteArray& AInto, const QByteArray& AText,
                 int AMs = 20000) {
  // AInto keeps everything read, so the caller can print it on failure or look for more text in it
  // later.
  QElapsedTimer waited;
  waited.start();
  // readAll reads only the current channel, so it is set to the one being watched.
  AProcess.setReadChannel(AChannel);
  for (;;) {
    AInto += AProcess.readAll();
    if (AInto.contains(AText)) return true;
    if (waited.elapsed() > AMs) return false;
    // A wait that returns nothing while the process has stopped means no more text can come; the
    // last bytes are drained and checked once.
    if (!AProcess.waitForReadyRead(200) && AProcess.state() == QProcess::NotRunning) {
      AInto += AProcess.readAll();
      return AInto.contains(AText);
    }
  }
}

// The text of the one log file in AHome: that of its only run.
QByteArray OnlyLog(const TTempHome& AHome) {
  // Expects exactly one log; with none or several it records a failure and returns empty bytes.
  const QString logs = AHome.DocumentsPath() + QStringLiteral("/Logs/");
  const QStringList files = QDir(logs).entryList({QStringLiteral("Log_*.txt")});
  EXPECT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
  return files.size() == 1 ? ReadFile(logs + files[0]) : QByteArray();
}

// The companion tools and the program together, each its own process: a
// datagram from Pulsecaster fires a UDP trigger whose macro's SEND_UDP
// reaches Pulsecatcher. A second macro, one byte apart, must stay quiet.
TEST(HeadlessProcess, PulsecastersDatagramRunsTheMacroWhoseSendUdpPulsecatcherPrints) {
  const std::vector<int> ports = FreeUdpPorts(2);
  // Two distinct ports: one for the program's UDP trigger server, one for Pulsecatcher.
  const int triggerPort = ports[0], catcherPort = ports[1];
  ASSERT_NE(triggerPort, 0);
  ASSERT_NE(catcherPort, 0);
  TTempHome home;
  // Written before start: IsFirstRun=0 skips the first-run copy, and the UDP server listens on
  // loopback at the trigger port.
  WriteFile(home.ConfigFile(), QStringLiteral("[General]\nIsFirstRun=0\nBackupLogsEnabled=1\nUDPServerEnabled=1\n"
                                              "UDPServerAddress=127.0.0.1\nUDPServerPort=%1\n")
                                   .arg(triggerPort)
                                   .toUtf8());
  TSKWProfile profile(QStringLiteral("Relay"), false);
  // Character 1 separates the fields of a script item: command, address, port, payload.
  const QChar f(1);
  const auto addMacro = [&](const QString& AName, const QString& ATrigger, const QString& APayload) {
    const int macro = profile.AddMacro(AName, true);
    profile.AddTrigger(macro, QStringLiteral("UDP"), ATrigger, true);
    profile.AddScriptItem(macro, -1,
                          QStringLiteral("SEND_UDP") + f + QStringLiteral("127.0.0.1") + f + QString::number(catcherPort) +
                              f + APayload,
                          true);
  };
  // The trigger is typed in lower case and the datagram below in upper case, so a match shows the
  // comparison ignores case.
  addMacro(QStringLiteral("Relay"), QStringLiteral("01ffa3"), QStringLiteral("01EE28F6"));  // typed in lower case
  // Differs from the sent datagram only in its last byte; its macro must never run.
  addMacro(QStringLiteral("Neighbour"), QStringLiteral("01FFA4"), QStringLiteral("BADBAD"));
  WriteFile(home.DocumentsPath() + QStringLiteral("/Profiles/Relay.skwjson"), WriteProfileJson(profile));

  QProcess catcher;
  catcher.setProcessEnvironment(home.Environment());
  // --count 1 lets Pulsecatcher exit after one datagram, so its exit proves something arrived.
  catcher.start(QStringLiteral(PULSECATCHER_BINARY),
                {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(catcherPort), QStringLiteral("--count"),
                 QStringLiteral("1")});
  QByteArray catcherErr;
  // Waits until Pulsecatcher is listening; a datagram sent earlier would be lost.
  ASSERT_TRUE(WaitForText(catcher, QProcess::StandardError, catcherErr, "Listening on")) << catcherErr.toStdString();

  THeadless app(home);
  ASSERT_TRUE(app.WaitRunning());
  QByteArray out;
  // Waits until the trigger server reports online before anything is sent to it.
  ASSERT_TRUE(WaitForText(app.Process(), QProcess::StandardOutput, out, "SYSTEM> Trigger UDP Server: Online.\n"))
      << out.toStdString();

  QProcess caster;
  caster.setProcessEnvironment(home.Environment());
  caster.start(QStringLiteral(PULSECASTER_BINARY),
               {QStringLiteral("--send"), QStringLiteral("127.0.0.1:%1").arg(triggerPort), QStringLiteral("01FFA3")});
  // Pulsecaster only sends and exits; its code 0 shows the datagram left.
  ASSERT_TRUE(caster.waitForFinished(20000));
  EXPECT_EQ(caster.exitCode(), 0) << caster.readAllStandardError().toStdString();

  ASSERT_TRUE(catcher.waitForFinished(20000)) << "no datagram reached Pulsecatcher";
  EXPECT_EQ(catcher.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(catcher.exitCode(), 0);
  // Exactly one line with the Relay payload: the right macro fired, and the printed datagram came
  // from it.
  EXPECT_EQ(catcher.readAllStandardOutput(), QByteArray("01EE28F6\n"));

  app.Signal(SIGTERM);
  app.ExpectOrderlyEnd(home, 20000);
  // The log is read only after the orderly end, when all its lines have been written.
  const QByteArray log = OnlyLog(home);
  // The log shows the datagram in upper case even though the trigger was typed in lower case.
  for (const char* line : {"SYSTEM> UDP Server: 01FFA3\n", "SCRIPT> Running Macro: Relay\n",
                           "SYSTEM> Trigger TCP/IP Server: Offline.\n"})
    EXPECT_TRUE(log.contains(line)) << line << "\nin:\n" << log.toStdString();
  // The trigger one byte apart did not run.
  EXPECT_FALSE(log.contains("Running Macro: Neighbour"));
}

// The voice path end to end: the program records the private sound server's
// FIFO through the Qt microphone, PocketSphinx hears the spoken phrase, and
// the macro of its VOICE trigger sends its datagram to the test's socket. The
// macro of the phrase one word apart stays quiet.
TEST(HeadlessProcess, ASpokenPhraseRunsTheMacroOfItsVoiceTrigger) {
  // Skips instead of failing when the private sound server, the speech tools or the recognizer
  // model are not installed.
  if (const QString missing = TPulseServer::Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  if (const QString missing = SpeechToolsMissing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  if (TSphinxRecognizer().Languages().empty())
    GTEST_SKIP() << "the PocketSphinx US English model is not installed (Debian package pocketsphinx-en-us)";
  TTempHome home;
  QString whyNot;
  // Synthesizes the phrase into audio inside the home; whyNot says why when it cannot.
  auto spoken = SpeakPhrase(QStringLiteral("landing gear down"), QStringLiteral("awb"), home.Path(), whyNot);
  ASSERT_TRUE(spoken) << whyNot.toStdString();
  // One second of silence follows the phrase in the audio handed to the player.
  AppendSilence(*spoken, 1000);

  struct TSocket {
    // The socket is closed when the test leaves by any path, including a failed ASSERT.
    int Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ~TSocket() { if (Fd >= 0) ::close(Fd); }
  } receiverSocket;
  const int receiver = receiverSocket.Fd;
  ASSERT_GE(receiver, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Port 0 on loopback: the kernel picks the port, and getsockname reads it back for the macros.
  ASSERT_EQ(::bind(receiver, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const int port = ntohs(address.sin_port);

  TPulseServer server;
  ASSERT_TRUE(server.Start(whyNot)) << whyNot.toStdString();
  // The player keeps the FIFO supplied with silence, so the recording source keeps producing audio
  // until the phrase is played.
  TFifoPlayer player(server.FifoPath());  // silence from now on: the source keeps flowing
  ASSERT_TRUE(player.IsOpen()) << server.FifoPath().toStdString();

  // VoiceMic names the private server's source, so the program records from it rather than from
  // any real microphone.
  WriteFile(home.ConfigFile(), QStringLiteral("[General]\nIsFirstRun=0\nVoiceEnabled=1\nVoiceMic=%1\n")
                                   .arg(TPulseServer::SourceDescription())
                                   .toUtf8());
  TSKWProfile profile(QStringLiteral("Voice"), false);
  const QChar f(1);
  // Two macros whose phrases differ by one word; only the spoken one may fire.
  for (const auto& [name, phrase, payload] : {std::tuple{"Gear Down", "landing gear down", "01EE28F6"},
                                              std::tuple{"Gear Up", "landing gear up", "BADBAD"}}) {
    const int macro = profile.AddMacro(QString::fromLatin1(name), true);
    profile.AddTrigger(macro, QStringLiteral("VOICE"), QString::fromLatin1(phrase), true);
    profile.AddScriptItem(macro, -1,
                          QStringLiteral("SEND_UDP") + f + QStringLiteral("127.0.0.1") + f + QString::number(port) + f +
                              QString::fromLatin1(payload),
                          true);
  }
  WriteFile(home.DocumentsPath() + QStringLiteral("/Profiles/Voice.skwjson"), WriteProfileJson(profile));

  // The sound server adds its client settings to the home's environment, so the program connects
  // to this private server.
  THeadless app(server.ClientEnvironment(home.Environment()), {QStringLiteral("--headless")}, {}, Binary);
  ASSERT_TRUE(app.WaitRunning());
  QByteArray out;
  // The phrase list must be loaded before audio is played, or the phrase could not be recognized.
  ASSERT_TRUE(WaitForText(app.Process(), QProcess::StandardOutput, out, "VOICE> Loaded phrase list.\n"))
      << out.toStdString() << "\nsound server:\n"
      << server.Log().toStdString();
  EXPECT_TRUE(out.contains("VOICE> Enabled.\n")) << out.toStdString();
  // Audio written before the program's stream is connected reaches no one.
  EXPECT_TRUE(WaitUntil([&] { return server.RecordingStreams() != 0; }, 10000)) << "the program records nothing";
  // The phrase is played only after the program records; audio played earlier would be lost.
  player.Play(*spoken);

  QByteArray datagram(64, '\0');
  ssize_t received = -1;
  QElapsedTimer waited;
  waited.start();
  // Polls in 100 ms steps for up to 30 s, stopping early if the program exits, and keeps reading
  // its stdout so the failure message can show it.
  while (received < 0 && waited.elapsed() < 30000 && app.Process().state() == QProcess::Running) {
    pollfd ready{receiver, POLLIN, 0};
    // MSG_DONTWAIT so recv never blocks; poll has already said data is ready.
    if (::poll(&ready, 1, 100) > 0) received = ::recv(receiver, datagram.data(), datagram.size(), MSG_DONTWAIT);
    app.Process().setReadChannel(QProcess::StandardOutput);
    out += app.Process().readAll();
  }
  ASSERT_GE(received, 0) << "no datagram; queued audio left: " << player.Queued() << "\nprogram:\n" << out.toStdString();
  // The buffer held 64 bytes; only the received ones are compared.
  datagram.truncate(received);
  EXPECT_EQ(datagram, QByteArray::fromHex("01EE28F6"));

  app.Signal(SIGTERM);
  app.ExpectOrderlyEnd(home, 20000);
  const QByteArray log = OnlyLog(home);
  // The recognized phrase and the macro it ran are both logged.
  for (const char* line : {"VOICE> \"landing gear down\"\n", "SCRIPT> Running Macro: Gear Down\n"})
    EXPECT_TRUE(log.contains(line)) << line << "\nin:\n" << log.toStdString();
  EXPECT_FALSE(log.contains("Running Macro: Gear Up")) << log.toStdString();
}

// Settings that exist but cannot be read are not a first run; only a missing file is, and no dist
// profile replaces a user profile of the same name.
TEST(HeadlessProcess, SettingsThatCannotBeReadAreNoFirstRunAndDistProfilesNeverReplaceTheUsers) {
  struct TCase {
    const char* Name;
    std::function<void(const QString& ASettingsFile)> Prepare;
    bool FirstRun;
  };
  // One case per kind of unreadable settings, plus a missing file, which alone counts as a first
  // run.
  const TCase cases[] = {
      {"corrupt", [](const QString& AFile) { WriteFile(AFile, "[General\nIsFirstRun=0\n\"x=\x01\n[[[\n"); }, false},
      {"too large", [](const QString& AFile) { WriteFile(AFile, "[General]\nVoicePrefix=" + QByteArray(5 << 20, 'a') + "\n"); }, false},
      {"a folder", [](const QString& AFile) { QDir().mkpath(AFile); }, false},
      {"missing", [](const QString&) {}, true},
  };
  // One program in a folder of its own, its DistProfiles holding a profile of the user's name.
  const TTempHome installed;
  // All homes run the same installed copy, so they share its DistProfiles.
  const QString binary = InstallIntoHome(installed);
  // A dist profile with the same name as the user's, to check it never replaces the user's copy.
  WriteFile(installed.Path() + QStringLiteral("/bin/DistProfiles/Flight.skwjson"), ProfileBytes(QStringLiteral("dist")));
  // The tutorial profile appears in a home only if that run was a first run.
  WriteFile(installed.Path() + QStringLiteral("/bin/DistProfiles/Tutorial.skwjson"), ProfileBytes(QStringLiteral("tutorial")));
  std::vector<std::unique_ptr<TTempHome>> homes;
  for (const TCase& c : cases) {
    homes.push_back(std::make_unique<TTempHome>());
    WriteFile(homes.back()->DocumentsPath() + QStringLiteral("/Profiles/Flight.skwjson"), ProfileBytes(QStringLiteral("mine")));
    // Each case prepares its own home's settings path before anything starts.
    c.Prepare(homes.back()->ConfigFile());
  }
  std::vector<const TTempHome*> all;
  for (const auto& home : homes) all.push_back(home.get());
  // All four homes run at once; outs[i] belongs to cases[i].
  const QStringList outs = RunAllOnce(all, binary);
  for (size_t i = 0; i < homes.size(); ++i) {
    const TCase& c = cases[i];
    const TTempHome& home = *homes[i];
    const QString out = outs.value(static_cast<int>(i));
    SCOPED_TRACE(std::string(c.Name) + "\n" + out.toStdString());
    TSKWProfile flight(QStringLiteral("Flight"), false);
    flight.FullPath = home.DocumentsPath() + QStringLiteral("/Profiles/Flight.skwjson");
    ASSERT_TRUE(flight.Load());
    // TargetApp "mine" is the user's copy; "dist" here would mean it was overwritten.
    EXPECT_EQ(flight.TargetApp, QStringLiteral("mine")) << "the user's profile is never replaced";
    // Copying dist profiles happens on a first run only, so Tutorial appears only for the missing
    // case.
    EXPECT_EQ(QFile::exists(home.DocumentsPath() + QStringLiteral("/Profiles/Tutorial.skwjson")), c.FirstRun);
    // An unreadable file is reported; a missing one is not an error.
    EXPECT_EQ(out.contains(QStringLiteral("SYSTEM> **Unable to read the settings: ")), !c.FirstRun);
  }
  // What could not be read was kept: set aside byte for byte, or left where it was.
  const QString corruptAside = homes[0]->Path() + QStringLiteral("/.config/Stickweave");
  const QStringList aside = QDir(corruptAside).entryList({QStringLiteral("*.bad-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  // The set-aside copy holds exactly the corrupt bytes that were written.
  EXPECT_EQ(ReadFile(corruptAside + QLatin1Char('/') + aside[0]), QByteArray("[General\nIsFirstRun=0\n\"x=\x01\n[[[\n"));
  // homes[2] is the folder case: the folder is left in place, so saving the settings fails and is
  // reported.
  EXPECT_TRUE(QFileInfo(homes[2]->ConfigFile()).isDir());
  EXPECT_TRUE(outs.value(2).contains(QStringLiteral("SYSTEM> **Unable to save the settings: ")));
}

// Each kind of damage to a profile is reported with where it was found, the damaged bytes are set
// aside unchanged, and a whole file takes the original's place.
TEST(HeadlessProcess, AProfileThatCannotBeReadWholeKeepsItsBytes) {
  TSKWProfile rich(QStringLiteral("Broken"), false);
  // Sixty macros make the file long enough that damage in the middle leaves whole parts before and
  // after it.
  for (int i = 0; i < 60; ++i) {
    const int m = rich.AddMacro(QStringLiteral("Macro %1").arg(i), true);
    // Buttons cycle B01 to B32: i = 40 gives 40 % 32 + 1 = 9, padded to "B09".
    rich.AddTrigger(m, QStringLiteral("BUTTON_DOWN"), QStringLiteral("[Pad].B%1").arg(i % 32 + 1, 2, 10, QLatin1Char('0')), true);
    rich.AddScriptItem(m, -1, QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + QChar(1) + QStringLiteral("B001"), true);
  }
  const QByteArray good = WriteProfileJson(rich);
  QByteArray missingComma = good;
  // Removing the comma after the version line breaks JSON syntax inside the file.
  missingComma.replace("\"version\": \"2\",", "\"version\": \"2\"");
  QByteArray unknownVersion = good;
  unknownVersion.replace("\"version\": \"2\"", "\"version\": \"3\"");
  QByteArray noVersion = good;
  noVersion.replace("\"version\": \"2\",", "");
  QByteArray badValue = good;
  // Only Macro 40 gets a number for a name; the macros before it are valid.
  badValue.replace("\"name\": \"Macro 40\"", "\"name\": 40");
  struct TCase {
    const char* Name;
    QByteArray Text;
    QString Error;
  };
  // Each case pairs damaged bytes with the tail the error message must end with.
  const TCase cases[] = {
      {"truncated", good.left(good.size() / 2), QStringLiteral(": line ")},
      {"a stray byte after the end", good + "x", QStringLiteral(": line %1, column 1: syntax error").arg(good.count('\n') + 1)},
      {"a missing comma", missingComma, QStringLiteral(": line 4, column 15: syntax error")},
      {"an unknown version", unknownVersion, QStringLiteral(": profile: version \"3\" is not one this program reads")},
      {"no version", noVersion, QStringLiteral(": profile: \"version\" is missing")},
      {"a bad value after good ones", badValue, QStringLiteral(": macros[41]: macro name: a string was expected")},
  };
  std::vector<std::unique_ptr<TTempHome>> homes;
  for (const TCase& c : cases) {
    homes.push_back(std::make_unique<TTempHome>());
    // Backups off: nothing but the program's own handling keeps the bytes.
    WriteFile(homes.back()->ConfigFile(), "[General]\nIsFirstRun=0\nBackupProfilesEnabled=0\n");
    WriteFile(homes.back()->DocumentsPath() + QStringLiteral("/Profiles/Broken.skwjson"), c.Text);
  }
  std::vector<const TTempHome*> all;
  for (const auto& home : homes) all.push_back(home.get());
  const QStringList outs = RunAllOnce(all);
  for (size_t i = 0; i < homes.size(); ++i) {
    const TCase& c = cases[i];
    const QString folder = homes[i]->DocumentsPath() + QStringLiteral("/Profiles/");
    SCOPED_TRACE(std::string(c.Name) + "\n" + outs.value(static_cast<int>(i)).toStdString());
    EXPECT_TRUE(outs.value(static_cast<int>(i)).contains(QStringLiteral("SYSTEM> **Unable to load profile: ") + folder +
                                                         QStringLiteral("Broken.skwjson") + c.Error));
    // Exactly one set-aside copy per home, named Broken.skwjson.bad- plus twelve digits.
    const QStringList aside = QDir(folder).entryList({QStringLiteral("Broken.skwjson.bad-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Broken\\.skwjson\\.bad-\\d{12}$")).match(aside[0]).hasMatch());
    EXPECT_EQ(ReadFile(folder + aside[0]), c.Text) << "the original bytes survive";
    TSKWProfile after(QStringLiteral("Broken"), false);
    after.FullPath = folder + QStringLiteral("Broken.skwjson");
    // The path loads again after the run, so a whole profile was written in place of the damaged
    // one.
    EXPECT_TRUE(after.Load()) << "the profile goes on in a whole file";
  }
}

// A profile whose extension is in capitals is loaded under its name, saved back to the same file,
// and not duplicated under a lower-case name.
TEST(HeadlessProcess, AProfileFileWithItsExtensionInCapitalsIsLoadedAndSavedAsItself) {
  TTempHome home;
  WriteFile(home.ConfigFile(), "[General]\nIsFirstRun=0\nBackupProfilesEnabled=0\n");
  const QString folder = home.DocumentsPath() + QStringLiteral("/Profiles/");
  const QByteArray bytes = ProfileBytes(QStringLiteral("upper"));
  WriteFile(folder + QStringLiteral("Flight.SKWJSON"), bytes);
  const QString out = RunOnce(home);
  EXPECT_TRUE(out.contains(QStringLiteral("SYSTEM> Loaded Profile: Flight.\n"))) << out.toStdString();
  // The folder holds only the original file, with no second file in lower case beside it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Flight.SKWJSON")}) << "no lower-case twin";
  // Same bytes after the run: the save rewrote the file with identical content.
  EXPECT_EQ(ReadFile(folder + QStringLiteral("Flight.SKWJSON")), bytes);
}

TEST(HeadlessProcess, SignalDuringStartUpIsKeptForTheOrderlyShutdown) {
  // Started with SIGTERM blocked, the signal stays pending until the program
  // takes it: it stands for a signal in any early moment of the start.
  TTempHome home;
  // The blocked mask is inherited across exec, so a SIGTERM sent now waits until the program
  // unblocks it.
  THeadless app(home, {QStringLiteral("--headless")}, [] {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
  });
  // Only waitForStarted, not WaitRunning: the signal is sent as early as possible in start-up.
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
  // 20,000 macros of five PAUSE items each give the large file that keeps the save busy.
  for (int m = 0; m < 20000; ++m) {
    const int index = profile.AddMacro(QStringLiteral("Macro %1").arg(m), true);
    for (int l = 0; l < 5; ++l) profile.AddScriptItem(index, -1, QStringLiteral("PAUSE") + QChar(1) + QString::number(l), true);
  }
  // Saved before the program starts, so the program finds the large profile already on disk.
  ASSERT_TRUE(profile.Save().Ok());

  THeadless app(home);
  ASSERT_TRUE(app.WaitRunning());
  // Paced so that most are handled one by one rather than merged while
  // pending, for as long as the program runs (3 s at most).
  const auto pid = static_cast<pid_t>(app.Process().processId());
  QElapsedTimer sending;
  sending.start();
  // Sends for at most 3 s, alternating SIGTERM and SIGINT with a 50 µs pause between signals.
  for (int i = 0; sending.elapsed() < 3000; ++i) {
    // Every 64th round checks without waiting whether the program has ended, and stops signalling
    // its old pid if so.
    if (i % 64 == 63 && app.WaitFinished(0)) break;
    ::kill(pid, i % 2 == 0 ? SIGTERM : SIGINT);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  // Up to 15 s because the large save may still be running when the last signal is sent.
  app.ExpectOrderlyEnd(home, 15000);
}

TEST(HeadlessProcess, AClosedStandardOutputDoesNotEndIt) {
  // Standard output is a pipe of the test's own, whose reader it closes.
  int output[2];
  // O_CLOEXEC keeps both ends of the pipe from leaking into any child across exec.
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  TTempHome home;
  // dup2 gives the child a standard output without close-on-exec, so the write end survives exec
  // as stdout.
  THeadless app(home, {QStringLiteral("--headless")}, [output] { ::dup2(output[1], STDOUT_FILENO); });
  ::close(output[1]);
  // The parent closed its write end above, so only the child's stdout now writes into the pipe.
  ASSERT_TRUE(app.WaitRunning());
  ::close(output[0]);
  app.Signal(SIGTERM);  // the shutdown logs "Backup completed successfully." into the closed pipe
  // Writes into the closed pipe must not stop the shutdown: code 0, settings and log still
  // written.
  app.ExpectOrderlyEnd(home);
}

TEST(HeadlessProcess, WindowShutsDownInOrderOnSigterm) {
  TTempHome home;
  // Empty arguments start window mode, which runs on the offscreen platform set by THeadless.
  THeadless app(home, {});
  ASSERT_TRUE(app.WaitRunning());
  app.Signal(SIGTERM);
  app.ExpectOrderlyEnd(home);
}

// With no Wayland display and no platform set, window mode exits with code 2 and suggests
// --headless on stderr.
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
  // Nothing started, so no settings file was written.
  EXPECT_FALSE(QFileInfo::exists(home.ConfigFile())) << "nothing started, nothing written";
}

// The version, the help and a wrong option answer without a display, starting nothing.
TEST(HeadlessProcess, VersionHelpAndAWrongOptionNeedNoDisplay) {
  // Without a display; these answers must not need one.
  TTempHome home;
  QProcessEnvironment env = home.Environment();
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  struct TCase {
    QStringList Args;
    int Status;
    QByteArray Out, Err;
  };
  // STICKWEAVE_VERSION is a string literal joined at compile time to the expected line.
  const TCase cases[] = {
      {{"--version"}, 0, "Stickweave " STICKWEAVE_VERSION "\n", ""},
      {{"--help"}, 0, "Exit status:", ""},
      {{"--bogus"}, 2, "", "stickweave: unknown option --bogus (see --help)\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(Binary, c.Args);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), c.Status);
    const QByteArray out = app.readAllStandardOutput(), err = app.readAllStandardError();
    // An expected text ending in a newline is the whole output; any other must appear somewhere in
    // the output.
    if (c.Out.endsWith('\n')) EXPECT_EQ(out, c.Out);
    else EXPECT_TRUE(out.contains(c.Out)) << out.toStdString();
    // stderr must match exactly, so the first two cases must print nothing there.
    EXPECT_EQ(err, c.Err);
  }
  // None of the three answers created a settings file.
  EXPECT_FALSE(QFileInfo::exists(home.ConfigFile())) << "nothing started, nothing written";
}

}  // namespace

namespace {

// A separate save loop is killed at random moments; each profile it leaves must load whole, with
// all 200 macros.
TEST(ProfileSaves, AKillInTheMiddleOfASaveLeavesEveryProfileWhole) {
  QTemporaryDir folder;
  // A fixed seed gives the same kill times on each run.
  std::mt19937 random(20261213);
  for (int kill = 0; kill < 25; ++kill) {
    QProcess saver;
    // The save loop writes P0 to P2 into the folder over and over until it is killed.
    saver.start(QStringLiteral(STICKWEAVE_SAVE_LOOP), {folder.path()});
    ASSERT_TRUE(saver.waitForStarted(5000));
    // Waits 30 to 179 ms (30 plus 0 to 149) before the kill, so kills land at different points of
    // a save.
    QTest::qWait(30 + static_cast<int>(random() % 150));
    ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
    ASSERT_TRUE(saver.waitForFinished(5000));
    for (int p = 0; p < 3; ++p) {
      const QString path = folder.path() + QStringLiteral("/P%1.skwjson").arg(p);
      // A missing file is allowed: the kill came before that profile's first save.
      if (!QFileInfo::exists(path)) continue;  // killed before its first save
      TSKWProfile profile(QStringLiteral("P%1").arg(p), false);
      profile.FullPath = path;
      QString logged;
      // Keeps the last logged message, so a failed load shows why.
      profile.Log = [&](TLogType, const QString& AText) { logged = AText; };
      ASSERT_TRUE(profile.Load()) << "kill " << kill << ": " << logged.toStdString();
      // A profile is either wholly present with all its macros or absent; never torn.
      EXPECT_EQ(profile.Macros.List.Count(), 200);
      EXPECT_TRUE(profile.TargetApp.startsWith(QStringLiteral("round ")));
    }
  }
  // At least one of the 25 kills must come after the first save, or the checks above proved
  // nothing.
  EXPECT_TRUE(QFileInfo::exists(folder.path() + QStringLiteral("/P0.skwjson"))) << "the saver never got to save";
}

}  // namespace
