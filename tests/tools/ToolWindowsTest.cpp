// The windows of pulsecaster and pulsecatcher, on the offscreen platform, over real loopback sockets.
#include "tools/receiver/FrmMain.h"
#include "tools/sender/FrmMain.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QUdpSocket>

namespace {

const char* const HexNote =
    "Note: The Data is in hexidecimal, without spaces or $ signs.  Max length is 256 characters which is 128 bytes.";

// Looks up a child widget by object name and type. A missing one records a non-fatal failure and
// returns nullptr, so the test goes on and only fails hard if it dereferences the result.
template <typename WidgetT>
WidgetT* Child(QWidget& AWindow, const char* AName) {
  auto* child = AWindow.findChild<WidgetT*>(QString::fromLatin1(AName));
  if (!child) ADD_FAILURE() << "no child " << AName;
  return child;
}

// Returns the text of the document's final block. A trailing empty line gives an empty string,
// which is how the receiver tests see an empty datagram.
QString LastLine(QPlainTextEdit* AEdit) { return AEdit->document()->lastBlock().text(); }

// A sender window aimed at a socket of the test's own on loopback.
struct TSenderFixture {
  // Members are initialised in declaration order, so Window exists before Data and Log look up its
  // children.
  pulsecaster::TfrmMain Window;
  // Bound in the constructor to a loopback port the system picks. The sender's port box is then
  // set to that port, so every Send in the fixture reaches Peer.
  QUdpSocket Peer;
  QLineEdit* Data = Child<QLineEdit>(Window, "edtData");
  QPlainTextEdit* Log = Child<QPlainTextEdit>(Window, "memLog");

  TSenderFixture() {
    // Port 0 asks the system for a free port, and localPort reads the chosen number back for the
    // spin box.
    Peer.bind(QHostAddress::LocalHost, 0);
    Child<QSpinBox>(Window, "sePort")->setValue(Peer.localPort());
  }
  // The button named sButton3 is the one these tests use to send.
  void Send() { QTest::mouseClick(Child<QPushButton>(Window, "sButton3"), Qt::LeftButton); }
  // The next datagram that reaches the peer, or nullopt when none comes.
  std::optional<QByteArray> Received(int AMs = 5000) {
    // Waits only when nothing is queued yet. The second check turns a timeout into nullopt instead
    // of reading an empty datagram.
    if (!Peer.hasPendingDatagrams()) Peer.waitForReadyRead(AMs);
    if (!Peer.hasPendingDatagrams()) return std::nullopt;
    return Peer.receiveDatagram().data();
  }
};

}  // namespace

TEST(SenderWindow, StartsAsDescribed) {
  pulsecaster::TfrmMain window;
  EXPECT_EQ(window.windowTitle(), "UDP Trigger Sender");
  EXPECT_EQ(window.minimumSize(), QSize(794, 471));
  EXPECT_EQ(window.maximumSize(), QSize(794, 471));
  EXPECT_EQ(Child<QLineEdit>(window, "edtDestAddress")->text(), "127.0.0.1");
  EXPECT_EQ(Child<QLineEdit>(window, "edtDestAddress")->maxLength(), 64);
  auto* port = Child<QSpinBox>(window, "sePort");
  EXPECT_EQ(port->value(), 50001);
  EXPECT_EQ(port->minimum(), 1);
  EXPECT_EQ(port->maximum(), 65535);
  EXPECT_EQ(Child<QLineEdit>(window, "edtData")->text(), "FF018C28");
  EXPECT_EQ(Child<QLineEdit>(window, "edtData")->maxLength(), 256);

  // The help text explains the tool, the Stickweave side, this side, firewalls and the data rule, in that order.
  const QString help = Child<QPlainTextEdit>(window, "memLog")->toPlainText();
  // Each part is searched for from the previous match, so the parts must appear in this order.
  // indexOf gives -1 for a missing part, which fails ASSERT_GE because at never goes below 0.
  qsizetype at = 0;
  for (const char* part : {"UDP trigger function", "In Stickweave", "In this tool", "Firewalls", HexNote,
                           "01EE28F6", "01 EE 28 F6", "$01EE28F6", "$01$EE$28$F6"}) {
    SCOPED_TRACE(part);
    const qsizetype next = help.indexOf(QString::fromLatin1(part), at);
    ASSERT_GE(next, at);
    at = next;
  }
}

TEST(SenderWindow, TypingKeepsOnlyHexDigitsAndBackspace) {
  pulsecaster::TfrmMain window;
  auto* data = Child<QLineEdit>(window, "edtData");
  data->clear();
  // Only the hex digits 0, 1, A, f and 9 get through, in their original case. Letters beyond F,
  // the blank, the dollar sign and the minus are dropped.
  QTest::keyClicks(data, "0g1 A$fZx-9");
  EXPECT_EQ(data->text(), "01Af9");
  QTest::keyClick(data, Qt::Key_Backspace);
  EXPECT_EQ(data->text(), "01Af");
}

TEST(SenderWindow, SendsTheBytesAndLogsThem) {
  TSenderFixture f;
  f.Send();
  // The default text FF018C28 goes out as four raw bytes, two hex digits per byte, not as its
  // characters.
  EXPECT_EQ(f.Received(), QByteArray("\xFF\x01\x8C\x28", 4));
  EXPECT_EQ(LastLine(f.Log), "Sent: FF018C28");

  // Pasted text keeps its blanks in the field and loses them when sent.
  f.Data->clear();
  // Pasting skips the per-key filter, so the blanks and the tab reach the field. On send they are
  // stripped, leaving 0A FF. The log keeps the digits as typed, lower case included.
  QGuiApplication::clipboard()->setText(QStringLiteral("  0aff \t"));
  f.Data->paste();
  f.Send();
  EXPECT_EQ(f.Received(), QByteArray("\x0A\xFF", 2));
  EXPECT_EQ(LastLine(f.Log), "Sent: 0aff");

  // An empty field passes: an empty datagram and the line "Sent: ".
  f.Data->clear();
  f.Send();
  EXPECT_EQ(f.Received(), QByteArray());
  EXPECT_EQ(LastLine(f.Log), "Sent: ");
}

TEST(SenderWindow, RefusesOddLengthAndNonHexWithAMessageAndSendsNothing) {
  // The cases are an odd digit count, a blank between digits, a dollar sign and non-hex letters.
  // Each gets a fresh fixture so findChild cannot pick up a message box left by an earlier case.
  for (const char* text : {"FFF", "F F", "$FF", "GG"}) {
    SCOPED_TRACE(text);
    TSenderFixture f;
    const QString logBefore = f.Log->toPlainText();
    f.Data->setText(QString::fromLatin1(text));
    f.Send();
    // The click has already returned, so the message box is found as a child of the window rather
    // than waited on.
    auto* box = f.Window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Invalid hex string");
    EXPECT_EQ(f.Log->toPlainText(), logBefore);
    // A short 200 ms wait is enough where no datagram is expected, and it keeps the loop fast.
    EXPECT_EQ(f.Received(200), std::nullopt);
  }
}

TEST(SenderWindow, LogsAnAddressErrorAndStaysUsable) {
  TSenderFixture f;
  auto* address = Child<QLineEdit>(f.Window, "edtDestAddress");
  // An empty name fails inside the resolver without any lookup leaving the machine.
  address->setText(QStringLiteral("   "));
  f.Send();
  // The error arrives from the event loop after the click returns, so the check polls instead of
  // testing once.
  QTRY_VERIFY_WITH_TIMEOUT(LastLine(f.Log).startsWith(u"**Error: "), 5000);
  EXPECT_GT(LastLine(f.Log).size(), QStringLiteral("**Error: ").size());

  // Blanks around a valid address are accepted, and the same window sends normally after the
  // earlier error.
  address->setText(QStringLiteral(" 127.0.0.1 "));
  f.Send();
  EXPECT_EQ(f.Received(), QByteArray("\xFF\x01\x8C\x28", 4));
}

TEST(SenderWindow, ResolvesHostNamesWithoutBlocking) {
  TSenderFixture f;
  Child<QLineEdit>(f.Window, "edtDestAddress")->setText(QStringLiteral("localhost"));
  f.Send();
  // The click returns before the name is resolved; the datagram follows from the event loop.
  QTRY_VERIFY_WITH_TIMEOUT(LastLine(f.Log) == u"Sent: FF018C28" || LastLine(f.Log).startsWith(u"**Error"), 5000);
  if (LastLine(f.Log).startsWith(u"**Error")) GTEST_SKIP() << "localhost does not resolve to 127.0.0.1 here";
  EXPECT_EQ(f.Received(), QByteArray("\xFF\x01\x8C\x28", 4));
}

TEST(SenderWindow, ClearEmptiesTheLogAndQuitCloses) {
  pulsecaster::TfrmMain window;
  window.show();
  QTest::mouseClick(Child<QPushButton>(window, "btnClear"), Qt::LeftButton);
  // Clear removes everything, including the help text shown at start.
  EXPECT_TRUE(Child<QPlainTextEdit>(window, "memLog")->toPlainText().isEmpty());
  QTest::mouseClick(Child<QPushButton>(window, "btnQuit"), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

namespace {

// A receiver window with handles on its controls.
struct TReceiverFixture {
  // Declared first, so the control pointers below are looked up on an already constructed window.
  pulsecatcher::TfrmMain Window;
  QLineEdit* Address = Child<QLineEdit>(Window, "edtAddress");
  QSpinBox* Port = Child<QSpinBox>(Window, "spnPort");
  QCheckBox* Enabled = Child<QCheckBox>(Window, "cbEnabled");
  QPlainTextEdit* Data = Child<QPlainTextEdit>(Window, "memData");
  QUdpSocket Sender;

  // Sender is never bound explicitly; writeDatagram binds it to some local port on first use.
  void SendTo(quint16 APort, const QByteArray& ABytes) { Sender.writeDatagram(ABytes, QHostAddress::LocalHost, APort); }
};

// Returns a port that was free at the time of the call. The probe socket is destroyed on return,
// which releases the port for the test to use.
quint16 FreeUdpPort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  return probe.localPort();
}

}  // namespace

TEST(ReceiverWindow, StartsAsDescribed) {
  TReceiverFixture f;
  EXPECT_EQ(f.Window.windowTitle(), "Send UDP Receiver");
  EXPECT_EQ(f.Window.minimumSize(), QSize(794, 471));
  EXPECT_EQ(f.Window.maximumSize(), QSize(794, 471));
  EXPECT_EQ(f.Address->text(), "127.0.0.1");
  EXPECT_EQ(f.Port->value(), 50000);
  EXPECT_EQ(f.Port->minimum(), 1);
  EXPECT_EQ(f.Port->maximum(), 65535);
  EXPECT_FALSE(f.Enabled->isChecked());
  const QString help = f.Data->toPlainText();
  qsizetype at = 0;
  for (const char* part : {"SEND_UDP", "In this tool", "Enabled", "In Stickweave", "no confirmation", HexNote,
                           "01EE28F6", "$01$EE$28$F6", "-----"}) {
    SCOPED_TRACE(part);
    const qsizetype next = help.indexOf(QString::fromLatin1(part), at);
    ASSERT_GE(next, at);
    at = next;
  }
  // The help text ends with a separator line, so incoming datagrams start on the lines after it.
  EXPECT_TRUE(LastLine(f.Data).startsWith(u"-----"));
}

TEST(ReceiverWindow, ShowsDatagramsFromTheSenderWindow) {
  TReceiverFixture receiver;
  const quint16 port = FreeUdpPort();
  receiver.Port->setValue(port);
  receiver.Enabled->click();
  // On failure, the message prints the last log line, which holds the bind error if there was one.
  ASSERT_TRUE(receiver.Enabled->isChecked()) << LastLine(receiver.Data).toStdString();

  pulsecaster::TfrmMain sender;
  Child<QSpinBox>(sender, "sePort")->setValue(port);
  QTest::mouseClick(Child<QPushButton>(sender, "sButton3"), Qt::LeftButton);
  // Sender window to receiver window end to end: the default data shows as the same eight hex
  // digits.
  QTRY_COMPARE_WITH_TIMEOUT(LastLine(receiver.Data), QStringLiteral("FF018C28"), 5000);

  // Upper case, a leading zero kept, and an empty datagram as an empty line.
  receiver.SendTo(port, QByteArray("\x0A\xFF", 2));
  QTRY_COMPARE_WITH_TIMEOUT(LastLine(receiver.Data), QStringLiteral("0AFF"), 5000);
  // The last line alone cannot tell an empty datagram apart, so the block count is used to prove a
  // new line was added.
  const int blocks = receiver.Data->blockCount();
  receiver.SendTo(port, QByteArray());
  QTRY_COMPARE_WITH_TIMEOUT(receiver.Data->blockCount(), blocks + 1, 5000);
  EXPECT_EQ(LastLine(receiver.Data), "");

  // The button named sButton2 empties the data view.
  QTest::mouseClick(Child<QPushButton>(receiver.Window, "sButton2"), Qt::LeftButton);
  EXPECT_TRUE(receiver.Data->toPlainText().isEmpty());
}

TEST(ReceiverWindow, EveryClickRebindsWithTheCurrentPort) {
  TReceiverFixture f;
  const quint16 first = FreeUdpPort(), second = FreeUdpPort();
  // Two probes in a row may be given the same port, and the test needs two different ones.
  ASSERT_NE(first, second);
  f.Port->setValue(first);
  f.Enabled->click();
  ASSERT_TRUE(f.Enabled->isChecked());

  // A new port while enabled takes effect only at the next click.
  f.Port->setValue(second);
  f.SendTo(first, "\x01");
  QTRY_COMPARE_WITH_TIMEOUT(LastLine(f.Data), QStringLiteral("01"), 5000);

  f.Enabled->click();  // off: nothing arrives
  EXPECT_FALSE(f.Enabled->isChecked());
  f.SendTo(first, "\x02");
  f.SendTo(second, "\x03");
  // A fixed wait, since the check is that nothing shows up.
  QTest::qWait(200);
  EXPECT_EQ(LastLine(f.Data), "01");

  f.Enabled->click();  // on again, bound to the second port
  ASSERT_TRUE(f.Enabled->isChecked());
  f.SendTo(second, "\x04");
  QTRY_COMPARE_WITH_TIMEOUT(LastLine(f.Data), QStringLiteral("04"), 5000);
  QUdpSocket stillFree;
  // After the rebind the first port is released: an exclusive bind to it succeeds.
  EXPECT_TRUE(stillFree.bind(QHostAddress::LocalHost, first, QAbstractSocket::DontShareAddress));
}

TEST(ReceiverWindow, ABindErrorIsShownAndUnticksEnabled) {
  QUdpSocket holder;
  // Holds a port exclusively so that the receiver's bind to it fails.
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
  struct TCase {
    const char* Address;
    quint16 Port;
  };
  // The cases are a busy port, an address that does not parse, and 192.0.2.1. That address is in a
  // range reserved for documentation, so it is not normally on a local interface and cannot be
  // bound.
  for (const TCase& c : {TCase{"127.0.0.1", holder.localPort()}, TCase{"not-an-address", 50000},
                         TCase{"192.0.2.1", FreeUdpPort()}}) {
    SCOPED_TRACE(c.Address);
    TReceiverFixture f;
    f.Address->setText(QString::fromLatin1(c.Address));
    f.Port->setValue(c.Port);
    f.Enabled->click();
    // A failed bind reverts the click, so the box ends up unchecked.
    EXPECT_FALSE(f.Enabled->isChecked());
    EXPECT_TRUE(LastLine(f.Data).startsWith(u"**Error: ")) << LastLine(f.Data).toStdString();
  }
}

TEST(ReceiverWindow, KeepsTheLastTenThousandLines) {
  TReceiverFixture f;
  const quint16 port = FreeUdpPort();
  f.Port->setValue(port);
  f.Enabled->click();
  ASSERT_TRUE(f.Enabled->isChecked());
  const int total = pulsecatcher::TfrmMain::MaxLines + 50;
  // In batches the socket buffer can hold, each waited for, so no datagram is dropped on the way.
  for (int i = 1; i <= total; ++i) {
    // Each i goes out as two bytes. For example, i = 1 becomes "0001", then 00 01, and it shows as
    // 0001.
    f.SendTo(port, QByteArray::fromHex(QByteArray::number(i, 16).rightJustified(4, '0')));
    // Every 200 datagrams, and at the end, waits until the last one is shown before sending more.
    if (i % 200 == 0 || i == total) {
      const QString expected = QString::number(i, 16).rightJustified(4, u'0').toUpper();
      QTRY_COMPARE_WITH_TIMEOUT(LastLine(f.Data), expected, 5000);
    }
  }
  EXPECT_EQ(f.Data->blockCount(), pulsecatcher::TfrmMain::MaxLines);
  // total is MaxLines + 50, so the oldest 50 lines are dropped and the first kept line is for i =
  // 51, shown as 0033.
  EXPECT_EQ(f.Data->document()->firstBlock().text(),
            QString::number(total - pulsecatcher::TfrmMain::MaxLines + 1, 16).rightJustified(4, u'0').toUpper());
}
