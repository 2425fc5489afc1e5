#pragma once

#include "platform/FoldingPoster.h"
#include "platform/InputDevices.h"
#include "platform/linux/InputFolderWatcher.h"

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
// stays open until CloseAll or until a Connect names its product again,
// which closes it and opens the product's present node.
//
// From the first Connect until CloseAll the input folder is watched (one
// thread, TInputFolderWatcher): when a node of a target appears that is not
// open, or whose reader ended, and it can be read, the sink's OnAppeared
// gets its product; one that stays unreadable (udev sets permissions a
// moment after the node appears, so it is retried for about 2 s) goes to
// OnError once. Both are posted through the main thread and checked again
// there, so a product whose reader is alive hears of neither, with one
// exception: a node that looks like a game controller appearing after
// another node of its product was opened (a HID device's nodes appear one
// by one) closes that reader and reports the product. Main thread only.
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
  struct TTargets;

private:
  // The reader of AProduct that still reads; nullptr when there is none.
  const TReader* LiveReader(const QString& AProduct) const;
  void StartWatching(IMainThread& AMainThread);
  // A node of AProduct appeared and can be read; AJoystickLike: it looks like a game controller.
  void Appeared(const QString& AProduct, bool AJoystickLike);
  void AppearedUnreadable(const QString& AProduct, const TError& AError);

  QString FInputFolder;
  QString FSysClassInput;
  std::vector<std::unique_ptr<TReader>> FOpen;
  // Every target named since CloseAll, shared with the watcher thread.
  std::shared_ptr<TTargets> FTargets;
  TJoystickSink FSink;  // the last Connect's
  std::unique_ptr<TFoldingPoster<int>> FWatchPoster;  // the watcher's way to the main thread; cut at CloseAll
  std::unique_ptr<TInputFolderWatcher> FWatcher;       // after the poster: stopped before the poster is cut
};
