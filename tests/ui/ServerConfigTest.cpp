/*
 * Drives the main window's UDP and TCP/IP trigger-server dialogs through their menu actions, using
 * real loopback sockets. The checks cover what each dialog shows, what Ok stores in the engine
 * settings, whether the server then listens, and the text of the status panel. The fixture gives
 * the engine real trigger servers and builds the window, then runs startup until the engine is
 * running. Each test opens a modal dialog with WithDialog and closes it inside a step. Error boxes
 * are answered ahead of time through AnswerMessage and read back through LastMessage, while
 * OkWithoutBox fails on any box it does not expect. FreePort supplies ports that are unbound at
 * the moment they are handed out.
 */
#include "app/Engine.h"
#include "input/TriggerServers.h"
#include "ui/MainWindow.h"
#include "ui/ServerConfigDialogs.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace {

// A loopback port nothing listens on right now (the system's choice, given back).
int FreePort() {
  // Port 0 lets the system pick. The probe closes when it is destroyed on return, so the port it
  // reports is unbound again by the time the caller uses it.
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
  return probe.serverPort();
}

// The window over the real trigger servers, running, both servers off.
class ServerConfigTest : public TSimEngineTest {
protected:
  void SetUp() override {
    // The servers are installed before the window is built, so the window sees them. The last test
    // shows that a window built without servers hides the panel.
    Engine.SetTriggerServers(std::make_unique<TTriggerServers>(Engine.ServerHost()));
    Window = std::make_unique<TfrmMain>(Engine);
    // Shown and then the startup timer tick take the engine to esRunning, which every test here
    // relies on.
    Engine.Shown();
    Engine.tmrStartupTimerTimer();
    ASSERT_EQ(Engine.State(), TEngineState::esRunning);
  }
  // The window is built on Engine, so it is dropped here, before the fixture that owns the engine
  // is destroyed.
  void TearDown() override { Window.reset(); }

  TTriggerServerStatus Status() { return Engine.Servers()->Status(); }
  // This needs the lblTriggerServers label to exist. It is read fresh on each call so that it
  // reflects the latest status.
  QString Panel() const { return Window->findChild<QLabel*>(QStringLiteral("lblTriggerServers"))->text(); }

  // Opens a server dialog through its Trigger > External action and runs
  // AStep on it; the step closes it. False when the dialog never opened.
  template <typename DialogT>
  bool WithDialog(const char* AAction, std::function<void(DialogT*)> AStep) {
    // The flag is shared so the handler handed to WhenOpen can still set it, however long that
    // handler is kept.
    auto opened = std::make_shared<bool>(false);
    // The handler is registered before the trigger because the trigger only returns once the modal
    // dialog has closed, and a handler set afterwards would never run.
    WhenOpen<DialogT>([opened, AStep = std::move(AStep)](DialogT* ADialog) {
      *opened = true;
      AStep(ADialog);
    });
    // If AStep leaves the dialog open, this call does not return.
    Window->Action(QLatin1String(AAction))->trigger();  // returns once the dialog closed
    // This is false when the handler never ran, that is, when the action opened no dialog of type
    // DialogT.
    return *opened;
  }
  bool WithUdp(std::function<void(TfrmUDPServerConfig*)> AStep) {
    return WithDialog<TfrmUDPServerConfig>("actTriggerConfigUDPServer", std::move(AStep));
  }
  bool WithTcp(std::function<void(TfrmTCPIPServerConfig*)> AStep) {
    return WithDialog<TfrmTCPIPServerConfig>("actTriggerConfigTCPIPServer", std::move(AStep));
  }
  // Fill works on the base class, so it serves both dialogs. It only sets the fields and presses
  // nothing.
  static void Fill(TServerConfigDialog* ADialog, const QString& AAddress, int APort, bool AEnabled) {
    ADialog->edtAddress->setText(AAddress);
    ADialog->spnPort->setValue(APort);
    ADialog->cbEnabled->setChecked(AEnabled);
  }
  // Presses "Ok" and answers the error box that is to come; its "caption|text".
  static QString OkWithBox(TServerConfigDialog* ADialog) {
    // Clearing first means the text of an earlier box cannot pass as this one's, and an empty
    // result means no box came.
    LastMessage().clear();
    // The answer is queued before the click, because the click blocks until the modal box is
    // dismissed.
    AnswerMessage(QStringLiteral("Ok"));
    ADialog->btnOk->click();
    return LastMessage();
  }
  // Presses "Ok" where no box is to come; one that comes all the same fails
  // the test and is closed rather than waiting for ever.
  static void OkWithoutBox(TServerConfigDialog* ADialog) {
    // When no box comes, the click returns at once and the guard is destroyed unfired. When a box
    // does come, the timer fires inside the box's modal loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      // Only a message box is failed and rejected, so an active config dialog is left alone.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "unexpected box: " << box->text().toStdString();
        box->reject();
      }
    });
    guard.start(3000);
    ADialog->btnOk->click();
  }

  std::unique_ptr<TfrmMain> Window;
};

TEST_F(ServerConfigTest, EachDialogIsFilledFromTheSettings) {
  bwkTSettings& settings = Engine.Settings();
  settings.UDPServerAddress = QStringLiteral("192.168.1.20");
  settings.UDPServerPort = 50011;
  settings.UDPServerEnabled = true;
  settings.TCPIPServerAddress = QStringLiteral("::1");
  // The TCP/IP port is stored as text, while the UDP port is an integer. The dialog has to parse
  // the text into its spin box.
  settings.TCPIPServerPort = QStringLiteral("50013");
  settings.TCPIPServerEnabled = false;
  ASSERT_TRUE(WithUdp([](TfrmUDPServerConfig* ADialog) {
    EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("UDP Server Config"));
    EXPECT_EQ(ADialog->edtAddress->text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(ADialog->spnPort->value(), 50011);
    EXPECT_EQ(ADialog->spnPort->minimum(), 1);
    EXPECT_EQ(ADialog->spnPort->maximum(), 65535);
    EXPECT_TRUE(ADialog->cbEnabled->isChecked());
    EXPECT_TRUE(ADialog->lblWarning->text().contains(QLatin1String("0.0.0.0")));
    EXPECT_TRUE(ADialog->lblHint->text().contains(QLatin1String("\"UDP Trigger Sender...\"")));
    // Reject closes the dialog without storing anything, which lets WithUdp return.
    ADialog->reject();
  }));
  ASSERT_TRUE(WithTcp([](TfrmTCPIPServerConfig* ADialog) {
    EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("TCP/IP Server Config"));
    EXPECT_EQ(ADialog->edtAddress->text(), QStringLiteral("::1"));
    EXPECT_EQ(ADialog->spnPort->value(), 50013);
    EXPECT_FALSE(ADialog->cbEnabled->isChecked());
    EXPECT_TRUE(ADialog->lblWarning->text().contains(QLatin1String("0.0.0.0")));
    ADialog->reject();
  }));
}

TEST_F(ServerConfigTest, TheTcpIpPortTextFallsBackTo50003WhenItNamesNoPort) {
  // Surrounding spaces are trimmed. Anything outside 1..65535, or text that is not a number, falls
  // back to 50003, and the bound 65535 itself is kept.
  const std::pair<const char*, int> cases[] = {{"50013", 50013}, {" 50014 ", 50014}, {"abc", 50003}, {"", 50003},
                                               {"0", 50003},      {"65536", 50003},   {"-5", 50003}, {"65535", 65535}};
  for (const auto& [text, port] : cases)
    EXPECT_EQ(TfrmTCPIPServerConfig::PortFromSetting(QLatin1String(text)), port) << text;
  // The leading letter makes this text no number, so the dialog opens showing 50003.
  Engine.Settings().TCPIPServerPort = QStringLiteral("x50004");
  ASSERT_TRUE(WithTcp([](TfrmTCPIPServerConfig* ADialog) {
    EXPECT_EQ(ADialog->spnPort->value(), 50003);
    ADialog->reject();
  }));
}

TEST_F(ServerConfigTest, UdpOkStoresTheTrimmedFieldsAndTheServerListens) {
  const int port = FreePort();
  ASSERT_TRUE(WithUdp([port](TfrmUDPServerConfig* ADialog) {
    // The padded address is stored trimmed, as the checks below expect.
    Fill(ADialog, QStringLiteral("  127.0.0.1 "), port, true);
    OkWithoutBox(ADialog);
  }));
  EXPECT_EQ(Engine.Settings().UDPServerAddress, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(Engine.Settings().UDPServerPort, port);
  EXPECT_TRUE(Engine.Settings().UDPServerEnabled);
  ASSERT_TRUE(Status().UdpOnline);
  EXPECT_EQ(Status().UdpPort, port);
  // A bind without address sharing fails only while another socket holds the port, which shows
  // that the server really listens.
  QUdpSocket probe;
  EXPECT_FALSE(probe.bind(QHostAddress(QHostAddress::LocalHost), quint16(port), QAbstractSocket::DontShareAddress))
      << "the server holds the port";
  EXPECT_EQ(Panel(), QStringLiteral("UDP 127.0.0.1:%1 | TCP/IP off").arg(port));

  // Switched off again: stored, and the port is free.
  ASSERT_TRUE(WithUdp([](TfrmUDPServerConfig* ADialog) {
    ADialog->cbEnabled->setChecked(false);
    OkWithoutBox(ADialog);
  }));
  EXPECT_FALSE(Engine.Settings().UDPServerEnabled);
  EXPECT_FALSE(Status().UdpOnline);
  EXPECT_EQ(Panel(), QStringLiteral("UDP off | TCP/IP off"));
}

TEST_F(ServerConfigTest, APortInUseShowsTheReasonAndKeepsTheDialogOpenForAnotherTry) {
  // Each socket takes a system-chosen loopback port, so the matching server cannot bind it.
  QUdpSocket udpTaken;
  ASSERT_TRUE(udpTaken.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress));
  QTcpServer tcpTaken;
  ASSERT_TRUE(tcpTaken.listen(QHostAddress(QHostAddress::LocalHost), 0));
  // Online and StoredPort let one loop serve both servers. The UDP port is turned into text so
  // that it compares like the TCP/IP text setting.
  struct TCase {
    const char* Action;
    int Taken;
    std::function<bool()> Online;
    std::function<QString()> StoredPort;
  };
  const TCase cases[] = {
      {"actTriggerConfigUDPServer", udpTaken.localPort(), [this] { return Status().UdpOnline; },
       [this] { return QString::number(Engine.Settings().UDPServerPort); }},
      {"actTriggerConfigTCPIPServer", tcpTaken.serverPort(), [this] { return Status().TcpOnline; },
       [this] { return Engine.Settings().TCPIPServerPort; }},
  };
  for (const TCase& c : cases) {
    const int free = FreePort();
    // The dialog type is the shared base, so the same step fits both actions.
    ASSERT_TRUE(WithDialog<TServerConfigDialog>(c.Action, [&](TServerConfigDialog* ADialog) {
      Fill(ADialog, QStringLiteral("127.0.0.1"), c.Taken, true);
      const QString box = OkWithBox(ADialog);
      EXPECT_TRUE(box.startsWith(QLatin1String("Error|"))) << box.toStdString();
      EXPECT_TRUE(box.contains(QLatin1String("in use"))) << "the reason: " << box.toStdString();
      EXPECT_TRUE(ADialog->isVisible()) << c.Action;
      // A failed start still stores the fields.
      EXPECT_EQ(c.StoredPort(), QString::number(c.Taken)) << "stored all the same";
      EXPECT_FALSE(c.Online());
      EXPECT_TRUE(Panel().contains(QLatin1String("not listening"))) << Panel().toStdString();
      // Corrected, and Ok again.
      ADialog->spnPort->setValue(free);
      OkWithoutBox(ADialog);
      // The second Ok succeeds, so the dialog closes and the trigger can return.
      EXPECT_FALSE(ADialog->isVisible());
    })) << c.Action;
    EXPECT_TRUE(c.Online()) << c.Action;
    EXPECT_EQ(c.StoredPort(), QString::number(free));
  }
}

TEST_F(ServerConfigTest, AnAddressThatIsNoIpAddressIsRefusedAndNothingStored) {
  // A host name, an empty string and an address carrying a port are all refused.
  for (const char* address : {"example.com", "", "127.0.0.1:50001"}) {
    ASSERT_TRUE(WithUdp([address](TfrmUDPServerConfig* ADialog) {
      Fill(ADialog, QLatin1String(address), 50021, true);
      const QString box = OkWithBox(ADialog);
      EXPECT_TRUE(box.startsWith(QLatin1String("Error|Not an IP address"))) << box.toStdString();
      EXPECT_TRUE(ADialog->isVisible());
      // The dialog stays open after the refusal, so it has to be closed here.
      ADialog->reject();
    }));
    ASSERT_TRUE(WithTcp([address](TfrmTCPIPServerConfig* ADialog) {
      Fill(ADialog, QLatin1String(address), 50023, true);
      EXPECT_TRUE(OkWithBox(ADialog).startsWith(QLatin1String("Error|Not an IP address")));
      ADialog->reject();
    }));
    // These are the settings held before any dialog ran, so a refused Ok leaves every field as it
    // was.
    EXPECT_EQ(Engine.Settings().UDPServerAddress, QStringLiteral("127.0.0.1")) << address;
    EXPECT_FALSE(Engine.Settings().UDPServerEnabled);
    EXPECT_EQ(Engine.Settings().TCPIPServerAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Engine.Settings().TCPIPServerPort, QStringLiteral("50003"));
    EXPECT_FALSE(Engine.Settings().TCPIPServerEnabled);
  }
}

TEST_F(ServerConfigTest, TheTcpIpServerStartsAndStopsOnlyWhenEnabledChanges) {
  const int first = FreePort();
  ASSERT_TRUE(WithTcp([first](TfrmTCPIPServerConfig* ADialog) {
    // The name is stored trimmed, and the server comes up on the first port.
    Fill(ADialog, QStringLiteral(" localhost "), first, true);
    OkWithoutBox(ADialog);
  }));
  EXPECT_EQ(Engine.Settings().TCPIPServerAddress, QStringLiteral("localhost"));
  EXPECT_EQ(Engine.Settings().TCPIPServerPort, QString::number(first));
  ASSERT_TRUE(Status().TcpOnline);
  EXPECT_EQ(Status().TcpPort, first);

  // Still enabled: the new port is stored and waits for the next start.
  const int second = FreePort();
  // The server stays enabled, so it keeps running on the first port while the second is only
  // stored.
  ASSERT_TRUE(WithTcp([second](TfrmTCPIPServerConfig* ADialog) {
    ADialog->spnPort->setValue(second);
    OkWithoutBox(ADialog);
  }));
  EXPECT_EQ(Engine.Settings().TCPIPServerPort, QString::number(second));
  EXPECT_TRUE(Status().TcpOnline);
  EXPECT_EQ(Status().TcpPort, first);

  // Turning the server off and on again restarts it, now on the stored second port.
  ASSERT_TRUE(WithTcp([](TfrmTCPIPServerConfig* ADialog) {
    ADialog->cbEnabled->setChecked(false);
    OkWithoutBox(ADialog);
  }));
  EXPECT_FALSE(Status().TcpOnline);
  ASSERT_TRUE(WithTcp([](TfrmTCPIPServerConfig* ADialog) {
    ADialog->cbEnabled->setChecked(true);
    OkWithoutBox(ADialog);
  }));
  ASSERT_TRUE(Status().TcpOnline);
  EXPECT_EQ(Status().TcpPort, second);
}

TEST_F(ServerConfigTest, CancelAndEscapeChangeNothing) {
  const int port = FreePort();
  // The UDP server is started directly, so Cancel and Escape have a running server they could
  // disturb.
  Engine.SetUdpServer(QStringLiteral("127.0.0.1"), port, true);
  const bwkTSettings before = Engine.Settings();
  // Restarting a server writes log lines, so an unchanged count shows that none was restarted.
  const int logged = Engine.LogLines().Lines().size();
  const std::function<void(TServerConfigDialog*)> closers[] = {
      [](TServerConfigDialog* ADialog) { ADialog->btnCancel->click(); },
      [](TServerConfigDialog* ADialog) { QTest::keyClick(ADialog->spnPort, Qt::Key_Escape); },
  };
  // Two dialogs and two ways to close them make four runs.
  for (const char* action : {"actTriggerConfigUDPServer", "actTriggerConfigTCPIPServer"})
    for (const auto& close : closers)
      ASSERT_TRUE(WithDialog<TServerConfigDialog>(action, [&](TServerConfigDialog* ADialog) {
        // Every field is changed and Enabled is flipped, so anything that leaked through would
        // show in the checks below.
        Fill(ADialog, QStringLiteral("::1"), 50099, !ADialog->cbEnabled->isChecked());
        close(ADialog);
        EXPECT_FALSE(ADialog->isVisible()) << action;
      })) << action;
  const bwkTSettings& after = Engine.Settings();
  EXPECT_EQ(after.UDPServerAddress, before.UDPServerAddress);
  EXPECT_EQ(after.UDPServerPort, before.UDPServerPort);
  EXPECT_EQ(after.UDPServerEnabled, before.UDPServerEnabled);
  EXPECT_EQ(after.TCPIPServerAddress, before.TCPIPServerAddress);
  EXPECT_EQ(after.TCPIPServerPort, before.TCPIPServerPort);
  EXPECT_EQ(after.TCPIPServerEnabled, before.TCPIPServerEnabled);
  EXPECT_TRUE(Status().UdpOnline);
  EXPECT_EQ(Status().UdpPort, port);
  EXPECT_FALSE(Status().TcpOnline);
  EXPECT_EQ(Engine.LogLines().Lines().size(), logged) << "no server was restarted";
}

TEST_F(ServerConfigTest, ThePanelFollowsAClientConnectingAndLeaving) {
  // Port text "0" lets the system pick, and Status then reports the port actually bound.
  ASSERT_TRUE(Engine.SetTcpServer(QStringLiteral("127.0.0.1"), QStringLiteral("0"), true).Ok());
  const int port = Status().TcpPort;
  EXPECT_EQ(Panel(), QStringLiteral("UDP off | TCP/IP 127.0.0.1:%1 (0 clients)").arg(port));
  auto client = std::make_unique<QTcpSocket>();
  client->connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
  const QString one = QStringLiteral("UDP off | TCP/IP 127.0.0.1:%1 (1 client)").arg(port);
  // Accepting a connection is asynchronous, so the panel is polled. The word is singular for one
  // client.
  EXPECT_TRUE(WaitUntil([&] { return Panel() == one; })) << Panel().toStdString();
  client->disconnectFromHost();
  EXPECT_TRUE(WaitUntil([&] { return Panel().endsWith(QLatin1String("(0 clients)")); })) << Panel().toStdString();
  // CloseQuery stops both servers.
  Engine.CloseQuery();
  EXPECT_EQ(Panel(), QStringLiteral("UDP off | TCP/IP off")) << "closing stops them: off, not failed";
}

// A program without trigger servers shows no panel for them.
TEST_F(TSimEngineTest, WithoutTriggerServersThereIsNoServerPanel) {
  // This uses the bare fixture, so no trigger servers were set before the window was built.
  TfrmMain window(Engine);
  Engine.Shown();
  Engine.tmrStartupTimerTimer();
  EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("lblTriggerServers"))->isHidden());
}

}  // namespace
