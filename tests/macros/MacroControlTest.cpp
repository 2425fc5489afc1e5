/*
 * Exercises macro control against simulated services and a recording host. Scripts are added to a
 * profile and started by name, and the tests check the log lines, driver calls and running-task
 * list that result. Runs execute on their own threads and post messages to TManualMainThread,
 * which holds them until the test calls RunPending or a stop delivers them, so each test decides
 * when the main thread catches up. The fixture wires TSimMacroServices into the services bundle;
 * TFakeHost records logging, profile selection and keyboard text, and TRecordingLinks records each
 * driver call as one line of text.
 */
#include "core/SKWProfile.h"
#include "macros/MacroControl.h"
#include "platform/sim/SimMacroServices.h"
#include "platform/sim/SimPlatform.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Separates the fields of one script line; e.g. Line({"PAUSE", "60000"}) gives PAUSE, then \x01,
// then 60000.
const QChar F1(1);
QString Line(std::initializer_list<QString> AFields) { return QStringList(AFields).join(F1); }

// What macro control asks of the driver links, one line per call:
// "button 5 down", "axes 16383 ...", "mouse abs 1 100 200", "reset".
class TRecordingLinks final : public IDriverLinks {
public:
  // Start, reset-and-release and debug do nothing here; only calls that send output are recorded.
  void Start() override {}
  void ResetAndRelease() override {}
  void SetDebug(bool) override {}
  void SetJoyButton(int AButton, bool APressed) override {
    Calls << QStringLiteral("button %1 %2").arg(AButton).arg(APressed ? "down" : "up");
  }
  void SetJoyHat(int AHat, bool APressed) override {
    Calls << QStringLiteral("hat %1 %2").arg(AHat).arg(APressed ? "down" : "up");
  }
  void SendJoyAxes(const TData& A) override {
    Calls << QStringLiteral("axes %1 %2 %3 %4 %5 %6 %7 %8 %9")
                 .arg(A.X).arg(A.Y).arg(A.Z).arg(A.rX).arg(A.rY).arg(A.rZ).arg(A.slider).arg(A.dial).arg(A.wheel);
  }
  void ResetAllDrivers() override { Calls << QStringLiteral("reset"); }
  void SendMouseAbs(int AButtons, int AX, int AY) override {
    Calls << QStringLiteral("mouse abs %1 %2 %3").arg(AButtons).arg(AX).arg(AY);
  }
  void SendMouseRel(int AButtons, int ADX, int ADY) override {
    Calls << QStringLiteral("mouse rel %1 %2 %3").arg(AButtons).arg(ADX).arg(ADY);
  }
  // A fixed pointer position. This is why the first absolute mouse report in the tests reads 1000
  // 2000, before any move to the script's point.
  QPoint PointerAbs() override { return QPoint(1000, 2000); }
  void MouseAbsActivity(const QString&) override {}
  void MouseRelActivity(const QString&) override {}
  // Driver keyboard text is recorded too, so a test can show that KEYBOARDDRV_TEXT never reaches
  // it.
  void KeyboardSendText(const QString& AText, bool, const QString&, int, int, int) override {
    Calls << QStringLiteral("keyboard ") + AText;
  }
  QStringList Calls;
};

// Stands in for the program: it owns the profile and the recording links, and records log lines,
// profile selections and typed text. ApplyCurveGroup writes into the same log as "curve group
// <reference>", so tests can find it among the run's lines.
class TFakeHost final : public IMacroHost {
public:
  TSKWProfile* CurrentProfile() override { return &Profile; }
  // The tests that check outputs set this together with a foreground window matching the profile's
  // target.
  bool ProfileTargetsEnabled() const override { return Targeting; }
  void Log(TLogType, const QString& AText) override { Logged << AText; }
  void SelectProfileByName(const QString& AName) override { Selected << AName; }
  void ApplyCurveGroup(const QString& AReference) override { Logged << QStringLiteral("curve group ") + AReference; }
  IDriverLinks& Drivers() override { return Devices; }
  // Records the text and both delays as one line, e.g. "Go[ENTER_DNUP] 120 40".
  void SendKeyboardText(const QString& AText, int ADownDelay, int AInterkeyDelay) override {
    Typed << QStringLiteral("%1 %2 %3").arg(AText).arg(ADownDelay).arg(AInterkeyDelay);
  }


  TSKWProfile Profile{QStringLiteral("P"), false};
  bool Targeting = false;
  QStringList Logged;
  QStringList Selected;
  QStringList Typed;
  TRecordingLinks Devices;
};

// Control is declared last, after Host, MainThread and Services, so all three exist when it is
// constructed.
class MacroControlTest : public ::testing::Test {
protected:
  // Each service uses the aliasing form of shared_ptr: it points at one member of Sim but shares
  // Sim's ownership. The whole simulation therefore lives as long as any service pointer,
  // including one held by an abandoned task.
  MacroControlTest() {
    Services->Keystrokes = std::shared_ptr<IKeystrokes>(Sim, &Sim->Keys);
    Services->Targeting = std::shared_ptr<IWindowTargeting>(Sim, &Sim->Windows);
    Services->Sound = std::shared_ptr<ISoundPlayer>(Sim, &Sim->Sound);
    Services->Files = std::shared_ptr<IFileOpener>(Sim, &Sim->Files);
    Services->Udp = std::shared_ptr<IUdpSender>(Sim, &Sim->Udp);
  }

  // Adds an enabled macro and appends each line at the end (-1). With AEnabledLines false, every
  // line is added disabled.
  int AddMacro(const QString& AName, const QStringList& ALines, bool AEnabledLines = true) {
    const int index = Host.Profile.AddMacro(AName, true);
    for (const QString& line : ALines) Host.Profile.AddScriptItem(index, -1, line, AEnabledLines);
    return index;
  }
  // Delivers task messages until no task runs (or 5 s pass).
  bool RunUntilIdle() {
    // Runs pending main-thread messages before each check, so ends posted by tasks are delivered
    // and the tasks can leave the list. The 2 ms sleep lets task threads progress. False means
    // some task still ran after 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      MainThread.RunPending();
      if (Control.RunningTasks().isEmpty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  void Start(const QString& AName) { Control.StartMacro(Host.Profile.Macros.List.IndexOf(AName), AName); }

  std::shared_ptr<TSimMacroServices> Sim = std::make_shared<TSimMacroServices>();
  std::shared_ptr<TMacroServices> Services = std::make_shared<TMacroServices>();
  TFakeHost Host;
  TManualMainThread MainThread;
  TMacroControl Control{Host, MainThread, Services};
};

// A name ending in [!] allows one run at a time, and a second start is refused with a log line. A
// name without it runs twice, with the same description and distinct ids. IsMacroRunning compares
// names case sensitively.
TEST_F(MacroControlTest, SingleInstanceMacrosRunOnceAtATime) {
  AddMacro(QStringLiteral("Fire[!]"), {Line({"PAUSE", "60000"})});
  Start(QStringLiteral("Fire[!]"));
  Start(QStringLiteral("Fire[!]"));
  EXPECT_EQ(Control.RunningTasks().size(), 1);
  EXPECT_EQ(Host.Logged.last(), QStringLiteral("Macro [Fire[!]] is already running."));
  Control.TerminateAllTasks();
  EXPECT_TRUE(Control.RunningTasks().isEmpty());
  Start(QStringLiteral("Fire[!]"));
  EXPECT_EQ(Control.RunningTasks().size(), 1) << "after it ended a new start works";
  Control.TerminateAllTasks();

  AddMacro(QStringLiteral("Fire"), {Line({"PAUSE", "60000"})});
  Start(QStringLiteral("Fire"));
  Start(QStringLiteral("Fire"));
  const auto rows = Control.RunningTasks();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].Desc, rows[1].Desc);
  EXPECT_NE(rows[0].Id, rows[1].Id);
  EXPECT_TRUE(Control.IsMacroRunning(QStringLiteral("Fire")));
  EXPECT_FALSE(Control.IsMacroRunning(QStringLiteral("fire")));
  Host.Logged.clear();
  const auto start = std::chrono::steady_clock::now();
  // Stopping one of two runs must cut its 60 s pause short within 500 ms and leave the other run
  // in place.
  Control.TerminateTask(rows[0].Id);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "the pause ends at once";
  ASSERT_EQ(Control.RunningTasks().size(), 1);
  EXPECT_EQ(Control.RunningTasks()[0].Id, rows[1].Id);
  // (The other run's own lines may come after it: runs are not ordered.)
  EXPECT_EQ(Host.Logged.count(QStringLiteral("End")), 1) << "a stopped run still ends normally";
}

// A task posts its end before it counts as finished, so a stop that has
// waited for it always finds the end to deliver.
TEST_F(MacroControlTest, TerminateReturnsWithTheTaskGone) {
  // Repeated 30 times because the order of end and finish is decided between threads, where a
  // wrong order would show up only in some runs.
  AddMacro(QStringLiteral("Hold"), {Line({"PAUSE", "60000"})});
  for (int run = 0; run < 30; ++run) {
    Start(QStringLiteral("Hold"));
    Start(QStringLiteral("Hold"));
    const auto rows = Control.RunningTasks();
    ASSERT_EQ(rows.size(), 2);
    Control.TerminateTask(rows[0].Id);
    ASSERT_EQ(Control.RunningTasks().size(), 1) << "run " << run;
    Start(QStringLiteral("Hold"));
    Control.TerminateAllTasks();
    ASSERT_TRUE(Control.RunningTasks().isEmpty()) << "run " << run;
  }
}

// A stopped run lets go of the buttons, hat directions and mouse buttons it
// holds; a run that ends by itself leaves them for another macro to release.
TEST_F(MacroControlTest, AStoppedRunLetsGoOfWhatItHolds) {
  // Puts the profile's target window in front and turns targeting on before any output is sent, as
  // the other output tests do.
  Sim->Windows.AddWindow(QStringLiteral("Game"));
  Sim->Windows.SetForeground(QStringLiteral("Game"));
  Host.Targeting = true;
  Host.Profile.TargetApp = QStringLiteral("Game");
  // Only button, hat and mouse reports matter here; axes and other calls are filtered out.
  const QRegularExpression reports(QStringLiteral("^(button|hat|mouse) "));
  // Runs the main-thread queue until the recording links show the report, or until 5 s pass.
  const auto runUntilReported = [&](const QString& AReport) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Host.Devices.Calls.contains(AReport) && std::chrono::steady_clock::now() < deadline) {
      MainThread.RunPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Host.Devices.Calls.contains(AReport);
  };

  // Button 7 is pressed and released inside the script, so only button 5, hat 2 and the mouse
  // buttons are held during the 60 s mouse move.
  AddMacro(QStringLiteral("Hold"), {Line({"OUTPUT_JOY_BUTTON_DOWN", "B005"}), Line({"OUTPUT_JOY_HAT_DOWN", "2"}),
                                    Line({"OUTPUT_JOY_BUTTON_DOWN", "B007"}), Line({"OUTPUT_JOY_BUTTON_UP", "B007"}),
                                    Line({"MOUSE_MOVE_REL", "0", "0", "6", "60000", "0"})});
  Start(QStringLiteral("Hold"));
  // This report means the run has reached its long mouse move.
  ASSERT_TRUE(runUntilReported(QStringLiteral("mouse rel 2 0 0")));
  Host.Devices.Calls.clear();
  Control.TerminateTask(Control.RunningTasks()[0].Id);
  // The stop releases exactly what is held; button 7 gets no second release.
  EXPECT_EQ(Host.Devices.Calls.filter(reports), (QStringList{"button 5 up", "hat 2 up", "mouse rel 0 0 0"}));

  AddMacro(QStringLiteral("Drag"), {Line({"MOUSE_MOVE_ABS", "100", "200", "2", "60000", "0"})});
  Start(QStringLiteral("Drag"));
  ASSERT_TRUE(runUntilReported(QStringLiteral("mouse abs 1 1000 2000")));
  Host.Devices.Calls.clear();
  Control.TerminateAllTasks();
  // An absolute drag is released at the current pointer position with no buttons.
  EXPECT_EQ(Host.Devices.Calls.filter(reports), QStringList{"mouse abs 0 1000 2000"});

  AddMacro(QStringLiteral("Press"), {Line({"OUTPUT_JOY_BUTTON_DOWN", "B009"})});
  Host.Devices.Calls.clear();
  Start(QStringLiteral("Press"));
  ASSERT_TRUE(RunUntilIdle());
  Control.TerminateAllTasks();
  // Press ends by itself, so the later stop finds no run and the button stays down.
  EXPECT_EQ(Host.Devices.Calls.filter(reports), QStringList{"button 9 down"});
}

// 1000 lines is the largest script allowed. One more makes ExpandScript return no value, and Start
// logs the limit without creating a task. A macro that calls itself through MACRO_SYNC keeps
// expanding until it hits the same limit.
TEST_F(MacroControlTest, ScriptLimitsAndInlineExpansion) {
  QStringList thousand;
  for (int i = 0; i < 1000; ++i) thousand << Line({"COMMENT", QString::number(i)});
  const int ok = AddMacro(QStringLiteral("Thousand"), thousand);
  EXPECT_EQ(TMacroControl::ExpandScript(Host.Profile, ok)->size(), 1000);
  const int tooLong = AddMacro(QStringLiteral("Long"), thousand + QStringList{QStringLiteral("LOCK")});
  EXPECT_FALSE(TMacroControl::ExpandScript(Host.Profile, tooLong).has_value());
  Start(QStringLiteral("Long"));
  EXPECT_TRUE(Host.Logged.last().startsWith(QStringLiteral("** Script greater than 1000 lines.  If your script")));
  EXPECT_TRUE(Control.RunningTasks().isEmpty());

  AddMacro(QStringLiteral("Self"), {Line({"MACRO_SYNC", "Self", "0"})});
  Start(QStringLiteral("Self"));
  EXPECT_TRUE(Host.Logged.last().startsWith(QStringLiteral("** Script greater than 1000 lines.")));
  EXPECT_TRUE(Control.RunningTasks().isEmpty());

  // MACRO_SYNC keeps its own line, followed by B's enabled lines. The name matches regardless of
  // case ("b" finds B), and B's disabled line is left out.
  const int b = AddMacro(QStringLiteral("B"), {Line({"COMMENT", "b1"}), Line({"COMMENT", "b2"})});
  Host.Profile.AddScriptItem(b, -1, Line({"COMMENT", "disabled"}), false);
  const int a = AddMacro(QStringLiteral("A"), {Line({"COMMENT", "a"}), Line({"MACRO_SYNC", "b", "3"}), Line({"PAUSE", "5"})});
  EXPECT_EQ(*TMacroControl::ExpandScript(Host.Profile, a),
            (QStringList{Line({"COMMENT", "a"}), Line({"MACRO_SYNC", "b", "3"}), Line({"COMMENT", "b1"}),
                         Line({"COMMENT", "b2"}), Line({"PAUSE", "5"})}));
}

// A fault inside a run ends that run alone: it is logged, the task leaves the
// list and the next run works.
TEST_F(MacroControlTest, AFaultInsideARunEndsThatRunAlone) {
  // Every UDP send throws, so the run fails on its first command right after logging it, and no
  // End line follows. After ThrowWith({}), the next run reaches End.
  Sim->Udp.ThrowWith("socket table corrupt");
  AddMacro(QStringLiteral("Send"), {Line({"SEND_UDP", "127.0.0.1", "50000", "01"}), Line({"COMMENT", "after"})});
  Start(QStringLiteral("Send"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Host.Logged, (QStringList{"Running Macro: Send", "Begin", "  0.  Send UDP data \"01\" to port 50000 at 127.0.0.1.",
                                      "**Macro task failed: socket table corrupt"}));
  EXPECT_TRUE(Control.RunningTasks().isEmpty());
  Sim->Udp.ThrowWith({});
  Host.Logged.clear();
  Start(QStringLiteral("Send"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Host.Logged.last(), QStringLiteral("End"));
}

// The text and both delays go to the host's SendKeyboardText; nothing reaches the driver links'
// keyboard call.
TEST_F(MacroControlTest, KeyboardDriverTextGoesToTheHostsOneSender) {
  AddMacro(QStringLiteral("Type"), {Line({"KEYBOARDDRV_TEXT", "Go[ENTER_DNUP]", "120", "40"})});
  Start(QStringLiteral("Type"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Host.Typed, QStringList{QStringLiteral("Go[ENTER_DNUP] 120 40")});
  EXPECT_TRUE(Host.Devices.Calls.filter(QStringLiteral("keyboard")).isEmpty()) << "not past the host";
}

TEST_F(MacroControlTest, RunLogsBeginCommandsAndEnd) {
  // A macro without lines is not started: only the no-script message is logged.
  AddMacro(QStringLiteral("Empty"), {});
  Start(QStringLiteral("Empty"));
  EXPECT_EQ(Host.Logged, QStringList{QStringLiteral("This macro has no script.")});
  Host.Logged.clear();

  // With every line disabled, the run still logs Begin and End with nothing between.
  AddMacro(QStringLiteral("Off"), {Line({"PAUSE", "5"})}, false);
  Start(QStringLiteral("Off"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Host.Logged, (QStringList{"Running Macro: Off", "Begin", "End"}));
  Host.Logged.clear();

  TData all;
  // The slider value 70000 is expected as 4464 (70000 − 65536), with every other axis at 16383.
  // LOCK pauses the device, and AXIS_CURVE_GROUP and PROFILE go to the host.
  AddMacro(QStringLiteral("Out"), {Line({"OUTPUT_JOY_BUTTON_DOWN", "B005"}), Line({"AXIS_SLIDER", "70000"}),
                                   Line({"AXIS_ALL", "1", "2", "3", "4", "5", "6", "7", "8", "9"}), QStringLiteral("LOCK"),
                                   Line({"AXIS_CURVE_GROUP", "[DxWare].Fast"}), Line({"PROFILE", "Other"})});
  Sim->Windows.AddWindow(QStringLiteral("Game"));
  Sim->Windows.SetForeground(QStringLiteral("Game"));
  Host.Targeting = true;
  Host.Profile.TargetApp = QStringLiteral("Game");
  Start(QStringLiteral("Out"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Host.Devices.Calls, (QStringList{"button 5 down", "axes 16383 16383 16383 16383 16383 16383 4464 16383 16383",
                                           "axes 1 2 3 4 5 6 7 8 9"}));
  EXPECT_TRUE(Control.DevicePaused());
  EXPECT_EQ(Host.Selected, QStringList{QStringLiteral("Other")});
  EXPECT_EQ(Host.Logged.first(), QStringLiteral("Running Macro: Out"));
  EXPECT_EQ(Host.Logged.last(), QStringLiteral("End"));
  EXPECT_TRUE(Host.Logged.contains(QStringLiteral("curve group [DxWare].Fast")));
  EXPECT_EQ(Host.Logged.filter(QStringLiteral("AXIS_ALL"), Qt::CaseInsensitive).size(), 0) << "AXIS_ALL has no log line";
  // Running Macro and Begin, five command lines (AXIS_ALL logs none), the host's curve group line,
  // then End.
  EXPECT_EQ(Host.Logged.size(), 2 + 5 + 1 + 1);
}

TEST_F(MacroControlTest, MouseMessagesAndAsyncAndStopAllFromInside) {
  Sim->Windows.AddWindow(QStringLiteral("Game"));
  Sim->Windows.SetForeground(QStringLiteral("Game"));
  Host.Targeting = true;
  Host.Profile.TargetApp = QStringLiteral("Game");
  // The first report presses at the fixed pointer position (1000, 2000) before the move to (100,
  // 200); the relative move follows its own release report.
  AddMacro(QStringLiteral("Click"), {Line({"MOUSE_MOVE_ABS", "100", "200", "1", "5", "2"}),
                                     Line({"MOUSE_MOVE_REL", "-3", "300", "0", "5", "6"})});
  Start(QStringLiteral("Click"));
  ASSERT_TRUE(RunUntilIdle());
  const QStringList sent = Host.Devices.Calls.filter(QStringLiteral("mouse "));
  EXPECT_EQ(sent, (QStringList{"mouse abs 1 1000 2000", "mouse abs 1 100 200", "mouse rel 0 0 0", "mouse rel 2 -3 44"}));

  AddMacro(QStringLiteral("Long[!]"), {Line({"PAUSE", "60000"})});
  // Spawn starts long[!] twice without waiting, and the second start is refused because the first
  // still runs. STOP_ALL_MACROS then stops that run and Spawn itself, so Spawn's own 60 s pause
  // never completes.
  AddMacro(QStringLiteral("Spawn"), {Line({"MACRO_ASYNC", "long[!]", "0"}), Line({"MACRO_ASYNC", "long[!]", "0"}),
                                     Line({"PAUSE", "50"}), QStringLiteral("STOP_ALL_MACROS"), Line({"PAUSE", "60000"})});
  Host.Logged.clear();
  Start(QStringLiteral("Spawn"));
  ASSERT_TRUE(RunUntilIdle()) << "STOP_ALL_MACROS stops the long pause and its own run";
  EXPECT_TRUE(Host.Logged.contains(QStringLiteral("Macro [long[!]] is already running.")));
  EXPECT_EQ(Host.Logged.count(QStringLiteral("Running Macro: long[!]")), 1);
}

TEST_F(MacroControlTest, StopAllRefusesTheStartsItDeliversWithoutALogLine) {
  AddMacro(QStringLiteral("B"), {Line({"PAUSE", "60000"})});
  AddMacro(QStringLiteral("A"), {Line({"MACRO_ASYNC", "B", "0"}), Line({"RUN_FILE", "after"}), Line({"PAUSE", "60000"})});
  Start(QStringLiteral("A"));
  // Once A has opened its file, its MACRO_ASYNC waits undelivered in the queue.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Sim->Files.Opened().isEmpty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(Sim->Files.Opened(), QStringList{QStringLiteral("after")});
  Host.Logged.clear();
  // The stop delivers the queued start of B and must refuse it without any log line. So no run of
  // B begins, and the list ends empty.
  Control.TerminateAllTasks();
  EXPECT_TRUE(Control.RunningTasks().isEmpty());
  EXPECT_EQ(Host.Logged.filter(QStringLiteral("Running Macro")), QStringList());
  EXPECT_EQ(Host.Logged.count(QStringLiteral("Begin")), 0);
}

// A stop delivers the stopped run's last messages straight from its own queue:
// whatever else waits for the main thread (another run's messages, other
// work) stays queued, in its order, for the main loop.
TEST_F(MacroControlTest, AStopDeliversOnlyWhatTheStoppedRunSent) {
  // Waits on other threads only and never runs the main-thread queue, so every posted message
  // stays queued.
  const auto waitUntil = [](const std::function<bool()>& ADone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ADone() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return ADone();
  };
  Sim->Sound.SetPlayLength(60000);  // the other run sends nothing more while it plays
  AddMacro(QStringLiteral("Other"), {Line({"PLAY_SOUND", QStringLiteral(STICKWEAVE_TEST_WAV)})});
  AddMacro(QStringLiteral("Stopped"), {Line({"RUN_FILE", "stopped"}), Line({"PAUSE", "60000"})});
  Start(QStringLiteral("Other"));
  ASSERT_TRUE(waitUntil([&] { return !Sim->Sound.Played().isEmpty(); }));
  // Plain work posted after Other's play-sound message, to check that queue order survives the
  // stop.
  MainThread.Post([this] { Host.Logged << QStringLiteral("queued work"); });
  Start(QStringLiteral("Stopped"));
  ASSERT_TRUE(waitUntil([&] { return !Sim->Files.Opened().isEmpty(); }));  // its RUN_FILE is queued
  const auto rows = Control.RunningTasks();
  ASSERT_EQ(rows.size(), 2);
  Host.Logged.clear();
  // rows[1] is taken to be Stopped, the later start. The stop itself delivers its queued RUN_FILE
  // line and its End.
  Control.TerminateTask(rows[1].Id);
  const std::string stopLog = Host.Logged.join(QLatin1Char('\n')).toStdString();
  ASSERT_GE(Host.Logged.size(), 2) << stopLog;
  EXPECT_TRUE(Host.Logged.first().contains(QStringLiteral("Run file \"stopped\""))) << stopLog;
  EXPECT_EQ(Host.Logged.last(), QStringLiteral("End")) << stopLog;
  EXPECT_EQ(Host.Logged.filter(QStringLiteral("Play sound")), QStringList()) << stopLog;
  EXPECT_FALSE(Host.Logged.contains(QStringLiteral("queued work"))) << stopLog;
  Host.Logged.clear();
  // Only Other's play-sound line and the posted work remain, in their original order.
  MainThread.RunPending();
  ASSERT_EQ(Host.Logged.size(), 2) << "the stopped run's tokens find nothing: " << Host.Logged.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Host.Logged[0].contains(QStringLiteral("Play sound"))) << Host.Logged[0].toStdString();
  EXPECT_EQ(Host.Logged[1], QStringLiteral("queued work"));
  Control.TerminateAllTasks();
}

TEST_F(MacroControlTest, AMacroThatStartsItselfTwiceIsBoundedAndLoggedOnce) {
  // Each run starts two more, so runs double until MaxRunningTasks is reached. The loop stops
  // after 800 ms, or as soon as the count passes the limit. Every refused start of the burst
  // shares one log line.
  AddMacro(QStringLiteral("Twice"),
           {Line({"MACRO_ASYNC", "Twice", "0"}), Line({"MACRO_ASYNC", "Twice", "0"}), Line({"PAUSE", "1000"})});
  Start(QStringLiteral("Twice"));
  qsizetype most = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  while (std::chrono::steady_clock::now() < until && most <= TMacroControl::MaxRunningTasks) {
    MainThread.RunPending();
    most = std::max(most, Control.RunningTasks().size());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(most, TMacroControl::MaxRunningTasks) << "the runaway reaches the limit and stays within it";
  const QStringList refused = Host.Logged.filter(QStringLiteral("**"));
  ASSERT_EQ(refused.size(), 1) << "one line for the whole burst";
  EXPECT_TRUE(refused[0].startsWith(QStringLiteral("** 256 macros are running"))) << refused[0].toStdString();
  Control.TerminateAllTasks();
  EXPECT_TRUE(Control.RunningTasks().isEmpty());
}

// Stops are requested all at once and waited for together: tasks stuck in a
// service that ignores the stop cost one stop wait, not one each.
TEST_F(MacroControlTest, StuckTasksAreWaitedForTogether) {
  // Shared, not on this frame: an abandoned task may look at it after the test.
  const auto release = std::make_shared<std::atomic<bool>>(false);
  // The play callback blocks until release is set, so each task sits inside the sound service
  // while the stop is requested.
  Sim->Sound.SetOnPlay([release](const QString&) {
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  AddMacro(QStringLiteral("Stuck"), {Line({"PLAY_SOUND", QStringLiteral(STICKWEAVE_TEST_WAV)})});
  for (int i = 0; i < 5; ++i) Start(QStringLiteral("Stuck"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  Control.TerminateAllTasks();
  // Five stuck tasks must cost less than two stop waits in total, which holds only if their waits
  // overlap.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2 * TMacroControl::StopWaitMs));
  EXPECT_TRUE(Control.RunningTasks().isEmpty());
  *release = true;
}

TEST_F(MacroControlTest, ATaskThatDoesNotStopInTimeIsAbandonedSafely) {
  // Shared, not on this frame: an abandoned task may look at it after the test.
  const auto release = std::make_shared<std::atomic<bool>>(false);
  // A task still stuck after the stop wait is dropped from the list. Once released it carries on,
  // but its later lines, the COMMENT and End, must never reach the log.
  Sim->Sound.SetOnPlay([release](const QString&) {
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  const QString wav = QStringLiteral(STICKWEAVE_TEST_WAV);
  AddMacro(QStringLiteral("Stuck"), {Line({"PLAY_SOUND", wav}), Line({"COMMENT", "after"})});
  Start(QStringLiteral("Stuck"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  Control.TerminateAllTasks();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "shutdown never hangs on a task";
  EXPECT_TRUE(Control.RunningTasks().isEmpty());
  Host.Logged.clear();
  *release = true;
  // Gives the released task time to post its remaining messages before the queue is run.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  MainThread.RunPending();
  EXPECT_TRUE(Host.Logged.isEmpty()) << "an abandoned task's later messages are dropped";
}

}  // namespace
