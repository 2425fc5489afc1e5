#include "macros/MacroTask.h"
#include "platform/sim/SimMacroServices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <mutex>

namespace {

const QChar F1(1);

QString Line(std::initializer_list<QString> AFields) { return QStringList(AFields).join(F1); }

class MacroTaskTest : public ::testing::Test {
protected:
  MacroTaskTest() {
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
    params.AppActivatePause = 25;
    std::stop_source stop;
    TStopWaiter waiter(stop.get_token());
    QStringList posted;
    RunMacroTask(params, Services, waiter, [&](TMacroMessage AMessage) { posted << Describe(AMessage); });
    return posted;
  }

  static QString Describe(const TMacroMessage& AMessage) {
    if (AMessage.Id == MacroMsgFinished) return QStringLiteral("finished");
    if (AMessage.Id == MacroMsgLogText) return QStringLiteral("log ") + AMessage.Text;
    QString text = AMessage.Record.Raw.section(F1, 0, 0);
    if (AMessage.Record.MouseActionContext != 0) text += QStringLiteral(" %1").arg(AMessage.Record.MouseActionContext);
    return text + QStringLiteral(" @%1").arg(AMessage.Record.Index);
  }

  std::shared_ptr<TSimMacroServices> Sim = std::make_shared<TSimMacroServices>();
  TMacroServices Services;
};

TEST_F(MacroTaskTest, TargetedCommandsNeedTargetingAndAReachableTarget) {
  const QStringList script{Line({"OUTPUT_JOY_BUTTON_DOWN", "B001"}), Line({"PAUSE", "5"}),
                           Line({"OUTPUT_JOY_BUTTON_UP", "B001"})};
  EXPECT_EQ(Run(script), (QStringList{"PAUSE @1", "finished"})) << "targeting off";
  EXPECT_EQ(Run(script, true, QString()), (QStringList{"PAUSE @1", "finished"})) << "no target title";
  EXPECT_EQ(Run(script, true, QStringLiteral("Game")), (QStringList{"PAUSE @1", "finished"})) << "no such window";
  EXPECT_TRUE(Sim->Windows.Activations().isEmpty());

  Sim->Windows.AddWindow(QStringLiteral("Game"));
  Sim->Windows.SetForeground(QStringLiteral("Editor"));
  EXPECT_EQ(Run(script, true, QStringLiteral("Game")),
            (QStringList{"OUTPUT_JOY_BUTTON_DOWN @0", "PAUSE @1", "OUTPUT_JOY_BUTTON_UP @2", "finished"}));
  EXPECT_EQ(Sim->Windows.Activations(), QStringList{QStringLiteral("Game")}) << "once in front it stays there";
  EXPECT_EQ(Sim->Windows.Pauses(), QList<int>{25});
}

TEST_F(MacroTaskTest, RepeatBlocksAndUnknownWords) {
  EXPECT_EQ(Run({Line({"REPEAT_START", "3"}), Line({"COMMENT", "x"}), QStringLiteral("REPEAT_END")}),
            (QStringList{"REPEAT_START @0", "COMMENT @1", "COMMENT @1", "COMMENT @1", "REPEAT_END @2", "finished"}));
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
  QFile(wav).open(QIODevice::WriteOnly);
  Sim->Windows.AddWindow(QStringLiteral("Game"));
  Sim->Windows.SetForeground(QStringLiteral("Game"));
  const QStringList posted =
      Run({Line({"KEYBOARD_TEXT", "aB{ENTER}c", "100", "100"}), Line({"PLAY_SOUND", wav}),
           Line({"PLAY_SOUND", dir.path() + QStringLiteral("/missing.wav")}), Line({"RUN_FILE", "/tmp/a b;c\".sh"}),
           Line({"MOUSE_MOVE_ABS", "100", "200", "1", "5", "2"})},
          true, QStringLiteral("Game"));
  EXPECT_EQ(posted, (QStringList{"KEYBOARD_TEXT @0", "PLAY_SOUND @1", "PLAY_SOUND @2", "RUN_FILE @3",
                                 "MOUSE_MOVE_ABS 2 @4", "MOUSE_MOVE_ABS 1 @4", "finished"}));
  EXPECT_EQ(Sim->Keys.Requests(), QStringList{QStringLiteral("text aB{ENTER}c 100 100")});
  EXPECT_EQ(Sim->Sound.Played(), QStringList{wav}) << "a missing file plays nothing";
  EXPECT_EQ(Sim->Files.Opened(), QStringList{QStringLiteral("/tmp/a b;c\".sh")});
  EXPECT_TRUE(Sim->Windows.Pauses().isEmpty()) << "the target was in front: no activation pause";
}

TEST_F(MacroTaskTest, ARunFileThatCannotStartIsLoggedAndTheRunGoesOn) {
  Sim->Files.FailWith(TServiceStatus::ssFailed, QStringLiteral("run(/opt/tool): execv: Permission denied"));
  EXPECT_EQ(Run({Line({"RUN_FILE", "/opt/tool"}), QStringLiteral("LOCK")}),
            (QStringList{"RUN_FILE @0", "log **Unable to run file: run(/opt/tool): execv: Permission denied", "LOCK @1",
                         "finished"}));
}

TEST_F(MacroTaskTest, SendUdpDecodesAndAFailureEndsTheRunWithoutItsFinish) {
  EXPECT_EQ(Run({Line({"SEND_UDP", " 127.0.0.1 ", "9000", "01FF7E"}), Line({"SEND_UDP", "127.0.0.1", "9000", "01F"})}).size(), 3);
  const auto sent = Sim->Udp.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (TSimDatagram{QStringLiteral("127.0.0.1"), 9000, QByteArray("\x01\xff\x7e", 3)}));
  EXPECT_EQ(sent[1].Data, QByteArray("\x01", 1));

  Sim->Udp.FailWith(TServiceStatus::ssFailed, QStringLiteral("sendto: refused"));
  EXPECT_EQ(Run({Line({"SEND_UDP", "127.0.0.1", "9000", "01"}), QStringLiteral("LOCK")}), QStringList{"SEND_UDP @0"});
}

TEST_F(MacroTaskTest, AStopEndsEveryWaitAtOnceAndTheRunStillFinishes) {
  std::mutex lock;
  QStringList posted;
  std::atomic<bool> pausing{false};
  TMacroTaskParams params;
  params.Commands = QStringList{Line({"PAUSE", "60000"}), Line({"PAUSE", "60000"}), QStringLiteral("LOCK")}.join(ScriptLineSeparator);
  std::atomic<bool> ended{false};
  TMacroTask task(
      7, params, std::make_shared<TMacroServices>(Services),
      [&](TMacroMessage AMessage) {
        const std::lock_guard guard(lock);
        posted << Describe(AMessage);
        pausing = true;
      },
      [&] { ended = true; });
  while (!pausing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  task.RequestStop();
  ASSERT_TRUE(task.WaitFinished(5000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  const std::lock_guard guard(lock);
  EXPECT_EQ(posted, (QStringList{"PAUSE @0", "PAUSE @1", "LOCK @2", "finished"}));
}

}  // namespace
