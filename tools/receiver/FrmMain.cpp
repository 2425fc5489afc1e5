/*
 * Runs the receiver window: a bind address and port, an Enabled box that starts and stops one UDP
 * socket, and a read-only area where each datagram becomes a hex line under the help text. Every
 * click on the box goes through cbEnabledClick, which first drops any socket through StopServer,
 * so at most one socket is bound at a time. readyRead drains the waiting datagrams into Log, and
 * closing the window stops the socket first.
 */
#include "tools/receiver/FrmMain.h"

#include "tools/common/HexText.h"
#include "tools/common/ToolLook.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUdpSocket>

namespace pulsecatcher {

namespace {

const char* const HelpText =
    "This tool tests the SEND_UDP script function of Stickweave.\n"
    "\n"
    "In this tool:\n"
    "1. Set the bind address to an address of this computer's network card, for example 127.0.0.1 or an IPv6 "
    "address such as ::1.\n"
    "2. Set the bind port, for example 50000.\n"
    "3. Check Enabled. Received data is then listed in this window, one line per datagram.\n"
    "Firewalls, antivirus programs and routers must allow the traffic.\n"
    "\n"
    "In Stickweave:\n"
    "1. Create a macro with any trigger.\n"
    "2. Add a SEND UDP script item with the address and port of this receiver and the bytes to send as data.\n"
    "3. Run the macro. UDP gives no confirmation that the data arrived.\n"
    "\n"
    "Note: The Data is in hexidecimal, without spaces or $ signs.  Max length is 256 characters which is 128 bytes.\n"
    "Correct:   01EE28F6\n"
    "Incorrect: 01 EE 28 F6\n"
    "Incorrect: $01EE28F6\n"
    "Incorrect: $01$EE$28$F6\n"
    "--------------------------------------------------------------------------------";

}  // namespace

TfrmMain::TfrmMain(QWidget* AParent) : QWidget(AParent) {
  setWindowTitle(QStringLiteral("Send UDP Receiver"));

  edtAddress = new QLineEdit(QStringLiteral("127.0.0.1"), this);
  edtAddress->setObjectName(QStringLiteral("edtAddress"));

  spnPort = new QSpinBox(this);
  spnPort->setObjectName(QStringLiteral("spnPort"));
  spnPort->setRange(1, 65535);
  spnPort->setValue(50000);

  cbEnabled = new QCheckBox(QStringLiteral("Enabled"), this);
  cbEnabled->setObjectName(QStringLiteral("cbEnabled"));

  sButton1 = new QPushButton(QStringLiteral("Quit"), this);
  sButton1->setObjectName(QStringLiteral("sButton1"));
  sButton2 = new QPushButton(QStringLiteral("Clear"), this);
  sButton2->setObjectName(QStringLiteral("sButton2"));

  memData = new QPlainTextEdit(this);
  memData->setObjectName(QStringLiteral("memData"));
  memData->setReadOnly(true);
  memData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A sender in a loop must not make the window grow without end.
  memData->setMaximumBlockCount(MaxLines);
  // The help text fills the area first. Once MaxLines blocks are reached, the oldest lines drop
  // off the top, help included.
  memData->setPlainText(QString::fromUtf8(HelpText));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Bind Address"), this), 0, 0);
  grid->addWidget(edtAddress, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Bind Port"), this), 0, 2);
  grid->addWidget(spnPort, 0, 3);
  grid->addWidget(cbEnabled, 0, 4);
  grid->addWidget(sButton2, 0, 6);
  grid->addWidget(sButton1, 0, 7);
  grid->addWidget(memData, 1, 0, 1, 8);
  // Columns 1 and 5 take the spare width, so the address field grows and the empty column 5 pushes
  // Clear and Quit to the right edge.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(5, 1);

  // clicked comes only from the user, not from the setChecked(false) calls below, so unticking the
  // box after an error does not re-enter this slot.
  connect(cbEnabled, &QCheckBox::clicked, this, &TfrmMain::cbEnabledClick);
  connect(sButton1, &QPushButton::clicked, this, &QWidget::close);
  connect(sButton2, &QPushButton::clicked, memData, &QPlainTextEdit::clear);

  setFixedSize(794, 471);
  CentreOnScreen(*this);
}

void TfrmMain::cbEnabledClick() {
  // Releasing the old socket before any new bind matters because with DontShareAddress a second
  // bind to a port the old socket still holds would fail.
  StopServer();
  if (!cbEnabled->isChecked()) return;
  const QString host = edtAddress->text().trimmed();
  QHostAddress address;
  // setAddress takes only a literal IPv4 or IPv6 address, so a name such as localhost is refused
  // here rather than resolved.
  if (!address.setAddress(host)) {
    Log(QStringLiteral("**Error: Not an IP address: ") + host);
    cbEnabled->setChecked(false);
    return;
  }
  FServer = new QUdpSocket(this);
  // Without sharing, a port that another program holds is an error instead of a silent share.
  if (!FServer->bind(address, static_cast<quint16>(spnPort->value()), QAbstractSocket::DontShareAddress)) {
    Log(QStringLiteral("**Error: ") + FServer->errorString());
    // Deletes the socket that failed to bind, so FServer is null again as the read slot and the
    // next click expect.
    StopServer();
    cbEnabled->setChecked(false);
    return;
  }
  connect(FServer, &QUdpSocket::readyRead, this, &TfrmMain::IdUDPServer1UDPRead);
}

void TfrmMain::closeEvent(QCloseEvent* AEvent) {
  StopServer();
  AEvent->accept();
}

void TfrmMain::IdUDPServer1UDPRead() {
  // One readyRead may stand for several datagrams, so the loop drains all of them; the null test
  // guards a call when no socket exists.
  while (FServer && FServer->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = FServer->receiveDatagram();
    if (!datagram.isValid()) break;
    Log(BytesToHexText(datagram.data()));
  }
}

void TfrmMain::StopServer() {
  // delete on null does nothing, so this may run whether or not a socket exists.
  delete FServer;
  FServer = nullptr;
}

void TfrmMain::Log(const QString& ALine) { memData->appendPlainText(ALine); }

}  // namespace pulsecatcher
