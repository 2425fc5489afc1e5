/*
 * Runs the sender window: a destination address and port, a hex data field, and a log under the
 * help text. Send, or Enter in the data field, calls sButton3Click, which decodes the hex. It then
 * sends at once to a literal IP address or first resolves a host name in the background. Both
 * paths meet in SendDatagram, which writes one datagram from a short-lived socket and logs the
 * outcome. A key filter on the data field limits typed characters to hex digits.
 */
#include "tools/sender/FrmMain.h"

#include "tools/common/HexText.h"
#include "tools/common/ToolLook.h"

#include <QEvent>
#include <QGridLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUdpSocket>

namespace pulsecaster {

namespace {

const char* const HelpText =
    "This tool tests the UDP trigger function of Stickweave.\n"
    "\n"
    "In Stickweave:\n"
    "1. Configure the UDP server (address and port) and enable it.\n"
    "2. Create a macro with a UDP trigger whose data is the data string you expect, for example FF018C28.\n"
    "\n"
    "In this tool:\n"
    "1. Set the address and port of Stickweave's UDP server, for example 127.0.0.1 or an IPv6 address such as ::1.\n"
    "2. Enter the same data string.\n"
    "3. Press Send.\n"
    "4. Watch for the data in Stickweave's log (\"System\" must be enabled in the log's pop-up menu).\n"
    "\n"
    "Firewalls, antivirus programs and routers must allow the connection.\n"
    "\n"
    "Note: The Data is in hexidecimal, without spaces or $ signs.  Max length is 256 characters which is 128 bytes.\n"
    "Correct:   01EE28F6\n"
    "Incorrect: 01 EE 28 F6\n"
    "Incorrect: $01EE28F6\n"
    "Incorrect: $01$EE$28$F6";

// Lets only hex digits and backspace be typed; keys without text (arrows, shortcuts such as paste)
// pass, so pasted text arrives whole and is trimmed when sent.
class THexKeyFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Only key presses are judged, and every other event goes to the base filter. Returning true
  // swallows the key, while false lets the line edit handle it.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::KeyPress) return QObject::eventFilter(AWatched, AEvent);
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    const QString text = key->text();
    // Keys held with Ctrl, Alt or Meta pass untouched, so shortcuts such as copy and paste work
    // even when they carry text.
    if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    for (QChar c : text) {
      if (c == u'\b' || c == u'\x7f') continue;  // backspace and delete
      if (!c.isPrint()) continue;                 // other control keys (Enter, Tab, Escape)
      // Each character is tested by decoding it doubled: "AA" decodes and "GG" does not, so
      // HexTextToBytes alone defines the allowed set.
      if (!HexTextToBytes(QString(2, c))) return true;
    }
    return false;
  }
};

}  // namespace

TfrmMain::TfrmMain(QWidget* AParent) : QWidget(AParent) {
  setWindowTitle(QStringLiteral("UDP Trigger Sender"));

  edtDestAddress = new QLineEdit(QStringLiteral("127.0.0.1"), this);
  edtDestAddress->setObjectName(QStringLiteral("edtDestAddress"));
  edtDestAddress->setMaxLength(64);

  sePort = new QSpinBox(this);
  sePort->setObjectName(QStringLiteral("sePort"));
  sePort->setRange(1, 65535);
  sePort->setValue(50001);

  edtData = new QLineEdit(QStringLiteral("FF018C28"), this);
  edtData->setObjectName(QStringLiteral("edtData"));
  // 256 characters decode to at most 128 bytes.
  edtData->setMaxLength(256);
  // The filter is a child of the field, so it is deleted with the field.
  edtData->installEventFilter(new THexKeyFilter(edtData));

  sButton3 = new QPushButton(QStringLiteral("Send"), this);
  sButton3->setObjectName(QStringLiteral("sButton3"));
  btnQuit = new QPushButton(QStringLiteral("Quit"), this);
  btnQuit->setObjectName(QStringLiteral("btnQuit"));
  btnClear = new QPushButton(QStringLiteral("Clear"), this);
  btnClear->setObjectName(QStringLiteral("btnClear"));

  memLog = new QPlainTextEdit(this);
  memLog->setObjectName(QStringLiteral("memLog"));
  memLog->setReadOnly(true);
  memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memLog->setPlainText(QString::fromUtf8(HelpText));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Address"), this), 0, 0);
  grid->addWidget(edtDestAddress, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Port"), this), 0, 2);
  grid->addWidget(sePort, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Data (two hex chars per byte, ex: FF)"), this), 1, 0, 1, 2);
  grid->addWidget(edtData, 2, 0, 1, 4);
  grid->addWidget(sButton3, 2, 4);
  grid->addWidget(memLog, 3, 0, 1, 5);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnClear);
  buttons->addWidget(btnQuit);
  grid->addLayout(buttons, 4, 0, 1, 5);
  grid->setColumnStretch(1, 1);

  connect(sButton3, &QPushButton::clicked, this, &TfrmMain::sButton3Click);
  connect(edtData, &QLineEdit::returnPressed, this, &TfrmMain::sButton3Click);
  connect(btnQuit, &QPushButton::clicked, this, &QWidget::close);
  connect(btnClear, &QPushButton::clicked, memLog, &QPlainTextEdit::clear);

  setFixedSize(794, 471);
  CentreOnScreen(*this);
}

void TfrmMain::sButton3Click() {
  // trimmed() removes blanks around pasted text; blanks inside it still make the decode fail.
  const QString data = edtData->text().trimmed();
  const auto bytes = HexTextToBytes(data);
  if (!bytes) {
    // Not modal to the application: the window stays usable, and the box closes with the window.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), QStringLiteral("Invalid hex string"),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return;
  }
  const QString host = edtDestAddress->text().trimmed();
  const auto port = static_cast<quint16>(sePort->value());
  QHostAddress address;
  // A literal address is sent at once, and anything else is treated as a host name.
  if (address.setAddress(host)) {
    SendDatagram(address, port, *bytes, data);
    return;
  }
  // The values are taken now: what the user types while the name resolves belongs to the next send.
  QHostInfo::lookupHost(host, this, [this, port, bytes = *bytes, data](const QHostInfo& AInfo) {
    // Because this is the context, the result is dropped if the window goes first. A failure or an
    // empty list is logged, otherwise only the first address is used.
    if (AInfo.error() != QHostInfo::NoError || AInfo.addresses().isEmpty()) {
      Log(QStringLiteral("**Error: ") + AInfo.errorString());
      return;
    }
    SendDatagram(AInfo.addresses().constFirst(), port, bytes, data);
  });
}

void TfrmMain::SendDatagram(const QHostAddress& AAddress, quint16 APort, const QByteArray& ABytes,
                            const QString& AData) {
  // A fresh socket for each send: writeDatagram binds it to a free local port, and it closes when
  // this method returns.
  QUdpSocket socket;
  // Anything other than the full byte count, including -1 on error, is logged as a failure.
  if (socket.writeDatagram(ABytes, AAddress, APort) != ABytes.size()) {
    Log(QStringLiteral("**Error: ") + socket.errorString());
    return;
  }
  // The log shows the text as entered, not BytesToHexText, so the letter case stays as the user
  // typed it.
  Log(QStringLiteral("Sent: ") + AData);
}

void TfrmMain::Log(const QString& ALine) { memLog->appendPlainText(ALine); }

}  // namespace pulsecaster
