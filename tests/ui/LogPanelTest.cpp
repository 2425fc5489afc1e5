#include "app/Engine.h"
#include "platform/QtMainThread.h"
#include "platform/sim/SimPlatform.h"
#include "ui/LogPanel.h"
#include "ui/MainWindow.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class LogPanelTest : public TSimEngineTest {};

TEST_F(LogPanelTest, LogMenuSetsFiltersAndClears) {
  TfrmMain window(Engine);
  QAction* devices = nullptr;
  QAction* clear = nullptr;
  for (QAction* item : window.LogMenu()->actions()) {
    if (item->text() == QStringLiteral("Devices")) devices = item;
    if (item->text() == QStringLiteral("Clear")) clear = item;
  }
  ASSERT_NE(devices, nullptr);
  EXPECT_TRUE(devices->isChecked());
  devices->trigger();
  EXPECT_FALSE(Engine.Settings().LogShowDevice);
  Engine.Log(TLogType::ltDevice, QStringLiteral("hidden"));
  Engine.Log(TLogType::ltSystem, QStringLiteral("shown"));
  EXPECT_FALSE(window.LogArea()->toPlainText().contains(QStringLiteral("hidden")));
  EXPECT_TRUE(window.LogArea()->toPlainText().endsWith(QStringLiteral("SYSTEM> shown")));
  clear->trigger();
  EXPECT_TRUE(window.LogArea()->toPlainText().isEmpty());
  EXPECT_EQ(Engine.LogLines().Count(), 0);
}

TEST_F(LogPanelTest, LogPageOpensAtTheLeft) {
  TfrmMain window(Engine);
  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcMain"));
  pages->setCurrentIndex(0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A left panel narrower than the log lines, and lines logged while the page is hidden.
  auto* splitter = window.findChild<QSplitter*>(QStringLiteral("splMain"));
  splitter->setSizes({160, window.width() - 160});
  Engine.Log(TLogType::ltSystem, QStringLiteral("a line logged while the Log page is hidden"));
  pages->setCurrentIndex(pages->indexOf(window.LogArea()->parentWidget()->parentWidget()));
  ASSERT_TRUE(window.LogArea()->isVisible());
  QCoreApplication::processEvents();
  EXPECT_GT(window.LogArea()->horizontalScrollBar()->maximum(), 0) << "the lines are wider than the page";
  EXPECT_EQ(window.LogArea()->horizontalScrollBar()->value(), 0);
}

// The window over an engine whose tasks post through the Qt event loop.
// (Waits use QTest::qWaitFor with gtest checks: a failed QTRY_ check returns
// without a gtest failure.)
class RunningMacros : public ::testing::Test {
protected:
  RunningMacros() {
    Engine.Create();
    Window = std::make_unique<TfrmMain>(Engine);
    Engine.Shown();
    Engine.tmrStartupTimerTimer();
    List = Window->findChild<QTreeWidget*>(QStringLiteral("lvThreads"));
  }
  int AddMacro(const QString& AName, const QStringList& ALines) {
    TSKWProfile& profile = *Engine.Profiles().Current();
    const int index = profile.AddMacro(AName, true);
    for (const QString& line : ALines) profile.AddScriptItem(index, -1, line, true);
    return index;
  }
  // Lets the tasks' messages in and the list's rebuild timer run until the
  // list holds ACount rows.
  bool Listed(int ACount) {
    return QTest::qWaitFor([&] {
      Sim.Timers->Advance(TLogPanel::ThreadListDelay);
      return List->topLevelItemCount() == ACount;
    }, 2000);
  }

  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
  TQtMainThread MainThread{qApp};
  TEngine Engine{Sim.Platform, MainThread};
  std::unique_ptr<TfrmMain> Window;
  QTreeWidget* List = nullptr;
};

TEST_F(RunningMacros, ListedWhileRunningAndStoppedFromThePopup) {
  const int hold = AddMacro(QStringLiteral("Hold"), {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("60000")});
  Engine.Macros().StartMacro(hold, QStringLiteral("Hold"));
  Engine.Macros().StartMacro(hold, QStringLiteral("Hold"));
  ASSERT_TRUE(Listed(2));
  EXPECT_EQ(List->topLevelItem(0)->text(2), QStringLiteral("Hold"));
  EXPECT_NE(List->topLevelItem(0)->text(1), List->topLevelItem(1)->text(1));
  // Each run's pause is described in the log as it runs.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Engine.LogLines().Lines().filter(QStringLiteral("60000")).size() == 2; }, 2000));

  auto* popup = Window->findChild<QMenu*>(QStringLiteral("pumThreads"));
  ASSERT_NE(popup, nullptr);
  List->setCurrentItem(List->topLevelItem(0));
  popup->actions().at(0)->trigger();  // "Terminate"
  EXPECT_TRUE(Listed(1));
  Window->Action(QStringLiteral("actMacroStopAll"))->trigger();
  EXPECT_TRUE(Listed(0));
  EXPECT_EQ(Engine.LogLines().Lines().count(QStringLiteral("SCRIPT> End")), 2);
  EXPECT_EQ(popup->actions().at(1)->text(), QStringLiteral("Terminate All"));
}

// A pending rebuild is not put off by later changes: a macro that starts
// short macros faster than every 50 ms is still listed while it runs.
TEST_F(RunningMacros, ListedWhileTasksComeAndGoQuickly) {
  using namespace std::chrono_literals;
  const int hold = AddMacro(QStringLiteral("Hold"), {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("60000")});
  Engine.Macros().StartMacro(hold, QStringLiteral("Hold"));  // a change: the rebuild is due in 50 ms
  for (int step = 0; step < 4; ++step) {
    Sim.Timers->Advance(10ms);
    Engine.Macros().FOnTasksChanged();  // more changes while it is pending
  }
  EXPECT_EQ(List->topLevelItemCount(), 0);
  Sim.Timers->Advance(10ms);
  EXPECT_EQ(List->topLevelItemCount(), 1) << "rebuilt 50 ms after the first change";
  Engine.Macros().TerminateAllTasks();
}

}  // namespace
