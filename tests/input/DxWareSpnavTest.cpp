/*
 * Drives TDxWareInput end to end through TSpnavMouse and libspnav to a TSpnavStandIn daemon
 * listening on a socket in a temporary directory, with real Qt main-thread posting, Qt timers and
 * the system clock. SetUp sets SPNAV_SOCKET to that socket path before each test, and TearDown
 * removes it. NewInput routes every callback into two lists, LogLines and Events. The tests
 * compare them with what the daemon was made to send, or with the lines a failed start should log.
 * Events arrive through the event loop, so the tests poll for them instead of checking at once.
 */
#include "input/InputSubsystems.h"
#include "platform/Platform.h"
#include "platform/QtMainThread.h"
#include "platform/linux/SpnavMouse.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SpnavStandIn.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The whole way from the daemon's socket through the unmodified libspnav to
// the component's events and log lines, on a real event loop and clock.
class DxWareOverSpnav : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // QFile::encodeName gives the path in the file system's encoding; each test creates its mouse
    // only after this variable is set.
    qputenv("SPNAV_SOCKET", QFile::encodeName(Daemon.Path()));
  }
  void TearDown() override { qunsetenv("SPNAV_SOCKET"); }

  std::unique_ptr<TDxWareInput> NewInput(TSpnavMouse& AMouse) {
    auto input = std::make_unique<TDxWareInput>(&AMouse, &MainThread, &Timers, &Clock);
    input->FOnLog = [this](const QString& AText) { LogLines << AText; };
    input->FOnKey = [this](const QString& AName, TButtonMovement AMovement) {
      Events << AName + (AMovement == TButtonMovement::bmPress ? QStringLiteral(" down") : QStringLiteral(" up"));
    };
    input->FOnMotion = [this](const TDxWareMotion& AMotion) {
      // Raw values, not curved ones, of axes 0 to 2 are recorded, so the expected text follows the
      // numbers the daemon sent after its axis reorder.
      Events << QStringLiteral("motion %1 %2 %3").arg(AMotion.Axis(0).Raw).arg(AMotion.Axis(1).Raw).arg(AMotion.Axis(2).Raw);
    };
    input->FOnZero = [this] { Events << QStringLiteral("zero"); };
    input->FOnHeldDropped = [this](const QStringList& AHeld) { Events << AHeld.join(QLatin1Char('+')) + QStringLiteral(" dropped"); };
    return input;
  }
  bool WaitFor(const QString& AEvent) {
    // qWaitFor keeps processing events, so posted callbacks run while waiting; it returns false if
    // the event has not appeared within 5000 ms.
    return QTest::qWaitFor([&] { return Events.contains(AEvent); }, 5000);
  }

  QTemporaryDir Dir;
  // Built after Dir, so the socket path lies inside the temporary directory, and destroyed before
  // it because members are destroyed in reverse order.
  TSpnavStandIn Daemon{Dir.filePath(QStringLiteral("spnav.sock"))};
  QObject Context;
  TQtMainThread MainThread{&Context};
  TQtTimerFactory Timers;
  TSystemClock Clock;
  QStringList LogLines, Events;
};

TEST_F(DxWareOverSpnav, EnablesAndReadsMotionsKeysAndTheRest) {
  ASSERT_TRUE(Daemon.Start());
  TSpnavMouse mouse;
  auto input = NewInput(mouse);
  ASSERT_TRUE(input->Start().Ok()) << LogLines.join(QLatin1Char('\n')).toStdString();
  // A successful start logs exactly six lines in a fixed order; the two version lines are checked
  // only by prefix, since their paths and versions come from the system.
  ASSERT_EQ(LogLines.size(), 6);
  EXPECT_EQ(LogLines[0], QStringLiteral("Driver initialized."));
  EXPECT_TRUE(LogLines[1].startsWith(QStringLiteral("spacenavd: ") + Daemon.Path() + QStringLiteral(" v")));
  EXPECT_TRUE(LogLines[2].startsWith(QStringLiteral("libspnav.so.0: /"))) << LogLines[2].toStdString();
  EXPECT_EQ(LogLines.mid(3), (QStringList{"Connected to Stand-in Puck", "USB 046d:c626, 2 buttons, 6 axes", "Enabled."}));
  // The LED writes may arrive after Start returns, so wait until the daemon has recorded two of
  // them.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Daemon.LedHistory().size() == 2; }, 2000));
  EXPECT_EQ(Daemon.LedHistory(), (std::vector<int>{0, 2})) << "off, then the daemon's own setting again";

  TCurveGroup group(QStringLiteral("All"), TCurveType::ctDxWare);
  for (const char* axis : {"TX", "TY", "TZ"}) group.Curves[group.Curves.IndexOf(QLatin1String(axis))].Enabled = true;
  input->ApplyCurves(&group);
  Events.clear();
  // A message sent before the client is registered would reach no one, so wait for one connection
  // first.
  ASSERT_TRUE(Daemon.WaitForClients(1));
  Daemon.SendMotion(10, 20, 30, 0, 0, 0);  // the daemon's y and z change places
  ASSERT_TRUE(WaitFor(QStringLiteral("motion 10 30 20")));
  Daemon.SendButton(0, true);
  ASSERT_TRUE(WaitFor(QStringLiteral("V3DK_1 down")));
  EXPECT_EQ(input->GetKeysPressedStrExt(), QStringLiteral("[DxWare].V3DK_1"));
  Daemon.SendButton(0, false);
  ASSERT_TRUE(WaitFor(QStringLiteral("V3DK_1 up")));
  Daemon.SendMotion(0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(WaitFor(QStringLiteral("zero")));
  // The complete list also proves the order and that nothing else was raised: a return to rest
  // gives motion 0 0 0 before zero.
  EXPECT_EQ(Events, (QStringList{"motion 10 30 20", "V3DK_1 down", "V3DK_1 up", "motion 0 0 0", "zero"}));

  LogLines.clear();
  input->Stop();
  EXPECT_EQ(LogLines, (QStringList{"Disconnected.", "Driver un-initialized.", "Disabled."}));
}

TEST_F(DxWareOverSpnav, ReconnectsToARestartedDaemon) {
  ASSERT_TRUE(Daemon.Start());
  TSpnavMouse mouse(QString::fromLatin1(TSpnavMouse::DefaultLibrary), 50ms);
  auto input = NewInput(mouse);
  ASSERT_TRUE(input->Start().Ok());
  ASSERT_TRUE(Daemon.WaitForClients(1));
  Daemon.SendButton(1, true);
  ASSERT_TRUE(WaitFor(QStringLiteral("V3DK_2 down")));
  LogLines.clear();

  Daemon.Kill();
  ASSERT_TRUE(WaitFor(QStringLiteral("V3DK_2 dropped"))) << "what the lost device held is let go";
  EXPECT_FALSE(Events.contains(QStringLiteral("V3DK_2 up"))) << "as no release";
  EXPECT_EQ(LogLines, QStringList{QStringLiteral("**spacenavd closed the connection (%1).").arg(Daemon.Path())});
  // The wakeup count stays the same over 200 ms only if the closed socket is no longer being
  // watched.
  const int wakeups = mouse.Wakeups();
  QTest::qWait(200);
  EXPECT_EQ(mouse.Wakeups(), wakeups) << "the dead socket is not watched";

  ASSERT_TRUE(Daemon.Start());
  // After the restart, the second log line is the connection line.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogLines.size() == 2; }, 5000));
  EXPECT_EQ(LogLines[1], QStringLiteral("Connected to Stand-in Puck"));
  EXPECT_TRUE(input->Running());
  ASSERT_TRUE(Daemon.WaitForClients(1));
  // Button indices are zero-based and names add one, so button 3 gives V3DK_4.
  Daemon.SendButton(3, true);
  EXPECT_TRUE(WaitFor(QStringLiteral("V3DK_4 down")));
}

TEST_F(DxWareOverSpnav, ReportsAMissingDaemonOrLibrary) {
  struct TCase {
    const char* Name;
    bool Daemon;
    const char* Library;
    const char* Line;
  };
  const TCase cases[] = {
      {"no daemon", false, TSpnavMouse::DefaultLibrary, "Error: bwkSI_DRIVER_NOT_RUNNING: Driver not running."},
      {"wrong library name", true, "libspnav-not-there.so.0", "Error: bwkSI_DLL_NOT_FOUND: DLL not found"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Daemon) {
      ASSERT_TRUE(Daemon.Start());
    }
    TSpnavMouse mouse{QString::fromLatin1(c.Library)};
    auto input = NewInput(mouse);
    LogLines.clear();
    EXPECT_FALSE(input->Start().Ok());
    EXPECT_FALSE(input->Running());
    // A failed start logs three lines: the error of its kind, the failure line, and a third line
    // that is not compared here.
    ASSERT_EQ(LogLines.size(), 3);
    EXPECT_EQ(LogLines[0], QLatin1String(c.Line));
    EXPECT_EQ(LogLines[1], QStringLiteral("**Driver initialization failed."));
    // Killing the daemon at the end of each case means the next case starts with no daemon unless
    // it starts one.
    Daemon.Kill();
  }
}

}  // namespace
