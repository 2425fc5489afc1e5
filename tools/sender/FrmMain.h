#pragma once

#include <QByteArray>
#include <QWidget>

class QHostAddress;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace pulsecaster {

// The window of the UDP trigger sender: a destination, a hex payload and a log. Each "Send" sends
// one datagram; host names resolve in the background so the window never freezes. Main thread.
class TfrmMain final : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* AParent = nullptr);

  void sButton3Click();

 private:
  void SendDatagram(const QHostAddress& AAddress, quint16 APort, const QByteArray& ABytes, const QString& AData);
  void Log(const QString& ALine);

  QLineEdit* edtDestAddress;
  QSpinBox* sePort;
  QLineEdit* edtData;
  QPushButton* sButton3;
  QPushButton* btnQuit;
  QPushButton* btnClear;
  QPlainTextEdit* memLog;
};

}  // namespace pulsecaster
