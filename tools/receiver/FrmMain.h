#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QUdpSocket;

namespace pulsecatcher {

// The window of the Send-UDP receiver: binds one UDP address and port while "Enabled" is ticked and
// adds one upper-case hex line per datagram, keeping the last MaxLines lines. Main thread.
class TfrmMain final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int MaxLines = 10000;

  explicit TfrmMain(QWidget* AParent = nullptr);

  // Every click rebinds: the server stops, takes the current address and port, and starts again
  // when "Enabled" is ticked. A bind error is logged and unticks "Enabled".
  void cbEnabledClick();

 protected:
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  void IdUDPServer1UDPRead();
  void StopServer();
  void Log(const QString& ALine);

  QLineEdit* edtAddress;
  QSpinBox* spnPort;
  QCheckBox* cbEnabled;
  QPushButton* sButton1;
  QPushButton* sButton2;
  QPlainTextEdit* memData;
  QUdpSocket* FServer = nullptr;
};

}  // namespace pulsecatcher
