#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// A small HID layer: what the links to the virtual devices need of the
// system's HID devices. A link enumerates, picks a device by its strings,
// checks it out, sends it feature reports and takes its input reports.
// Main thread only.

struct THidDeviceInfo {
  QString Product;  // the product string a link recognises its device by
  QString Vendor;   // the vendor (manufacturer) string
  QString Service;  // the service (driver) behind the device; empty when none
  QString Path;     // where the system keeps it; unique among the devices listed
};

// A device that could not be brought up while enumerating.
struct THidCreateError {
  QString Description;       // the product string of the device that failed
  QString ClassDescription;  // the kind of device or the facility that failed
  QString Path;              // where it failed, with the system's error text
};

struct THidEnumeration {
  QList<THidDeviceInfo> Devices;
  QList<THidCreateError> CreateErrors;
};

// One input report: the report ID, then the data after it.
using THidInputFn = std::function<void(std::uint8_t AReportId, const QByteArray& AData)>;
// A failed read: the system's error code and its message text.
using THidReadErrorFn = std::function<void(int ACode, const QString& AMessage)>;

// A device checked out by one link. Destroying it checks it back in.
class IHidDevice {
public:
  virtual ~IHidDevice() = default;
  virtual const THidDeviceInfo& Info() const = 0;
  // One set-feature call with the whole report, report ID first. The device
  // takes the report whole or not at all.
  virtual TResult<void> SetFeature(const QByteArray& AReport) = 0;
};

class IHidDevices {
public:
  virtual ~IHidDevices() = default;
  // The devices the system offers now, in a stable order, with those that
  // could not be brought up.
  virtual THidEnumeration Enumerate() = 0;
  // Takes the device at APath for the caller alone; an error when it is not
  // listed or already checked out. Its input reports and read failures come
  // on the main thread through the two callbacks (either may be empty).
  virtual TResult<std::unique_ptr<IHidDevice>> CheckOut(const QString& APath, THidInputFn AOnInput,
                                                        THidReadErrorFn AOnReadError) = 0;
};

// The product strings of the four virtual devices this program drives.
inline const QString HidProductJoystick = QStringLiteral("Brindlewerk Virtual Joystick");
inline const QString HidProductMouseAbs = QStringLiteral("Brindlewerk Virtual Mouse Abs");
inline const QString HidProductMouseRel = QStringLiteral("Brindlewerk Virtual Mouse Rel");
inline const QString HidProductKeyboard = QStringLiteral("Brindlewerk Virtual Keyboard");
