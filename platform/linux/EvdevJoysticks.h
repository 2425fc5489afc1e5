#pragma once

#include "platform/InputDevices.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The physical game controllers on Linux: the event nodes of /dev/input read
// through libevdev (never written), one reader thread per open controller.
//
// A node's product name is its USB device's product string when it has one
// (what stored profiles name), else the kernel's device name; the program's
// own virtual devices (maker "Brindlewerk") are never opened. Of several
// nodes with one product name (a HID device with several collections) the
// one that looks like a game controller is opened. A present target that
// cannot be opened is handed to the sink's OnError with the node and the
// system's reason, unless another node of its product opened.
//
// Each reader delivers the controller's current state first (a resting
// throttle reads at once), then one reading per frame (SYN_REPORT): axis
// values folded, button and hat changes posted behind the frame's values. A
// controller that goes away posts OnUnplugged once and its reader ends; it
// stays open (and is not opened again) until CloseAll. Main thread only.
class TEvdevJoystickDevices final : public IJoystickDevices {
public:
  // AInputFolder holds the event nodes, ASysClassInput their sysfs entries;
  // a test gives folders of its own.
  explicit TEvdevJoystickDevices(QString AInputFolder = QStringLiteral("/dev/input"),
                                 QString ASysClassInput = QStringLiteral("/sys/class/input"));
  ~TEvdevJoystickDevices() override;
  TEvdevJoystickDevices(const TEvdevJoystickDevices&) = delete;
  TEvdevJoystickDevices& operator=(const TEvdevJoystickDevices&) = delete;

  std::vector<TJoystickDescription> Connect(const QStringList& ATargets, IMainThread& AMainThread,
                                            TJoystickSink ASink) override;
  void CloseAll() override;
  QStringList ListCandidates(bool AFilterLikelyJoysticks) const override;

  struct TReader;

private:
  bool IsOpen(const QString& AProduct) const;

  QString FInputFolder;
  QString FSysClassInput;
  std::vector<std::unique_ptr<TReader>> FOpen;
};
