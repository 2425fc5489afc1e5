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

// A stand-in daemon on a socket of the test's own, which SPNAV_SOCKET names:
// a spacenavd running on the machine is never reached.
class SpnavMouse : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    qputenv("SPNAV_SOCKET", QFile::encodeName(Daemon.Path()));
  }
  void TearDown() override { qunsetenv("SPNAV_SOCKET"); }

  TSpaceMouseSink Recording() {
    TSpaceMouseSink sink;
    sink.OnMotion = [this](const TSpaceMouseValues& AValues) {
      QStringList values;
      for (const std::int32_t value : AValues) values << QString::number(value);
      Events << QStringLiteral("motion ") + values.join(QLatin1Char(' '));
    };
    sink.OnZero = [this] { Events << QStringLiteral("zero"); };
    sink.OnButton = [this](int AButton, bool ADown) {
      Events << QStringLiteral("button %1 %2").arg(AButton).arg(ADown ? "down" : "up");
    };
    sink.OnLost = [this](const QString& AWhy) { Events << QStringLiteral("lost ") + AWhy; };
    sink.OnRestored = [this](const TSpaceMouseInfo& AInfo) { Events << QStringLiteral("restored ") + AInfo.Name; };
    return sink;
  }
  bool WaitForEvents(int ACount) {
    return QTest::qWaitFor([&] { return Events.size() >= ACount; }, 5000);
  }

  QTemporaryDir Dir;
  TSpnavStandIn Daemon{Dir.filePath(QStringLiteral("spnav.sock"))};
  QObject Context;
  TQtMainThread MainThread{&Context};
  QStringList Events;
};

TEST_F(SpnavMouse, ReportsTheDeviceAndItsEventsWithYAndZExchanged) {
  ASSERT_TRUE(Daemon.Start());
  TSpnavMouse mouse;
  const TResult<TSpaceMouseInfo> opened = mouse.Open(MainThread, Recording());
  ASSERT_TRUE(opened.Ok()) << opened.Error().Message.toStdString();
  const TSpaceMouseInfo& info = opened.Value();
  EXPECT_EQ(info.Name, QStringLiteral("Stand-in Puck"));
  EXPECT_EQ(info.Buttons, 2);
  EXPECT_EQ(info.Axes, 6);
  EXPECT_EQ(info.Type, 0x206);
  EXPECT_EQ(info.UsbVendor, 0x046du);
  EXPECT_EQ(info.UsbProduct, 0xc626u);
  EXPECT_EQ(info.DriverDate, Daemon.Path());
  EXPECT_GE(info.DriverMajor, 1) << "the handshake's protocol";
  ASSERT_TRUE(Daemon.WaitForClients(1));

  // Each event waits for the one before, so no two motions fold into one.
  Daemon.SendMotion(1, 2, 3, 4, 5, 6);
  ASSERT_TRUE(WaitForEvents(1));
  Daemon.SendButton(1, true);
  ASSERT_TRUE(WaitForEvents(2));
  Daemon.SendButton(1, false);
  ASSERT_TRUE(WaitForEvents(3));
  Daemon.SendMotion(0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(Events, (QStringList{"motion 1 3 2 4 6 5", "button 1 down", "button 1 up", "zero"}));

  mouse.Close();
  Daemon.SendMotion(7, 7, 7, 7, 7, 7);
  QTest::qWait(50);
  EXPECT_EQ(Events.size(), 4) << "nothing after Close";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Daemon.Clients() == 0; }, 5000)) << "the connection is closed";
}

// The light is the daemon's, shared with every other client: whatever it was
// (here "auto") it is again after the flash.
TEST_F(SpnavMouse, FlashingTheLightRestoresTheDaemonsSetting) {
  ASSERT_TRUE(Daemon.Start());
  TSpnavMouse mouse;
  ASSERT_TRUE(mouse.Open(MainThread, Recording()).Ok());
  mouse.FlashLed();
  EXPECT_EQ(Daemon.Led(), 0);
  mouse.FlashLed();  // again while off: "off" is not taken for the setting to restore
  EXPECT_TRUE(QTest::qWaitFor([&] { return Daemon.Led() != 0; }, 2000));
  EXPECT_EQ(Daemon.LedHistory(), (std::vector<int>{0, 0, 2}));
}

TEST_F(SpnavMouse, ALostDaemonIsReportedAndRetriedWithoutSpinning) {
  ASSERT_TRUE(Daemon.Start());
  TSpnavMouse mouse(QString::fromLatin1(TSpnavMouse::DefaultLibrary), 50ms);
  ASSERT_TRUE(mouse.Open(MainThread, Recording()).Ok());
  ASSERT_TRUE(Daemon.WaitForClients(1));

  Daemon.Kill();
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_TRUE(Events[0].startsWith(QLatin1String("lost spacenavd closed the connection"))) << Events[0].toStdString();
  EXPECT_FALSE(mouse.Connected());
  const int wakeups = mouse.Wakeups();
  QTest::qWait(300);  // a dead descriptor left in the notifier would wake it thousands of times
  EXPECT_EQ(mouse.Wakeups(), wakeups);

  ASSERT_TRUE(Daemon.Start());
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(Events[1], QStringLiteral("restored Stand-in Puck"));
  EXPECT_TRUE(mouse.Connected());
  ASSERT_TRUE(Daemon.WaitForClients(1));
  Daemon.SendButton(0, true);
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(Events[2], QStringLiteral("button 0 down"));
}

TEST_F(SpnavMouse, OpeningFailsInTheOrderOfItsChecks) {
  QFile notALibrary(Dir.filePath(QStringLiteral("libspnav.so.0")));
  ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
  notALibrary.write("not an ELF file");
  notALibrary.close();
  struct TCase {
    const char* Name;
    bool Daemon;
    QString Library;
    TErrorCode Code;
    const char* MessageStart;
  };
  const TCase cases[] = {
      {"no daemon, even without the library", false, QStringLiteral("libspnav-missing.so.0"),
       TErrorCode::ecUnavailable, "connect("},
      {"library not installed", true, QStringLiteral("libspnav-missing.so.0"), TErrorCode::ecNotFound,
       "dlopen(libspnav-missing.so.0): "},
      {"no file at the path", true, Dir.filePath(QStringLiteral("nothing.so")), TErrorCode::ecNotFound, "dlopen("},
      {"not a library", true, notALibrary.fileName(), TErrorCode::ecInvalid, "dlopen("},
      {"a library without its functions", true, QStringLiteral("libm.so.6"), TErrorCode::ecInvalid,
       "dlsym(libm.so.6, spnav_open)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Daemon) {
      ASSERT_TRUE(Daemon.Start());
    }
    TSpnavMouse mouse(c.Library);
    const TResult<TSpaceMouseInfo> opened = mouse.Open(MainThread, Recording());
    ASSERT_FALSE(opened.Ok());
    EXPECT_EQ(opened.Error().Code, c.Code);
    EXPECT_TRUE(opened.Error().Message.startsWith(QLatin1String(c.MessageStart))) << opened.Error().Message.toStdString();
    EXPECT_FALSE(mouse.Connected());
    Daemon.Kill();
  }
}

TEST(SpnavSocket, TheEnvironmentThenTheConfigurationThenTheDefault) {
  QTemporaryDir dir;
  const QString rc = dir.filePath(QStringLiteral("spnavrc"));
  QFile file(rc);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# comment\nsensitivity = 1.0\n  socket = /run/other/spnav.sock\n");
  file.close();
  qputenv("SPNAV_SOCKET", "/tmp/from-env.sock");
  EXPECT_EQ(TSpnavMouse::DaemonSocket(rc), QStringLiteral("/tmp/from-env.sock"));
  qunsetenv("SPNAV_SOCKET");
  EXPECT_EQ(TSpnavMouse::DaemonSocket(rc), QStringLiteral("/run/other/spnav.sock"));
  EXPECT_EQ(TSpnavMouse::DaemonSocket(dir.filePath(QStringLiteral("missing"))), QStringLiteral("/var/run/spnav.sock"));
}

}  // namespace
