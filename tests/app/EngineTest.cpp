/*
 * Tests the engine's life cycle over the simulated platform: creation and the first-run copying of
 * distributed files, the in-memory log and its limits, the start-up step, the two-stage close, the
 * single-instance lock, and settings that act on subsystems. TJournalingServers stands in for the
 * trigger servers and writes each request into the platform's own journal, so a single list shows
 * the order of every side effect. Every engine comes from NewEngine and shares the fixture's
 * platform and manual main thread. Work posted from other threads runs only when a test calls
 * MainThread.RunPending, and timers fire only when the simulated timers are advanced.
 */
#include "app/Engine.h"
#include "core/ProfileFile.h"
#include "drivers/KeyboardReport.h"
#include "platform/sim/SimPlatform.h"
#include "tests/fixtures/FileSizeLimit.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Trigger servers that only note, in the platform's journal, what they are asked.
class TJournalingServers final : public ITriggerServers {
public:
  // Holds a reference, so the journal must outlive these servers; here it belongs to the fixture's
  // Sim, which outlives every engine a test builds.
  explicit TJournalingServers(QStringList& AJournal) : FJournal(AJournal) {}
  // Journals a listen line only for each enabled server, UDP first and then TCP/IP, which is the
  // order the start-up test expects.
  void Start(const bwkTSettings& ASettings) override {
    if (ASettings.UDPServerEnabled)
      FJournal << QStringLiteral("udp: listen %1:%2").arg(ASettings.UDPServerAddress).arg(ASettings.UDPServerPort);
    if (ASettings.TCPIPServerEnabled)
      FJournal << QStringLiteral("tcp: listen %1:%2").arg(ASettings.TCPIPServerAddress, ASettings.TCPIPServerPort);
  }
  // Enabling journals a listen with the given address and port, disabling journals a close; it
  // reports success in both cases.
  TResult<void> SetUdp(bool AEnabled, const QString& AAddress, int APort) override {
    FJournal << (AEnabled ? QStringLiteral("udp: listen %1:%2").arg(AAddress).arg(APort) : QStringLiteral("udp: close"));
    return {};
  }
  void StopUdp() override { FJournal << QStringLiteral("udp: close"); }
  TResult<void> StartTcp(const QString& AAddress, const QString& APort) override {
    FJournal << QStringLiteral("tcp: listen %1:%2").arg(AAddress, APort);
    return {};
  }
  void StopTcp() override { FJournal << QStringLiteral("tcp: close"); }
  // Closes UDP before TCP/IP; the close test's journal depends on this order.
  void StopAll() override {
    StopUdp();
    StopTcp();
  }
  void BroadcastMacrosUpdated() override {}
  // Default status; these tests read no ports or online flags from it.
  TTriggerServerStatus Status() const override { return {}; }

private:
  QStringList& FJournal;
};

class EngineTest : public ::testing::Test {
protected:
  EngineTest() {
    // Lays out the install folder the engine copies from: one real profile, one file that is not a
    // profile, and the 3D mouse configuration.
    QDir().mkpath(Root.path() + QStringLiteral("/bin/DistProfiles"));
    QDir().mkpath(Root.path() + QStringLiteral("/bin/3DxWare"));
    WriteFile(QStringLiteral("/bin/DistProfiles/Flight.skwjson"), WriteProfileJson(TSKWProfile(QStringLiteral("Flight"), true)));
    WriteFile(QStringLiteral("/bin/DistProfiles/readme.txt"), "not a profile");
    WriteFile(QStringLiteral("/bin/3DxWare/Stickweave.xml"), "<AppCfg/>");
  }

  void WriteFile(const QString& ARelative, const QByteArray& AData) {
    QFile file(Root.path() + ARelative);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
  }

  // Engines share the fixture's platform, so a second engine in the same test finds the settings
  // and files the first one saved.
  std::unique_ptr<TEngine> NewEngine() {
    auto engine = std::make_unique<TEngine>(Sim.Platform, MainThread);
    engine->SetTriggerServers(std::make_unique<TJournalingServers>(Sim.Journal));
    // Counts the grace callbacks; a test may replace this callback to answer the second close
    // itself.
    engine->FOnCloseAgain = [this] { ++ClosesAgain; };
    return engine;
  }

  QStringList LogLines(const TEngine& AEngine) const { return AEngine.LogLines().Lines(); }

  // Declared before Sim, and members are built in declaration order, so the folder exists when Sim
  // is built from its path.
  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
  TManualMainThread MainThread;
  int ClosesAgain = 0;
};

TEST_F(EngineTest, CreationLogsAndCopiesDistProfilesOnTheFirstRunOnly) {
  {
    auto engine = NewEngine();
    engine->Create();
    EXPECT_EQ(LogLines(*engine), (QStringList{QStringLiteral("SYSTEM> Starting up..."),
                                              QStringLiteral("SYSTEM> Copying dist files..."),
                                              QStringLiteral("SYSTEM> Copying Stickweave.xml..."),
                                              QStringLiteral("SYSTEM> Loaded Profile: Flight.")}));
    // Paths in the settings end with a separator, so file names are appended directly.
    const QString profiles = engine->Settings().ProfilesPath;
    EXPECT_TRUE(QFile::exists(profiles + QStringLiteral("Flight.skwjson")));
    // Only profile files are copied; the readme stays behind.
    EXPECT_FALSE(QFile::exists(profiles + QStringLiteral("readme.txt")));
    EXPECT_TRUE(QFile::exists(engine->Settings().DxWareCfgPath + QStringLiteral("Stickweave.xml")));
    // Closing saves the settings, which is why the second engine below no longer counts as a first
    // run.
    engine->CloseQuery();
  }
  // Changing the dist profile makes a repeated copy visible; its content is not valid JSON.
  WriteFile(QStringLiteral("/bin/DistProfiles/Flight.skwjson"), "changed in a later release");
  auto second = NewEngine();
  second->Create();
  EXPECT_FALSE(second->Settings().IsFirstRun);
  ASSERT_NE(second->Profiles().Current(), nullptr);
  EXPECT_EQ(second->Profiles().Current()->Name, QStringLiteral("Flight")) << "the user's copy is not replaced";
  EXPECT_TRUE(QFile::exists(second->Settings().DxWareCfgPath + QStringLiteral("Stickweave.xml")))
      << "the 3D mouse configuration is copied at every start";
}

TEST_F(EngineTest, DistProfilesNeverReplaceTheUsersOwn) {
  TSKWProfile mine(QStringLiteral("flight"), false);
  mine.TargetApp = QStringLiteral("mine");
  const QByteArray myBytes = WriteProfileJson(mine);
  WriteFile(QStringLiteral("/bin/DistProfiles/Tutorial.skwjson"), WriteProfileJson(TSKWProfile(QStringLiteral("Tutorial"), true)));
  QDir().mkpath(Root.path() + QStringLiteral("/Documents/Stickweave/Profiles"));
  WriteFile(QStringLiteral("/Documents/Stickweave/Profiles/flight.skwjson"), myBytes);
  const QString profiles = Root.path() + QStringLiteral("/Documents/Stickweave/Profiles/");

  // Settings that exist but cannot be read: not a first run, nothing copied.
  Sim.Settings->Keys[QStringLiteral("\\Software\\") + bwkTAppContextJoy(bwkTAppContextJoy::StickweaveContext).FullName()]
                    [QStringLiteral("IsFirstRun")] = 0;
  Sim.Settings->FailOpen = true;
  {
    auto engine = NewEngine();
    engine->Create();
    EXPECT_FALSE(engine->Settings().IsFirstRun);
    EXPECT_FALSE(QFile::exists(profiles + QStringLiteral("Tutorial.skwjson")));
  }
  // No settings at all: a first run, which adds what is missing and keeps the
  // user's profile of the same name in another letter case.
  Sim.Settings->Keys.clear();
  Sim.Settings->FailOpen = false;
  auto engine = NewEngine();
  engine->Create();
  EXPECT_TRUE(engine->Settings().IsFirstRun);
  EXPECT_TRUE(QFile::exists(profiles + QStringLiteral("Tutorial.skwjson")));
  // No Flight.skwjson is added beside the user's flight.skwjson, so profile names are compared
  // without regard to letter case.
  EXPECT_FALSE(QFile::exists(profiles + QStringLiteral("Flight.skwjson")));
  QFile kept(profiles + QStringLiteral("flight.skwjson"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), myBytes);
}

TEST_F(EngineTest, FailedCopiesAreLoggedAndTheStartGoesOn) {
  Sim.Files->FailCopies = true;
  auto engine = NewEngine();
  engine->Create();
  // Both copies are attempted, the profile and the 3D mouse configuration, even though the first
  // one fails.
  EXPECT_EQ(Sim.Files->Copies.size(), 2);
  const QStringList lines = LogLines(*engine);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("SYSTEM> **Unable to copy ") + Root.path() + QStringLiteral("/bin/DistProfiles/Flight.skwjson to ")))
      << lines[2].toStdString();
  EXPECT_TRUE(lines[4].contains(QStringLiteral("Stickweave.xml: copy("))) << lines[4].toStdString();
  // No profile was copied, so none is current, yet the start-up still reaches the running state.
  EXPECT_EQ(engine->Profiles().Current(), nullptr);
  engine->Shown();
  engine->tmrStartupTimerTimer();
  EXPECT_EQ(engine->State(), TEngineState::esRunning);
}

TEST_F(EngineTest, UnreadableSettingsAreLoggedAndDefaultsUsed) {
  Sim.Settings->FailOpen = true;
  auto engine = NewEngine();
  engine->Create();
  const QStringList lines = LogLines(*engine);
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("SYSTEM> **Unable to read the settings: "))) << lines[1].toStdString();
  // The window width falls back to its default when the settings cannot be read.
  EXPECT_EQ(engine->Settings().frmMainWidth, 950);
}

TEST_F(EngineTest, FilteredLinesStayLost) {
  auto engine = NewEngine();
  engine->Create();
  // A line filtered out when it is logged is not kept; turning the filter back on shows only lines
  // logged afterwards.
  engine->Settings().LogShowDevice = false;
  engine->Log(TLogType::ltDevice, QStringLiteral("pad connected"));
  engine->Settings().LogShowDevice = true;
  engine->Log(TLogType::ltDevice, QStringLiteral("pad removed"));
  const QStringList lines = LogLines(*engine);
  EXPECT_FALSE(lines.contains(QStringLiteral("DEVICES> pad connected")));
  EXPECT_EQ(lines.last(), QStringLiteral("DEVICES> pad removed"));
}

TEST_F(EngineTest, LogKeepsTheLast501LinesAndTellsThePresenter) {
  auto engine = NewEngine();
  QStringList shown;
  engine->FOnLogLine = [&](const QString& ALine) { shown << ALine; };
  for (int i = 1; i <= 600; ++i) engine->Log(TLogType::ltScript, QString::number(i));
  EXPECT_EQ(shown.size(), 600);
  const QStringList lines = LogLines(*engine);
  ASSERT_EQ(lines.size(), 501);
  EXPECT_EQ(lines.first(), QStringLiteral("SCRIPT> 100"));
  // Clearing empties the kept lines completely.
  engine->ClearLog();
  EXPECT_EQ(engine->LogLines().Count(), 0);
}

TEST_F(EngineTest, LogFromAWorkerThreadArrivesThroughTheMainThread) {
  auto engine = NewEngine();
  // Logging from another thread only posts the line; the line lands in the log when the main
  // thread runs its pending work, which here is exactly one task.
  std::thread worker([&] { engine->Log(TLogType::ltScript, QStringLiteral("from a task")); });
  worker.join();
  EXPECT_EQ(engine->LogLines().Count(), 0);
  EXPECT_EQ(MainThread.RunPending(), 1);
  EXPECT_EQ(LogLines(*engine), QStringList{QStringLiteral("SCRIPT> from a task")});
}

TEST_F(EngineTest, StartupTimerStartsTheComponentsInOrder) {
  auto engine = NewEngine();
  engine->Create();
  bwkTSettings& settings = engine->Settings();
  settings.Debug = true;
  settings.UDPServerEnabled = true;
  settings.UDPServerAddress = QStringLiteral("127.0.0.1");
  settings.UDPServerPort = 5000;
  settings.TCPIPServerEnabled = true;
  settings.TCPIPServerAddress = QStringLiteral("0.0.0.0");
  settings.TCPIPServerPort = QStringLiteral("6000");
  // Shown passes the Debug flag on to the joysticks and the driver links.
  engine->Shown();
  EXPECT_TRUE(engine->Joysticks().Debug());
  EXPECT_TRUE(engine->DriverLinks().Debug());
  int refreshes = 0;
  engine->FOnIndicatorRefresh = [&] { ++refreshes; };
  Sim.Journal.clear();
  engine->tmrStartupTimerTimer();
  // Joysticks are closed, the 3D mouse is started, both servers listen, and then each virtual
  // device is checked out after an enumeration.
  EXPECT_EQ(Sim.Journal, (QStringList{"joysticks: close", "3dmouse: start", "udp: listen 127.0.0.1:5000", "tcp: listen 0.0.0.0:6000",
                                      "hid: enumerate", "hid: check out Brindlewerk Virtual Joystick", "hid: enumerate",
                                      "hid: check out Brindlewerk Virtual Mouse Abs", "hid: enumerate",
                                      "hid: check out Brindlewerk Virtual Mouse Rel", "hid: enumerate", "hid: enumerate",
                                      "hid: check out Brindlewerk Virtual Keyboard"}));
  EXPECT_EQ(LogLines(*engine).last(), QStringLiteral("DRIVER> Connected."));
  EXPECT_TRUE(engine->IndicatorRefreshRunning());
  // With a tick every 10 ms, 35 ms holds three ticks, at 10, 20 and 30 ms.
  Sim.Timers->Advance(std::chrono::milliseconds(35));
  EXPECT_EQ(refreshes, 3);
  EXPECT_EQ(engine->State(), TEngineState::esRunning);
}

TEST_F(EngineTest, StartupTimerFiresOnce200msAfterShowing) {
  auto engine = NewEngine();
  engine->Create();
  bool running = false;
  engine->FOnRunning = [&] { running = true; };
  engine->Shown();
  // One millisecond short of the delay nothing has run; the next millisecond fires the timer.
  Sim.Timers->Advance(TEngine::StartupDelay - std::chrono::milliseconds(1));
  EXPECT_FALSE(running);
  Sim.Timers->Advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(running);
  Sim.Timers->Advance(std::chrono::seconds(1));
  // A further second brings no second start, so the timer fires only once.
  EXPECT_EQ(Sim.Journal.count(QStringLiteral("hid: check out Brindlewerk Virtual Joystick")), 1);
  EXPECT_FALSE(engine->IndicatorRefreshRunning()) << "no indicator listens: nothing ticks every 10 ms";
}

TEST_F(EngineTest, ShiftAtStartTurnsDevicesAndTargetingOffForGood) {
  {
    // The first engine turns the options on and closes, which saves them as the starting state.
    auto engine = NewEngine();
    engine->Create();
    engine->Settings().VoiceEnabled = true;
    engine->Settings().ProfileTargetsEnabled = true;
    engine->CloseQuery();
  }
  Sim.Keyboard->ShiftDown = true;
  auto engine = NewEngine();
  int resets = 0;
  engine->FOnStartupReset = [&] { ++resets; };
  engine->Create();
  Sim.Keyboard->ShiftDown = false;  // only the snapshot at start counts
  EXPECT_TRUE(engine->StartupReset());
  engine->Shown();
  Sim.Journal.clear();
  engine->tmrStartupTimerTimer();
  EXPECT_EQ(resets, 1);
  // The 3D mouse is stopped instead of started.
  EXPECT_EQ(Sim.Journal.filter(QStringLiteral("3dmouse")), QStringList{QStringLiteral("3dmouse: stop")});
  engine->CloseQuery();
  // Closing saves the options turned off, so they stay off at every later start.
  const auto& saved = Sim.Settings->Keys.value(engine->Settings().AppKey);
  EXPECT_EQ(saved[QStringLiteral("DxWareEnabled")], QVariant(0));
  EXPECT_EQ(saved[QStringLiteral("VoiceEnabled")], QVariant(0));
  EXPECT_EQ(saved[QStringLiteral("ProfileTargetsEnabled")], QVariant(0));
}

TEST_F(EngineTest, FirstCloseReleasesEverythingInOrderAndRefuses) {
  auto engine = NewEngine();
  engine->Create();
  engine->Shown();
  engine->tmrStartupTimerTimer();
  engine->Log(TLogType::ltScript, QStringLiteral("last words"));
  int layouts = 0;
  int notices = 0;
  engine->FOnStoreLayout = [&](bwkTSettings& ASettings) {
    ++layouts;
    ASettings.TabBarWidth = 333;
    Sim.Journal << QStringLiteral("window: store layout");
  };
  engine->FOnShowShutdownNotice = [&] { ++notices; };
  Sim.Journal.clear();

  // The first close is refused; the engine cleans up and waits out a grace period.
  EXPECT_EQ(engine->CloseQuery(), TCloseAnswer::caRefuse);
  // Joysticks and UDP are closed twice, once as the close begins and again in the cleanup; after
  // that come the layout, the 3D mouse, the log file and the settings flush.
  EXPECT_EQ(Sim.Journal,
            (QStringList{"joysticks: close", "udp: close", "hid: check in Brindlewerk Virtual Joystick",
                         "hid: check in Brindlewerk Virtual Mouse Abs", "hid: check in Brindlewerk Virtual Mouse Rel",
                         "hid: check in Brindlewerk Virtual Keyboard",
                         "joysticks: close", "udp: close", "tcp: close", "window: store layout", "3dmouse: stop",
                         "files: write Log_261212143055.txt", "settings: flush"}));
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(engine->IndicatorRefreshRunning());
  EXPECT_EQ(engine->State(), TEngineState::esClosing);

  QFile log(engine->Settings().LogPath + QStringLiteral("Log_261212143055.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("SCRIPT> last words\n"));
  // The layout stored by the callback reaches the saved settings, so the layout is stored before
  // the settings are flushed.
  EXPECT_EQ(Sim.Settings->Keys.value(engine->Settings().AppKey)[QStringLiteral("TabBarWidth")], QVariant(333));

  // A second close during the grace closes at once; the cleanup does not run again.
  Sim.Journal.clear();
  EXPECT_EQ(engine->CloseQuery(), TCloseAnswer::caAllow);
  EXPECT_TRUE(Sim.Journal.isEmpty());
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(engine->State(), TEngineState::esClosed);
}

TEST_F(EngineTest, GraceEndsWithASecondCloseAfterThreeSeconds) {
  auto engine = NewEngine();
  engine->Create();
  // The grace timer calls FOnCloseAgain; answering it with a close ends in the closed state.
  engine->FOnCloseAgain = [&] {
    ++ClosesAgain;
    EXPECT_EQ(engine->CloseQuery(), TCloseAnswer::caAllow);
  };
  ASSERT_EQ(engine->CloseQuery(), TCloseAnswer::caRefuse);
  // One millisecond before the grace period ends nothing fires; the last millisecond fires it.
  Sim.Timers->Advance(TEngine::ShutdownGrace - std::chrono::milliseconds(1));
  EXPECT_EQ(ClosesAgain, 0);
  Sim.Timers->Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(ClosesAgain, 1);
  EXPECT_EQ(engine->State(), TEngineState::esClosed);
}

TEST_F(EngineTest, NoLogFileWhenLogBackupIsOff) {
  auto engine = NewEngine();
  engine->Create();
  engine->Settings().BackupLogsEnabled = false;
  engine->CloseQuery();
  // With backup off, the log folder stays empty while the settings are still flushed.
  EXPECT_TRUE(QDir(engine->Settings().LogPath).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(Sim.Journal.contains(QStringLiteral("settings: flush")));
}

TEST_F(EngineTest, AFailedLogFileOrSettingsSaveIsLoggedAtShutdown) {
  auto engine = NewEngine();
  engine->Create();
  Sim.Settings->FailFlush = true;
  {
    // File writes are limited within this scope, so writing the log file fails partway through.
    const TFileSizeLimit full(64);  // the log text is longer
    engine->CloseQuery();
  }
  const QStringList lines = LogLines(*engine);
  const QString logFile = engine->Settings().LogPath + QStringLiteral("Log_261212143055.txt");
  EXPECT_TRUE(lines.contains(QStringLiteral("SYSTEM> **Unable to write the log file: write(") + logFile +
                             QStringLiteral("): File too large")))
      << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(QFile::exists(logFile)) << "no empty or cut log file";
  // The settings failure comes last; it exists only in memory, because the log file had already
  // failed.
  EXPECT_EQ(lines.last(), QStringLiteral("SYSTEM> **Unable to save the settings: write(") + engine->Settings().AppKey +
                              QStringLiteral("): No space left on device"));
}

TEST_F(EngineTest, AFailedShutdownBackupIsToldInOneBox) {
  auto engine = NewEngine();
  engine->Create();
  engine->Shown();
  engine->tmrStartupTimerTimer();
  // A second profile gives the backup more than one file to copy, so several copies fail.
  engine->Profiles().Create(QStringLiteral("Second"));
  std::vector<TOutcome> notices;
  engine->FOnNotice = [&](const TOutcome& AOutcome) { notices.push_back(AOutcome); };
  Sim.Files->FailCopies = true;
  engine->CloseQuery();
  ASSERT_EQ(notices.size(), 1u) << "one box for the backup, however many copies failed";
  EXPECT_FALSE(notices[0].Ok);
  EXPECT_EQ(notices[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(notices[0].Lines, QStringList{QStringLiteral("Backup Failed.  See log file for more info.")});
  // Each failed copy is logged, two in all, while the user sees one box.
  EXPECT_EQ(LogLines(*engine).count(QStringLiteral("SYSTEM> **Backup failed.")), 2);
  EXPECT_FALSE(LogLines(*engine).contains(QStringLiteral("SYSTEM> Backup completed successfully.")));
}

TEST_F(EngineTest, ASecondInstanceIsRefused) {
  auto first = NewEngine();
  // The lock follows the settings folder: the same root is refused, another root is acquired.
  ASSERT_EQ(first->AcquireInstance(), TInstanceResult::irAcquired);
  TSimPlatform other(Root.path());
  TEngine second(other.Platform, MainThread);
  EXPECT_EQ(second.AcquireInstance(), TInstanceResult::irAlreadyRunning);
  TSimPlatform elsewhere(Root.path() + QStringLiteral("/other-home"));
  TEngine third(elsewhere.Platform, MainThread);
  EXPECT_EQ(third.AcquireInstance(), TInstanceResult::irAcquired) << "another settings folder is another instance";
}

TEST_F(EngineTest, EffectfulSettingsActOnTheirSubsystems) {
  auto engine = NewEngine();
  engine->Create();
  // Before start-up these calls change only the settings; the address is stored trimmed.
  engine->SetDxWareEnabled(false);
  engine->SetTcpServer(QStringLiteral(" 10.0.0.1 "), QStringLiteral("6001"), true);
  EXPECT_TRUE(Sim.Journal.filter(QRegularExpression(QStringLiteral("^3dmouse:"))).isEmpty())
      << "before start-up only the settings change";
  EXPECT_EQ(engine->Settings().TCPIPServerAddress, QStringLiteral("10.0.0.1"));
  EXPECT_EQ(engine->Settings().TCPIPServerPort, QStringLiteral("6001"));
  engine->Shown();
  engine->tmrStartupTimerTimer();
  Sim.Journal.clear();
  engine->SetDxWareEnabled(true);
  EXPECT_EQ(Sim.Journal, QStringList{"3dmouse: start"});

  QList<bool> banner;
  engine->FOnVoiceMutedChanged = [&](bool AMuted) { banner << AMuted; };
  // Setting the same value twice is reported once, so the banner changes only on a real change.
  engine->SetVoiceMuted(true);
  engine->SetVoiceMuted(true);
  engine->SetVoiceMuted(false);
  EXPECT_EQ(banner, (QList<bool>{true, false}));

  // Hiding a log type drops its lines as they are logged.
  engine->SetLogShown(TLogType::ltScript, false);
  engine->Log(TLogType::ltScript, QStringLiteral("hidden"));
  EXPECT_FALSE(LogLines(*engine).contains(QStringLiteral("SCRIPT> hidden")));
  engine->CloseQuery();
}

TEST_F(EngineTest, ScriptChangesAndKeyboardTextGoThroughTheEngine) {
  struct TCounts final : IProfileObservers {
    void ReapplyVoice() override { ++Voice; }
    void TriggersChanged() override { ++Triggers; }
    void ApplyOutputAxisGroup() override { ++Outputs; }
    int Voice = 0, Triggers = 0, Outputs = 0;
  } counts;
  auto engine = NewEngine();
  engine->AddProfileObserver(counts);
  engine->Create();
  engine->Shown();
  engine->tmrStartupTimerTimer();
  ASSERT_TRUE(engine->Scripts().NewMacro(QStringLiteral("Hello")).Ok);
  engine->Scripts().AddScriptLines(0, -1, {QStringLiteral("LOCK")});
  // One script change reapplies voice once, while triggers and outputs count twice because the
  // start-up load also counts.
  EXPECT_EQ(counts.Voice, 1);
  EXPECT_EQ(counts.Triggers, 2) << "the profile loaded at start-up, then the new macro";
  EXPECT_EQ(counts.Outputs, 2);

  TSKWProfile& profile = *engine->Profiles().Current();
  profile.TargetApp = QStringLiteral("Game");
  profile.TargetDelay = 250;
  engine->SetProfileTargetsEnabled(true);
  Sim.MacroSim->Windows.SetForeground(QStringLiteral("Game"));
  Sim.Hid->ClearReports();
  engine->SendKeyboardText(QStringLiteral("Go"), 1, 1);
  // G (shifted) then o reach the virtual keyboard through the main thread.
  const QByteArray oDown = BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0, {0x12});
  // The typing runs on another thread, and its reports reach the device only as the main thread
  // runs posted work; polling stops at the wanted report or after ten seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Sim.Hid->Reports(HidProductKeyboard).contains(oDown) && std::chrono::steady_clock::now() < deadline) {
    MainThread.RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The first five reports press and release the first key under its modifier, release everything,
  // and then press the second key.
  EXPECT_EQ(Sim.Hid->Reports(HidProductKeyboard).mid(0, 5),
            (QList<QByteArray>{BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0x02),
                               BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0x02, {0x0A}),
                               BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0x02),
                               BuildKeyboardReport(TKeyboardCommand::kcKeyState), oDown}));

  // A script's curve group switch reaches the part that holds the curve groups.
  struct TSwitch final : ICurveGroupSwitch {
    void ApplyCurveGroup(const QString& AReference) override { Applied << AReference; }
    QStringList Applied;
  } curveGroups;
  engine->SetCurveGroupSwitch(&curveGroups);
  TKeyedList<TCurveGroup>& groups = engine->Profiles().Current()->CurveGroups.List;
  groups.Add(QStringLiteral("Fast"), std::make_unique<TCurveGroup>(QStringLiteral("Fast"), TCurveType::ctDxWare));
  Sim.MacroSim->Windows.AddWindow(QStringLiteral("Game"));  // the switch goes only to the target in front
  Sim.MacroSim->Windows.SetForeground(QStringLiteral("Game"));
  // Returns the macro's index after sorting, which is the index the script lines are addressed by.
  const int macro = engine->Scripts().SortMacros(QStringLiteral("Hello"));
  engine->Scripts().ReplaceScriptLine(macro, 0, QStringLiteral("AXIS_CURVE_GROUP") + QChar(1) + QStringLiteral("[DxWare].Fast"));
  engine->Macros().StartMacro(macro, QStringLiteral("Hello"));
  // Runs posted work for up to 500 rounds until the macro ends, because the group switch reaches
  // the main thread as posted work.
  for (int i = 0; i < 500 && !engine->Macros().RunningTasks().isEmpty(); ++i) {
    MainThread.RunPending();
    QTest::qWait(2);
  }
  // One more round delivers anything posted as the task ended.
  MainThread.RunPending();
  EXPECT_EQ(curveGroups.Applied, QStringList{QStringLiteral("[DxWare].Fast")}) << LogLines(*engine).join(QLatin1Char(10)).toStdString();
  // Besides calling the switch, the engine makes the named group the profile's current one.
  EXPECT_EQ(groups.Key(engine->Profiles().Current()->CurveGroups.CurrentIndex), QStringLiteral("Fast"));
  // A group the profile does not have is only logged.
  engine->ApplyCurveGroup(QStringLiteral("[DxWare].Parking"));
  EXPECT_EQ(curveGroups.Applied.size(), 1);
  EXPECT_EQ(LogLines(*engine).last(), QStringLiteral("SCRIPT> ** Curve group not found: [DxWare].Parking"));
  engine->CloseQuery();
}

TEST(EngineNames, LogFileNameUsesTwoDigitYear) {
  EXPECT_EQ(TEngine::LogFileName(QDateTime(QDate(2026, 12, 12), QTime(14, 30, 55))), QStringLiteral("Log_261212143055.txt"));
  EXPECT_EQ(TEngine::LogFileName(QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5))), QStringLiteral("Log_310102030405.txt"));
}

// The virtual joystick's axes follow the profile's output bindings: an axis
// bound to the 3D mouse takes its word, an unbound one stays centred.
TEST_F(EngineTest, StateReportsCarryTheProfilesOutputBindings) {
  auto engine = NewEngine();
  engine->Create();
  engine->Shown();
  engine->tmrStartupTimerTimer();
  TSKWProfile& profile = *engine->Profiles().Current();
  TAxisVals& x = *profile.OutputAxisGroup.Axis(TAxisID::aidTx);
  x.SourceDevice = QStringLiteral("[DxWare]");
  x.SourceKey = QStringLiteral("[DxWare].Tz");
  x.SourceID = TAxisID::aidTz;
  // Loads the edited bindings into the engine's own output group; the profile's change alone is
  // not what the engine uses.
  engine->LoadOutputAxisGroup();
  EXPECT_EQ(engine->OutputAxisGroup().Axis(TAxisID::aidTx)->SourceKey, QStringLiteral("[DxWare].Tz"));
  EXPECT_EQ(engine->OutputAxisGroup().Axis(TAxisID::aidWheel)->Max, 16384);

  // 350 in the third input, at the top of the range -350..350, gives the bound Tx axis full
  // deflection of 32767; the unbound second axis stays at 16383.
  engine->OutputMapping().CalcJoyPos({0, 0, 350, 0, 0, 0}, -350, 350);
  // Setting a button sends a state report, which also carries the axes just computed.
  engine->DriverLinks().SetJoyButton(3, true);
  TDriverDataJoy sent;
  ASSERT_TRUE(TDriverDataJoy::Unpack(Sim.Hid->LastReport(HidProductJoystick).mid(2), sent));
  EXPECT_EQ(sent.Axes[0], 32767);
  EXPECT_EQ(sent.Axes[1], 16383);
  EXPECT_TRUE(sent.ButtonPressed(3));
}

}  // namespace
