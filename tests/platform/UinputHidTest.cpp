// The uinput HID layer where no device can be created: what a user without
// uinput (or without access to it) gets to read. Creating real devices is
// for the kernel suite, in a throwaway machine.
#include "platform/linux/UinputHid.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

int OpenDescriptors() { return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size()); }

TEST(UinputHid, DevicesThatCannotBeCreatedAreCreateErrorsWithTheSystemsReason) {
  QTemporaryDir root;
  const QString missing = root.filePath(QStringLiteral("uinput"));
  QFile plainFile(root.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
  plainFile.close();

  const struct {
    QString Path;
    QString Reason;
  } cases[] = {
      {missing, QStringLiteral("No such file or directory")},
      {plainFile.fileName(), QStringLiteral("Inappropriate ioctl for device")},  // opens, but is no uinput
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    const int descriptors = OpenDescriptors();
    TUinputHidDevices hid(c.Path);
    for (int round = 0; round < 2; ++round) {  // a later enumeration tries again
      const THidEnumeration found = hid.Enumerate();
      EXPECT_TRUE(found.Devices.isEmpty());
      ASSERT_EQ(found.CreateErrors.size(), 4);
      const QString products[] = {HidProductJoystick, HidProductMouseAbs, HidProductMouseRel, HidProductKeyboard};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(found.CreateErrors[i].Description, products[i]);
        EXPECT_EQ(found.CreateErrors[i].ClassDescription, QStringLiteral("uinput"));
        EXPECT_EQ(found.CreateErrors[i].Path, c.Path + QStringLiteral(": ") + c.Reason);
      }
    }
    EXPECT_EQ(OpenDescriptors(), descriptors) << "a failed creation keeps a descriptor open";
  }
}

TEST(UinputHid, OnlyAListedDeviceCanBeCheckedOut) {
  QTemporaryDir root;
  TUinputHidDevices hid(root.filePath(QStringLiteral("uinput")));
  hid.Enumerate();
  const TResult<std::unique_ptr<IHidDevice>> device = hid.CheckOut(QStringLiteral("/dev/input/event0"), {}, {});
  ASSERT_FALSE(device.Ok());
  EXPECT_EQ(device.Error().Code, TErrorCode::ecNotFound);
  EXPECT_EQ(device.Error().Message, QStringLiteral("/dev/input/event0: no such device"));
}

}  // namespace
