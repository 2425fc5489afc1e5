// The evdev back-end's choice of nodes and its errors, over a folder of nodes and a sysfs tree
// of the test's own. Reading real devices runs in the VM (tests/devices/EvdevJoysticksDeviceTest.cpp).
#include "platform/linux/EvdevJoysticks.h"

#include "platform/MainThread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

class TNoMainThread final : public IMainThread {
public:
  void Post(std::function<void()>) override { ADD_FAILURE() << "nothing opened, so nothing posts"; }
  bool IsMainThread() const override { return true; }
};

void Write(const QString& APath, const QByteArray& AText) {
  QDir().mkpath(APath.section(QLatin1Char('/'), 0, -2));
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
  file.write(AText);
}

// /dev/input and /sys/class/input in miniature: eventN in the node folder, and its sysfs
// entry linking to an input device, below a USB device when AUsbProduct is given.
struct TFakeInput {
  QTemporaryDir Root;
  QString Nodes() const { return Root.filePath(QStringLiteral("dev")); }
  QString Classes() const { return Root.filePath(QStringLiteral("class")); }

  void Add(int ANumber, const QByteArray& AName, const QByteArray& AUsbProduct = {}) {
    const QString usb = Root.filePath(QStringLiteral("devices/usb1/1-%1").arg(ANumber));
    const QString input = usb + QStringLiteral("/1-%1:1.0/0003:044F:B10A.000%1/input/input%1").arg(ANumber);
    Write(input + QStringLiteral("/name"), AName + '\n');
    Write(input + QStringLiteral("/id/vendor"), "044f\n");
    if (!AUsbProduct.isEmpty()) {
      Write(usb + QStringLiteral("/idVendor"), "044f\n");
      Write(usb + QStringLiteral("/product"), AUsbProduct + '\n');
      Write(usb + QStringLiteral("/manufacturer"), "Thrustmaster\n");
    }
    const QString entry = Classes() + QStringLiteral("/event%1").arg(ANumber);
    QDir().mkpath(entry);
    QFile::link(input, entry + QStringLiteral("/device"));
    // A plain file: it opens, but is no event device.
    Write(Nodes() + QStringLiteral("/event%1").arg(ANumber), {});
  }
};

TEST(EvdevJoysticks, ATargetThatCannotBeReadIsReportedWithNodeAndReason) {
  TFakeInput input;
  input.Add(3, "Thrustmaster T.16000M", "T.16000M");
  input.Add(4, "Other Stick");
  input.Add(5, "Brindlewerk Virtual Joystick");
  // A node that vanished between listing and opening is simply not present.
  input.Add(7, "Gone Stick");
  QFile::remove(input.Nodes() + QStringLiteral("/event7"));
  QFile::link(input.Nodes() + QStringLiteral("/missing"), input.Nodes() + QStringLiteral("/event7"));

  TEvdevJoystickDevices devices(input.Nodes(), input.Classes());
  TNoMainThread mainThread;
  std::vector<TError> errors;
  TJoystickSink sink;
  sink.OnError = [&](const TError& AError) { errors.push_back(AError); };
  const auto opened = devices.Connect({QStringLiteral("t.16000m"), QStringLiteral("Thrustmaster T.16000M"),
                                       QStringLiteral("Brindlewerk Virtual Joystick"), QStringLiteral("Gone Stick")},
                                      mainThread, sink);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(errors.size(), 1u) << "the USB product string names it; the program's own device is never opened";
  EXPECT_EQ(errors[0].Code, TErrorCode::ecIo);
  EXPECT_EQ(errors[0].Message, QStringLiteral("T.16000M: libevdev_new_from_fd(%1/event3): Inappropriate ioctl for device")
                                   .arg(input.Nodes()));
  EXPECT_TRUE(devices.ListCandidates(false).isEmpty()) << "no node here is readable as a device";
  devices.CloseAll();
}

// Keeps what is posted until the test runs it; counts the posts from any thread.
class TQueueMainThread final : public IMainThread {
public:
  void Post(std::function<void()> ATask) override {
    const std::lock_guard lock(FLock);
    FTasks.push_back(std::move(ATask));
  }
  bool IsMainThread() const override { return true; }
  std::size_t Queued() const {
    const std::lock_guard lock(FLock);
    return FTasks.size();
  }
  void RunPending() {
    std::vector<std::function<void()>> tasks;
    {
      const std::lock_guard lock(FLock);
      tasks.swap(FTasks);
    }
    for (auto& task : tasks) task();
  }
  // Waits up to 5 s for a post.
  bool WaitForPost() const {
    for (int i = 0; i < 500 && Queued() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Queued() > 0;
  }

private:
  mutable std::mutex FLock;
  std::vector<std::function<void()>> FTasks;
};

TEST(EvdevJoysticks, ATargetThatAppearsUnreadableIsReportedOnceAndNothingAfterCloseAll) {
  TFakeInput input;
  ASSERT_TRUE(QDir().mkpath(input.Nodes()));
  TEvdevJoystickDevices devices(input.Nodes(), input.Classes());
  TQueueMainThread mainThread;
  std::vector<TError> errors;
  QStringList appeared;
  TJoystickSink sink;
  sink.OnError = [&](const TError& AError) { errors.push_back(AError); };
  sink.OnAppeared = [&](const QString& AProduct) { appeared << AProduct; };
  EXPECT_TRUE(devices.Connect({QStringLiteral("Late Stick")}, mainThread, sink).empty());

  // Not a target: never looked into further. The target's node opens, but is no event device.
  input.Add(2, "Other Stick");
  input.Add(3, "Late Stick");
  ASSERT_TRUE(mainThread.WaitForPost());
  mainThread.RunPending();
  std::this_thread::sleep_for(TInputFolderWatcher::RetryInterval * 2);
  mainThread.RunPending();
  EXPECT_TRUE(appeared.isEmpty());
  ASSERT_EQ(errors.size(), 1u) << "tried again a few times, then told once";
  EXPECT_EQ(errors[0].Code, TErrorCode::ecIo);
  EXPECT_EQ(errors[0].Message, QStringLiteral("Late Stick: libevdev_new_from_fd(%1/event3): Inappropriate ioctl for device")
                                   .arg(input.Nodes()));

  // Seen and posted, not yet delivered: CloseAll cuts it.
  errors.clear();
  ASSERT_TRUE(QFile::setPermissions(input.Nodes() + QStringLiteral("/event3"), QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(mainThread.WaitForPost());
  devices.CloseAll();
  mainThread.RunPending();
  EXPECT_TRUE(errors.empty());
}

TEST(EvdevJoysticks, NoInputFolderFindsNothing) {
  TEvdevJoystickDevices devices(QStringLiteral("/nonexistent/input"), QStringLiteral("/nonexistent/class"));
  TNoMainThread mainThread;
  TJoystickSink sink;
  sink.OnError = [](const TError& AError) { ADD_FAILURE() << AError.Message.toStdString(); };
  EXPECT_TRUE(devices.Connect({QStringLiteral("Stick")}, mainThread, sink).empty());
  EXPECT_TRUE(devices.ListCandidates(false).isEmpty());
}

}  // namespace
