#pragma once

#include "platform/Hid.h"

#include <array>
#include <memory>

// The four virtual devices on Linux: created in this process through uinput
// (libevdev's uinput API), each with the driver that turns its feature
// reports into input events (UinputDrivers.h). Every other program sees a
// standard joystick, absolute pointer, relative mouse and keyboard.
//
// Enumerate() creates the devices not created yet; a device that cannot be
// created is a create error with the system's reason. CheckOut() hands a
// device to one link; checking it back in destroys it (the kernel releases
// whatever it held), and the next Enumerate() creates it again. The joystick
// reads its own event node back and reports its state as input report 1.
// Main thread only; a checked-out device may outlive this object.
class TUinputHidDevices final : public IHidDevices {
public:
  // AUinputPath: "/dev/uinput" in the program; a test gives a path of its
  // own so that it never creates devices on the machine it runs on.
  explicit TUinputHidDevices(QString AUinputPath);
  ~TUinputHidDevices() override;

  THidEnumeration Enumerate() override;
  TResult<std::unique_ptr<IHidDevice>> CheckOut(const QString& APath, THidInputFn AOnInput,
                                                THidReadErrorFn AOnReadError) override;

  struct TSlots;  // the devices created and whether each is checked out

private:
  QString FUinputPath;
  std::shared_ptr<TSlots> FSlots;
};
