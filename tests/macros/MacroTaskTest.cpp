/*
 * Tests the macro runner against simulated services: RunMacroTask runs on the test thread, while
 * TMacroTask and TTaskThreads run it on worker threads. The fixture points each interface in
 * TMacroServices at a member of one shared TSimMacroServices, so the services keep the simulator
 * alive and every call lands in its recordings. Run joins script lines with ScriptLineSeparator,
 * and Describe turns each posted message into a short string that the expectations compare. The
 * stop tests poll those recordings until a long step has started, then request a stop and check
 * how fast the run ends and what it left undone.
 */
#include "macros/MacroTask.h"
#include "macros/TaskThreads.h"
#include "platform/ThreadTiming.h"
#include "platform/sim/SimMacroServices.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sched.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Separates the fields of one script line: Line joins with it, and Describe takes the part before
// the first one as the command word.
const QChar F1(1);

// For example, Line({"PAUSE", "5"}) gives "PAUSE", the separator, then "5".
QString Line(std::initializer_list<QString> AFields) { return QStringList(AFields).join(F1); }

class MacroTaskTest : public ::testing::Test {
protected:
  MacroTaskTest() {
    // Aliasing constructors share ownership of the whole simulator but point at one member, so a
    // service never outlives the object that records its calls.
    Services.Keystrokes = std::shared_ptr<IKeystrokes>(Sim, &Sim->Keys);
    Services.Targeting = std::shared_ptr<IWindowTargeting>(Sim, &Sim->Windows);
    Services.Sound = std::shared_ptr<ISoundPlayer>(Sim, &Sim->Sound);
    Services.Files = std::shared_ptr<IFileOpener>(Sim, &Sim->Files);
    Services.Udp = std::shared_ptr<IUdpSender>(Sim, &Sim->Udp);
  }

  // Runs the lines on this thread; returns each posted message as
  // "<word> <context>" or "finished".
  QStringList Run(const QStringList& ALines, bool ATargeting = false, const QString& ATarget = QString()) {
    TMacroTaskParams params;
    params.Commands = ALines.join(ScriptLineSeparator);
    params.TargetAppEnabled = ATargeting;
    params.TargetApp = ATarget;
    // The first test expects exactly this value in the simulator's recorded window pauses after
    // one activation.
    params.AppActivatePause = 25;
    // The source is never asked to stop, so the waiter lets every pause run to its end.
    std::stop_source stop;
    TStopWaiter waiter(stop.get_token());
    QStringList posted;
    // The callback runs during this call on this thread, so messages are appended in the order
    // they are posted.
    RunMacroTask(params, Services, waiter, [&](TMacroMessage AMessage) { posted << Describe(AMessage); });
    return posted;
  }

  // A finish becomes "finished" and a log message becomes "log " plus its text. Anything else
  // becomes its command word, then the mouse context if it is not zero, then "@" and the record
  // index, e.g. "MOUSE_MOVE_ABS 2 @4".
  static QString Describe(const TMacroMessage& AMessage) {
    if (AMessage.Id == MacroMsgFinished) return QStringLiteral("finished");
    if (AMessage.Id == MacroMsgLogText) return QStringLiteral("log ") + AMessage.Text;
    QString text = AMessage.Record.Raw.section(F1, 0, 0);
    if (AMessage.Record.MouseActionContext != 0) text += QStringLiteral(" %1").arg(AMessage.Record.MouseActionContext);
    return text + QStringLiteral(" @%1").arg(AMessage.Record.Index);
  }

  // The stop test replaces this object once per case, so the fixture's Services keep pointing at
  // the first simulator.
  std::shared_ptr<TSimMacroServices> Sim = std::make_shared<TSimMacroServices>();
  TMacroServices Services;
};

// A targeted line posts nothing and does nothing unless targeting is on, a title is given and that
// window exists. An untargeted PAUSE still runs in every case.
TEST_F(MacroTaskTest, TargetedCommandsNeedTargetingAndAReachableTarget) {
  const QStringList script{Line({"OUTPUT_JOY_BUTTON_DOWN", "B001"}), Line({"PAUSE", "5"}),
                           Line({"OUTPUT_JOY_BUTTON_UP", "B001"})};
  // "@1" shows that the index is the line's place in the script, not its place among the posted
  // messages.
  EXPECT_EQ(Run(script), (QStringList{"PAUSE @1", "finished"})) << "targeting off";
  EXPECT_EQ(Run(script, true, QString()), (QStringList{"PAUSE @1", "finished"})) << "no target title";
  EXPECT_EQ(Run(script, true, QStringLiteral("Game")), (QStringList{"PAUSE @1", "finished"})) << "no such window";
  EXPECT_TRUE(Sim->Windows.Activations().isEmpty());

  // The target exists but another window is in front, so the run has to activate it.
  Sim->Windows.AddWindow(QStringLiteral("Game"));
  Sim->Windows.SetForeground(QStringLiteral("Editor"));
  EXPECT_EQ(Run(script, true, QStringLiteral("Game")),
            (QStringList{"OUTPUT_JOY_BUTTON_DOWN @0", "PAUSE @1", "OUTPUT_JOY_BUTTON_UP @2", "finished"}));
  // Two targeted lines lead to only one activation and one pause of AppActivatePause.
  EXPECT_EQ(Sim->Windows.Activations(), QStringList{QStringLiteral("Game")}) << "once in front it stays there";
  EXPECT_EQ(Sim->Windows.Pauses(), QList<int>{25});
}

TEST_F(MacroTaskTest, RepeatBlocksAndUnknownWords) {
  // The body line is posted once per repeat with the same index, while the start and end lines are
  // posted once each.
  EXPECT_EQ(Run({Line({"REPEAT_START", "3"}), Line({"COMMENT", "x"}), QStringLiteral("REPEAT_END")}),
            (QStringList{"REPEAT_START @0", "COMMENT @1", "COMMENT @1", "COMMENT @1", "REPEAT_END @2", "finished"}));
  // A REPEAT_END with no start is still posted. The lowercase "pause" and the unknown word are
  // dropped without a message, and LOCK keeps its index 3.
  EXPECT_EQ(Run({QStringLiteral("REPEAT_END"), QStringLiteral("pause"), QStringLiteral("NONSENSE"), QStringLiteral("LOCK")}),
            (QStringList{"REPEAT_END @0", "LOCK @3", "finished"}));
  // No nesting: the inner start replaces the block, so the outer end falls through.
  EXPECT_EQ(Run({Line({"REPEAT_START", "2"}), Line({"REPEAT_START", "2"}), QStringLiteral("REPEAT_END"),
                 QStringLiteral("REPEAT_END")}),
            (QStringList{"REPEAT_START @0", "REPEAT_START @1", "REPEAT_END @2", "REPEAT_END @3", "finished"}));
}

TEST_F(MacroTaskTest, TaskServicesKeysSoundsFilesAndMouse) {
  QTemporaryDir dir;
  const QString wav = dir.path() + QStringLiteral("/beep.wav");
  // Creates an empty file so that the sound path exists.
  QFile(wav).open(QIODevice::WriteOnly);
  Sim->Windows.AddWindow(QStringLiteral("Game"));
  Sim->Windows.SetForeground(QStringLiteral("Game"));
  const QStringList posted =
      Run({Line({"KEYBOARD_TEXT", "aB{ENTER}c", "100", "100"}), Line({"PLAY_SOUND", wav}),
           Line({"PLAY_SOUND", dir.path() + QStringLiteral("/missing.wav")}), Line({"RUN_FILE", "/tmp/a b;c\".sh"}),
           Line({"MOUSE_MOVE_ABS", "100", "200", "1", "5", "2"})},
          true, QStringLiteral("Game"));
  // A missing sound still posts its line. The mouse line posts twice, first with context 2 and
  // then with context 1.
  EXPECT_EQ(posted, (QStringList{"KEYBOARD_TEXT @0", "PLAY_SOUND @1", "PLAY_SOUND @2", "RUN_FILE @3",
                                 "MOUSE_MOVE_ABS 2 @4", "MOUSE_MOVE_ABS 1 @4", "finished"}));
  // The keys service gets the text and both numbers exactly as written.
  EXPECT_EQ(Sim->Keys.Requests(), QStringList{QStringLiteral("text aB{ENTER}c 100 100")});
  EXPECT_EQ(Sim->Sound.Played(), QStringList{wav}) << "a missing file plays nothing";
  // The path reaches the file opener unchanged, with its space, semicolon and quote.
  EXPECT_EQ(Sim->Files.Opened(), QStringList{QStringLiteral("/tmp/a b;c\".sh")});
  EXPECT_TRUE(Sim->Windows.Pauses().isEmpty()) << "the target was in front: no activation pause";
}

TEST_F(MacroTaskTest, ARunFileThatCannotStartIsLoggedAndTheRunGoesOn) {
  // Every later open fails with this error.
  Sim->Files.FailWith(TErrorCode::ecFailed, QStringLiteral("run(/opt/tool): execv: Permission denied"));
  // The error text follows "**Unable to run file: " in a log message, and the next line still
  // runs.
  EXPECT_EQ(Run({Line({"RUN_FILE", "/opt/tool"}), QStringLiteral("LOCK")}),
            (QStringList{"RUN_FILE @0", "log **Unable to run file: run(/opt/tool): execv: Permission denied", "LOCK @1",
                         "finished"}));
}

TEST_F(MacroTaskTest, SendUdpDecodesAndAFailureEndsTheRunWithoutItsFinish) {
  // Three messages: two SEND_UDP lines and the finish. The spaces around the host are trimmed, and
  // the trailing odd digit of "01F" is dropped, which leaves one byte.
  EXPECT_EQ(Run({Line({"SEND_UDP", " 127.0.0.1 ", "9000", "01FF7E"}), Line({"SEND_UDP", "127.0.0.1", "9000", "01F"})}).size(), 3);
  const auto sent = Sim->Udp.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (TSimDatagram{QStringLiteral("127.0.0.1"), 9000, QByteArray("\x01\xff\x7e", 3)}));
  EXPECT_EQ(sent[1].Data, QByteArray("\x01", 1));

  // Once sending fails, the run posts the SEND_UDP line and then nothing: no LOCK and no finish.
  Sim->Udp.FailWith(TErrorCode::ecFailed, QStringLiteral("sendto: refused"));
  EXPECT_EQ(Run({Line({"SEND_UDP", "127.0.0.1", "9000", "01"}), QStringLiteral("LOCK")}), QStringList{"SEND_UDP @0"});
}

// A run's pauses and stops must keep their time while a game keeps the cores
// busy: its thread has the timing that PrepareTimingThread gives.
TEST_F(MacroTaskTest, ATaskThreadHasTheTimingOfATimingThread) {
  // These are measured on a separate thread so that PrepareTimingThread does not change the test
  // thread.
  long slack = 0;
  int policy = -1;
  std::thread([&] {
    PrepareTimingThread();
    slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    policy = sched_getscheduler(0);
  }).join();
  // These are atomic because the callback runs on the task's thread while the test reads them
  // afterwards.
  std::atomic<long> taskSlack = 0;
  std::atomic<int> taskPolicy = -2;
  TMacroTaskParams params;
  params.Commands = QStringLiteral("LOCK");
  TMacroTask task(
      1, params, std::make_shared<TMacroServices>(Services),
      [&](TMacroMessage) {
        taskSlack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        taskPolicy = sched_getscheduler(0);
      },
      [] {});
  // Returns true once the run has ended within the given limit.
  ASSERT_TRUE(task.WaitFinished(5000));
  // PR_GET_TIMERSLACK reports nanoseconds, so the task's thread must have a slack of at most 1.
  EXPECT_LE(taskSlack, 1) << "not the default 50 µs";
  EXPECT_EQ(taskSlack, slack);
  EXPECT_EQ(taskPolicy, policy);
}

// Each long step of a run, stopped while under way: the run ends at once,
// runs no further line, lets go of the keys it holds and still finishes.
TEST_F(MacroTaskTest, AStopEndsEachLongStepAtOnceAndNothingMoreRuns) {
  using TInStep = std::function<bool(const TSimMacroServices&, const QStringList&)>;
  // Three kinds of probe: a posted message is present, a journal line contains the text, or a key
  // event was recorded.
  const auto posted = [](const char* AText) {
    return TInStep([text = QString::fromLatin1(AText)](const TSimMacroServices&, const QStringList& APosted) {
      return APosted.contains(text);
    });
  };
  const auto journal = [](const char* AText) {
    return TInStep([text = QString::fromLatin1(AText)](const TSimMacroServices& ASim, const QStringList&) {
      return !ASim.Journal.Lines().filter(text).isEmpty();
    });
  };
  const auto keyEvent = [](const char* AText) {
    return TInStep([text = QString::fromLatin1(AText)](const TSimMacroServices& ASim, const QStringList&) {
      return ASim.Keys.Events().contains(text);
    });
  };
  QTemporaryDir dir;
  const QString wav = dir.path() + QStringLiteral("/long.wav");
  QFile(wav).open(QIODevice::WriteOnly);
  struct TCase {
    const char* Name;
    QStringList Step;
    TInStep InStep;
    QStringList Posted;  // finish included
    QString Released;    // the journal's key release, if any
    // When set, another window is in front, so the run enters the 60000 activation pause before
    // the targeted line.
    bool TargetBehind = false;
  };
  // Each case gives the step, a probe that is true once the step's long wait has begun, the full
  // list of messages expected, and the only release line expected. In the target-delay case only
  // "finished" is posted, because the stop comes during activation, before the line itself is
  // posted.
  const TCase cases[] = {
      {"pause, with a key held down before it", {Line({"KEYBOARD_DOWN", "{LSHIFT}", "0", "0"}), Line({"PAUSE", "60000"})},
       posted("PAUSE @1"), {"KEYBOARD_DOWN @0", "PAUSE @1", "finished"}, QStringLiteral("keys: release 160")},
      {"sound", {Line({"PLAY_SOUND", wav})}, journal("sound: play"), {"PLAY_SOUND @0", "finished"}, {}},
      {"mouse press duration", {Line({"MOUSE_MOVE_ABS", "100", "200", "2", "60000", "0"})},
       posted("MOUSE_MOVE_ABS 2 @0"), {"MOUSE_MOVE_ABS 2 @0", "finished"}, {}},
      {"target delay", {Line({"OUTPUT_JOY_BUTTON_DOWN", "B001"})}, journal("window: pause 60000"), {"finished"}, {},
       true},
      {"Shift delay", {Line({"KEYBOARD_TEXT", "B", "60000", "0"})}, keyEvent("down 16"), {"KEYBOARD_TEXT @0", "finished"},
       QStringLiteral("keys: release 16")},
      {"key held", {Line({"KEYBOARD_TEXT", "a", "60000", "0"})}, keyEvent("down 65"), {"KEYBOARD_TEXT @0", "finished"},
       QStringLiteral("keys: release 65")},
      {"interkey delay of a down line", {Line({"KEYBOARD_DOWN", "a", "0", "60000"})}, keyEvent("down 65"),
       {"KEYBOARD_DOWN @0", "finished"}, QStringLiteral("keys: release 65")},
  };
  // What would run after the long step, were the run not stopped.
  const QStringList after{Line({"RUN_FILE", "after"}), Line({"SEND_UDP", "127.0.0.1", "9000", "01"}),
                          Line({"KEYBOARD_TEXT", "z", "0", "0"})};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh simulator for each case keeps recordings from one case out of the next one's checks.
    Sim = std::make_shared<TSimMacroServices>();
    // Sounds then last 60000, so the sound step is still playing when the stop arrives.
    Sim->Sound.SetPlayLength(60000);
    Sim->Windows.AddWindow(QStringLiteral("Game"));
    Sim->Windows.SetForeground(c.TargetBehind ? QStringLiteral("Editor") : QStringLiteral("Game"));
    // These are built from this case's simulator. The fixture's Services still point at the one it
    // made first.
    TMacroServices services{std::shared_ptr<IKeystrokes>(Sim, &Sim->Keys), std::shared_ptr<IWindowTargeting>(Sim, &Sim->Windows),
                            std::shared_ptr<ISoundPlayer>(Sim, &Sim->Sound), std::shared_ptr<IFileOpener>(Sim, &Sim->Files),
                            std::shared_ptr<IUdpSender>(Sim, &Sim->Udp)};
    TMacroTaskParams params;
    // The step is followed by the lines that must never run.
    params.Commands = (c.Step + after).join(ScriptLineSeparator);
    params.TargetAppEnabled = true;
    params.TargetApp = QStringLiteral("Game");
    params.AppActivatePause = 60000;
    // The callback runs on the task's thread while this thread reads messages, so both sides take
    // this lock.
    std::mutex lock;
    QStringList messages;
    TMacroTask task(
        1, params, std::make_shared<TMacroServices>(services),
        [&](TMacroMessage AMessage) {
          const std::lock_guard guard(lock);
          messages << Describe(AMessage);
        },
        [] {});
    const auto inStep = [&] {
      const std::lock_guard guard(lock);
      // The probe reads the simulator under the same lock.
      return c.InStep(*Sim, messages);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every millisecond for up to five seconds until the long step has begun.
    while (!inStep() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Fails the case if the step never began, because a stop before then would test nothing.
    ASSERT_TRUE(inStep());
    const auto start = std::chrono::steady_clock::now();
    task.RequestStop();
    ASSERT_TRUE(task.WaitFinished(5000));
    // Ending within 500 ms shows that the stop broke off a wait of 60000.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    const std::lock_guard guard(lock);
    EXPECT_EQ(messages, c.Posted);
    // None of the lines after the step ran: no file was opened, no datagram was sent and no "z"
    // was typed.
    EXPECT_TRUE(Sim->Files.Opened().isEmpty());
    EXPECT_TRUE(Sim->Udp.Sent().empty());
    EXPECT_TRUE(Sim->Keys.Requests().filter(QStringLiteral("text z")).isEmpty());
    // Exactly the case's key release appears in the journal, or no release at all.
    EXPECT_EQ(Sim->Journal.Lines().filter(QStringLiteral("keys: release")),
              c.Released.isEmpty() ? QStringList() : QStringList{c.Released});
  }
}

// A thread whose run ended takes the next one; what a run captured is gone
// once it counts as released; a stop reaches the run; beyond MaxIdle the
// threads end instead of waiting.
TEST(TaskThreads, ReuseAThreadReleaseTheJobAndStopOnRequest) {
  TTaskThreads threads;
  // Waits up to five seconds on the run's condition variable for JobReleased, and returns false if
  // it never comes.
  const auto waitReleased = [](const std::shared_ptr<TTaskThreads::TRun>& ARun) {
    std::unique_lock lock(ARun->Lock);
    return ARun->Released.wait_for(lock, std::chrono::seconds(5), [&] { return ARun->JobReleased; });
  };
  std::thread::id first, second;
  auto captured = std::make_shared<int>(1);
  // Watches the int that the job captures by move, to show when the captures are destroyed.
  std::weak_ptr<int> watch = captured;
  std::stop_source never;
  auto run = threads.Run([&first, keep = std::move(captured)](std::stop_token) { first = std::this_thread::get_id(); },
                         never.get_token());
  ASSERT_TRUE(waitReleased(run));
  EXPECT_TRUE(watch.expired()) << "the job's captures are gone before the release";
  // Polls for up to about 500 ms until the first thread counts itself idle.
  for (int i = 0; i < 500 && threads.IdleCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(threads.IdleCount(), 1u);
  // With one idle thread, this run should go to it, which the equal thread ids confirm.
  run = threads.Run([&second](std::stop_token) { second = std::this_thread::get_id(); }, never.get_token());
  ASSERT_TRUE(waitReleased(run));
  EXPECT_EQ(second, first) << "the waiting thread took the run";

  std::stop_source stop;
  std::atomic<bool> stopped{false};
  run = threads.Run(
      [&stopped](std::stop_token AStop) {
        while (!AStop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopped = true;
      },
      stop.get_token());
  // The stop goes through the token handed to Run, and the job's loop ends only when it sees it.
  stop.request_stop();
  ASSERT_TRUE(waitReleased(run));
  EXPECT_TRUE(stopped);

  // Many runs at once: no more than MaxIdle threads stay behind.
  std::vector<std::shared_ptr<TTaskThreads::TRun>> runs;
  // The gate keeps every job busy at once, so each of the MaxIdle + 4 runs needs its own thread.
  std::atomic<int> gate{0};
  for (std::size_t i = 0; i < TTaskThreads::MaxIdle + 4; ++i)
    runs.push_back(threads.Run([&gate](std::stop_token) { while (gate.load() == 0) std::this_thread::yield(); }, never.get_token()));
  gate = 1;
  for (const auto& each : runs) ASSERT_TRUE(waitReleased(each));
  // Gives the surplus threads time to exit after their jobs are released.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LE(threads.IdleCount(), TTaskThreads::MaxIdle);
}

}  // namespace

