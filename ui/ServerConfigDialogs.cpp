/*
 * Builds the address, port and enabled form shared by the two trigger server dialogs, and checks
 * it on Ok. OkClicked first checks the trimmed address with BindAddress, then calls the subclass's
 * Apply, and accepts only when both succeed. The UDP dialog passes the port on as a number. The
 * TCP/IP dialog stores it as text and reads the stored text back through PortFromSetting.
 */
#include "ui/ServerConfigDialogs.h"

#include "app/Engine.h"
#include "input/TriggerServers.h"
#include "ui/DialogParts.h"
#include "ui/SimpleMessage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Shown as the tooltip of both the address label and its field.
const QString AddressHint = QStringLiteral(
    "An IPv4 or IPv6 address of this computer (such as 127.0.0.1, ::1, 192.168.1.20, 0.0.0.0 or ::), "
    "or localhost. Only an IP address or localhost is accepted: the server refuses any other text.");

// Binding beyond this computer hands the profile's macros to whoever reaches the port.
const QString ReachWarning = QStringLiteral(
    "The default 127.0.0.1 accepts only this computer. A LAN address, 0.0.0.0 or \"::\" lets phones and "
    "tablets reach the server, and then every device that reaches it can fire the profile's macros.");

// Plain text format, so note texts are never read as rich text.
QLabel* NewNote(QWidget* AParent, const char* AName, const QString& AText) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QLatin1String(AName));
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A form row whose label and field show the same hint.
void AddHintedRow(QFormLayout* AForm, const char* ACaption, QWidget* AField, const QString& AHint) {
  // The label's parent is the field's parent, so AField needs a parent before this call. The buddy
  // link lets the label's shortcut move focus to the field.
  auto* label = new QLabel(QLatin1String(ACaption), AField->parentWidget());
  label->setBuddy(AField);
  label->setToolTip(AHint);
  AField->setToolTip(AHint);
  AForm->addRow(label, AField);
}

}  // namespace

TServerConfigDialog::TServerConfigDialog(QWidget* AParent, const TTexts& ATexts, const QString& AAddress, int APort,
                                         bool AEnabled)
    : QDialog(AParent), FServer(QLatin1String(ATexts.Server)) {
  setObjectName(QLatin1String(ATexts.Name));
  setWindowTitle(QLatin1String(ATexts.Caption));

  lblHint = NewNote(this, "lblHint", ATexts.Hint);
  edtAddress = new QLineEdit(AAddress, this);
  edtAddress->setObjectName(QStringLiteral("edtAddress"));
  spnPort = new QSpinBox(this);
  spnPort->setObjectName(QStringLiteral("spnPort"));
  // QSpinBox clamps setValue into this range, so the value read on Ok is always 1 to 65535.
  spnPort->setRange(1, 65535);
  spnPort->setValue(APort);
  spnPort->setMinimumWidth(90);
  cbEnabled = new QCheckBox(QStringLiteral("Enabled"), this);
  cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
  cbEnabled->setChecked(AEnabled);
  cbEnabled->setToolTip(QStringLiteral("Listen for triggers while Stickweave runs."));
  lblWarning = NewNote(this, "lblWarning", ReachWarning);
  lblWarning->setToolTip(ReachWarning);
  edtAddress->setPlaceholderText(QStringLiteral("127.0.0.1"));

  const TOkCancel okCancel(this);
  btnOk = okCancel.Ok;
  btnCancel = okCancel.Cancel;
  // "Ok" closes only once the server took the fields.
  disconnect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnOk, &QPushButton::clicked, this, &TServerConfigDialog::OkClicked);

  auto* form = new QFormLayout;
  // Fields keep their size hint instead of stretching to the dialog's width.
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  AddHintedRow(form, "Bind Address", edtAddress, AddressHint);
  edtAddress->setMinimumWidth(220);
  AddHintedRow(form, "Bind Port", spnPort, ATexts.PortHint);
  // An empty label puts the checkbox under the fields, in the field column.
  form->addRow(QString(), cbEnabled);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblHint);
  layout->addSpacing(4);
  layout->addLayout(form);
  layout->addSpacing(4);
  // The warning with the style's warning sign, so it does not read as one more hint.
  auto* warning = new QHBoxLayout;
  auto* sign = new QLabel(this);
  // One and a half small icons: for example, a 16 pixel small icon gives a 24 pixel sign.
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize) * 3 / 2;
  sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
  sign->setAlignment(Qt::AlignTop);
  warning->addWidget(sign);
  warning->addWidget(lblWarning, 1);
  layout->addLayout(warning);
  layout->addStretch();
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  setMinimumWidth(440);
  // heightForWidth returns -1 when the layout has no height-for-width, and then the size hint's
  // height is used.
  resize(460, heightForWidth(460) > 0 ? heightForWidth(460) : sizeHint().height());
}

void TServerConfigDialog::OkClicked() {
  // Trimmed here, so BindAddress, Apply and the error text all see the same text.
  const QString address = edtAddress->text().trimmed();
  // Refused before anything is stored: the server would refuse it anyway, and
  // a TCP/IP server that keeps running would only find out at its next start.
  const TResult<QHostAddress> bindable = BindAddress(address);
  if (!bindable) {
    bwkTDialogSimpleMessage::ShowError(
        this, QStringLiteral("Error"),
        bindable.Error().Message + QStringLiteral("\n\nEnter an IPv4 or IPv6 address, or localhost."));
    // Focus goes back to the refused address so the user can correct it.
    edtAddress->setFocus();
    return;
  }
  // The subclass stores the fields and starts or stops its server; only success closes the dialog.
  const TResult<void> applied = Apply(address, spnPort->value(), cbEnabled->isChecked());
  if (!applied) {
    // The fields are stored already; the user corrects them and presses Ok again, or cancels.
    bwkTDialogSimpleMessage::ShowError(
        this, QStringLiteral("Error"),
        QStringLiteral("The %1 trigger server cannot listen on %2 port %3:\n%4\n\n"
                       "Choose another address or port and press Ok again, or Cancel.")
            .arg(FServer, address, QString::number(spnPort->value()), applied.Error().Message));
    return;
  }
  // Reached only when the address was accepted and Apply succeeded.
  accept();
}

// The initial address, port and enabled state come from the UDP settings.
TfrmUDPServerConfig::TfrmUDPServerConfig(QWidget* AParent, TEngine& AEngine)
    : TServerConfigDialog(
          AParent,
          {"frmUDPServerConfig", "UDP Server Config", "UDP",
           QStringLiteral("Datagrams that reach this address and port fire the profile's UDP triggers. The address "
                          "may be IPv4 or IPv6; the address and port must not be in use by another program or by the "
                          "TCP/IP trigger server. Tools > \"UDP Trigger Sender...\" sends a test datagram."),
           QStringLiteral("The UDP port to listen on, 1 to 65535 (default 50001). It must not be in use by another "
                          "program or by the TCP/IP trigger server.")},
          AEngine.Settings().UDPServerAddress, AEngine.Settings().UDPServerPort, AEngine.Settings().UDPServerEnabled),
      FEngine(AEngine) {}

TResult<void> TfrmUDPServerConfig::Apply(const QString& AAddress, int APort, bool AEnabled) {
  // UDP takes the port as a number.
  return FEngine.SetUdpServer(AAddress, APort, AEnabled);
}

TfrmTCPIPServerConfig::TfrmTCPIPServerConfig(QWidget* AParent, TEngine& AEngine)
    : TServerConfigDialog(
          AParent,
          {"frmTCPIPServerConfig", "TCP/IP Server Config", "TCP/IP",
           QStringLiteral("The remote app (Tools > \"TCP/IP Remote...\") connects to this address and port to show "
                          "the profile's TCP/IP triggers as buttons and fire them. The address may be IPv4 or IPv6; "
                          "the address and port must not be in use by another program or by the UDP trigger server. "
                          "A running server takes a new address or port when it is next enabled."),
           QStringLiteral("The TCP port to listen on, 1 to 65535 (default 50003). It must not be in use by another "
                          "program or by the UDP trigger server.")},
          AEngine.Settings().TCPIPServerAddress, PortFromSetting(AEngine.Settings().TCPIPServerPort),
          AEngine.Settings().TCPIPServerEnabled),
      FEngine(AEngine) {}

// Example: " 8080 " gives 8080, while "70000", "0" or "abc" give DefaultPort, 50003.
int TfrmTCPIPServerConfig::PortFromSetting(const QString& AText) {
  bool number = false;
  const int port = AText.trimmed().toInt(&number);
  return number && port >= 1 && port <= 65535 ? port : DefaultPort;
}

TResult<void> TfrmTCPIPServerConfig::Apply(const QString& AAddress, int APort, bool AEnabled) {
  // The TCP/IP server takes its port as text, so the spin box value is turned back into a string.
  return FEngine.SetTcpServer(AAddress, QString::number(APort), AEnabled);
}
