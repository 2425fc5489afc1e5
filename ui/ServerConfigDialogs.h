#pragma once

#include "platform/Result.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TEngine;

// What the UDP and the TCP/IP trigger server dialogs share: "Bind Address",
// "Bind Port" (1..65535) and "Enabled", the hints, and an "Ok" that stores
// the fields and closes only when the server took them. An address that is
// not an IP address (or "localhost") is refused before anything is stored.
// Main thread only.
class TServerConfigDialog : public QDialog {
  Q_OBJECT
public:
  QLineEdit* edtAddress;
  QSpinBox* spnPort;
  QCheckBox* cbEnabled;
  QLabel* lblHint;
  QLabel* lblWarning;
  QPushButton* btnOk;
  QPushButton* btnCancel;

protected:
  // The texts that differ between the two servers.
  struct TTexts {
    const char* Name;         // object name
    const char* Caption;
    const char* Server;       // "UDP", "TCP/IP": for the error box
    QString Hint;             // what the server is for and how to test it
    QString PortHint;
  };
  TServerConfigDialog(QWidget* AParent, const TTexts& ATexts, const QString& AAddress, int APort, bool AEnabled);

  // Stores the fields (AAddress trimmed) and starts or stops the server as
  // its kind does; a failure keeps the dialog open.
  virtual TResult<void> Apply(const QString& AAddress, int APort, bool AEnabled) = 0;

private:
  void OkClicked();

  QString FServer;
};

// "UDP Server Config": Ok restarts the UDP server at once with the fields.
class TfrmUDPServerConfig final : public TServerConfigDialog {
  Q_OBJECT
public:
  TfrmUDPServerConfig(QWidget* AParent, TEngine& AEngine);

private:
  TResult<void> Apply(const QString& AAddress, int APort, bool AEnabled) override;
  TEngine& FEngine;
};

// "TCP/IP Server Config": Ok starts or stops the TCP/IP server only when
// "Enabled" changed; a new address or port of a running server takes
// effect at its next start.
class TfrmTCPIPServerConfig final : public TServerConfigDialog {
  Q_OBJECT
public:
  static constexpr int DefaultPort = 50003;

  TfrmTCPIPServerConfig(QWidget* AParent, TEngine& AEngine);
  // The port the settings' text names; DefaultPort when it names none (1..65535).
  static int PortFromSetting(const QString& AText);

private:
  TResult<void> Apply(const QString& AAddress, int APort, bool AEnabled) override;
  TEngine& FEngine;
};
