#include "platform/linux/UinputHid.h"

#include "platform/linux/UinputDrivers.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString ErrorText(int AErrno) { return QString::fromLocal8Bit(std::strerror(AErrno)); }

// The four devices, in the order Enumerate lists them.
struct TKind {
  const QString& Product;
  const char* Phys;
  TDeviceCaps (*Caps)();
  std::unique_ptr<TUinputDriver> (*MakeDriver)(IEventSink& ASink);
};
template <typename DriverT>
std::unique_ptr<TUinputDriver> Make(IEventSink& ASink) {
  return std::make_unique<DriverT>(ASink);
}
const std::array<TKind, 4> Kinds{{
    {HidProductJoystick, "stickweave/joystick", &TUinputJoystick::Caps, &Make<TUinputJoystick>},
    {HidProductMouseAbs, "stickweave/mouse-abs", &TUinputMouseAbs::Caps, &Make<TUinputMouseAbs>},
    {HidProductMouseRel, "stickweave/mouse-rel", &TUinputMouseRel::Caps, &Make<TUinputMouseRel>},
    {HidProductKeyboard, "stickweave/keyboard", &TUinputKeyboard::Caps, &Make<TUinputKeyboard>},
}};

// A whole frame in one write(), so a reader never sees half a report.
class TFdEventSink final : public IEventSink {
public:
  explicit TFdEventSink(const QString& ADevice) : FDevice(ADevice) {}
  void SetFd(int AFd) { FFd = AFd; }
  TResult<void> Write(std::span<const input_event> AEvents) override {
    const std::size_t size = AEvents.size_bytes();
    ssize_t written;
    do written = ::write(FFd, AEvents.data(), size);
    while (written < 0 && errno == EINTR);
    if (written < 0)
      return TError{TErrorCode::ecIo, QStringLiteral("write(uinput %1): %2").arg(FDevice, ErrorText(errno))};
    if (static_cast<std::size_t>(written) != size)
      return TError{TErrorCode::ecIo, QStringLiteral("write(uinput %1): %2 of %3 bytes written")
                                          .arg(FDevice)
                                          .arg(written)
                                          .arg(size)};
    return {};
  }

private:
  QString FDevice;
  int FFd = -1;
};

// One created device with its driver.
class TUinputDevice {
public:
  static TResult<std::unique_ptr<TUinputDevice>> Create(const QString& AUinputPath, const TKind& AKind);
  ~TUinputDevice() {
    FDriver.reset();  // first: the keyboard's timeout thread writes to the device
    if (FUinput) libevdev_uinput_destroy(FUinput);
    if (FFd >= 0) ::close(FFd);
    if (FEvdev) libevdev_free(FEvdev);
  }
  TUinputDevice(const TUinputDevice&) = delete;
  TUinputDevice& operator=(const TUinputDevice&) = delete;

  THidDeviceInfo Info;
  QString DevNode;  // the event node; empty when the system has none for it
  TUinputDriver& Driver() { return *FDriver; }

private:
  explicit TUinputDevice(const TKind& AKind) : FSink(AKind.Product) {}

  TFdEventSink FSink;
  libevdev* FEvdev = nullptr;
  libevdev_uinput* FUinput = nullptr;
  int FFd = -1;
  std::unique_ptr<TUinputDriver> FDriver;
};

TResult<std::unique_ptr<TUinputDevice>> TUinputDevice::Create(const QString& AUinputPath, const TKind& AKind) {
  const auto failed = [&](int AErrno) {
    return TError{TErrorCode::ecUnavailable, AUinputPath + QStringLiteral(": ") + ErrorText(AErrno)};
  };
  std::unique_ptr<TUinputDevice> device(new TUinputDevice(AKind));
  // Our own descriptor, close-on-exec: no program we start keeps a device alive.
  device->FFd = ::open(AUinputPath.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
  if (device->FFd < 0) return failed(errno);

  device->FEvdev = libevdev_new();
  if (!device->FEvdev) return failed(ENOMEM);
  libevdev* evdev = device->FEvdev;
  libevdev_set_name(evdev, AKind.Product.toUtf8().constData());
  libevdev_set_phys(evdev, AKind.Phys);
  libevdev_set_id_bustype(evdev, BUS_VIRTUAL);
  const TDeviceCaps caps = AKind.Caps();
  for (std::uint16_t code : caps.Keys) libevdev_enable_event_code(evdev, EV_KEY, code, nullptr);
  for (std::uint16_t code : caps.Rels) libevdev_enable_event_code(evdev, EV_REL, code, nullptr);
  for (const TAbsAxisCaps& axis : caps.Axes) {
    input_absinfo info{};
    info.value = axis.Value;
    info.minimum = axis.Minimum;
    info.maximum = axis.Maximum;
    libevdev_enable_event_code(evdev, EV_ABS, axis.Code, &info);
  }
  if (caps.Repeat) {
    // The kernel's usual repeat: 250 ms delay, 33 ms period.
    const int delay = 250;
    const int period = 33;
    libevdev_enable_event_code(evdev, EV_REP, REP_DELAY, &delay);
    libevdev_enable_event_code(evdev, EV_REP, REP_PERIOD, &period);
  }
  if (const int rc = libevdev_uinput_create_from_device(evdev, device->FFd, &device->FUinput); rc < 0)
    return failed(-rc);

  device->FSink.SetFd(libevdev_uinput_get_fd(device->FUinput));
  device->FDriver = AKind.MakeDriver(device->FSink);
  const char* devNode = libevdev_uinput_get_devnode(device->FUinput);
  const char* sysPath = libevdev_uinput_get_syspath(device->FUinput);
  device->DevNode = devNode ? QString::fromLocal8Bit(devNode) : QString();
  device->Info = {AKind.Product, QStringLiteral("Brindlewerk"), QStringLiteral("uinput"),
                  devNode ? device->DevNode : sysPath ? QString::fromLocal8Bit(sysPath) : QString::fromLatin1(AKind.Phys)};
  return device;
}

// The joystick's own event node, read as any program reads it, so the link
// shows what the device really reports. Each SYN_REPORT gives the state.
class TJoyReadBack final : public QObject {
public:
  TJoyReadBack(THidInputFn AOnInput, THidReadErrorFn AOnReadError)
      : FOnInput(std::move(AOnInput)), FOnReadError(std::move(AOnReadError)) {}
  ~TJoyReadBack() override {
    delete FNotifier;
    if (FEvdev) libevdev_free(FEvdev);
    if (FFd >= 0) ::close(FFd);
  }

  void Start(const QString& ADevNode) {
    if (ADevNode.isEmpty()) return Fail(ENODEV, QStringLiteral("the joystick has no event node"));
    FFd = ::open(ADevNode.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (FFd < 0) return Fail(errno, QStringLiteral("open(%1): %2").arg(ADevNode, ErrorText(errno)));
    if (const int rc = libevdev_new_from_fd(FFd, &FEvdev); rc < 0)
      return Fail(-rc, QStringLiteral("%1: %2").arg(ADevNode, ErrorText(-rc)));
    FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read);
    QObject::connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadAvailable(); });
    // The state it starts with, once the caller holds the device.
    QMetaObject::invokeMethod(this, [this] { Publish(); }, Qt::QueuedConnection);
  }

private:
  void ReadAvailable() {
    const QPointer<TJoyReadBack> alive(this);  // a callback may check the device in
    unsigned int flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
      input_event event;
      const int rc = libevdev_next_event(FEvdev, flags, &event);
      if (rc == -EAGAIN) {
        if (flags == LIBEVDEV_READ_FLAG_NORMAL) return;
        // Caught up after events were dropped: libevdev holds the state again.
        flags = LIBEVDEV_READ_FLAG_NORMAL;
        Publish();
        if (!alive) return;
        continue;
      }
      if (rc < 0) return Fail(-rc, ErrorText(-rc));
      if (rc == LIBEVDEV_READ_STATUS_SYNC) {
        flags = LIBEVDEV_READ_FLAG_SYNC;
        continue;
      }
      if (event.type == EV_SYN && event.code == SYN_REPORT) {
        Publish();
        if (!alive) return;
      }
    }
  }

  void Publish() {
    if (!FEvdev || FFailed || !FOnInput) return;
    const TDriverDataJoy state = JoyStateFromValues([this](std::uint16_t AType, std::uint16_t ACode) {
      return libevdev_get_event_value(FEvdev, AType, ACode);
    });
    FOnInput(1, state.Pack());
  }

  // Once, and on the main loop like every read: the caller may not hold the
  // device yet when this comes from Start.
  void Fail(int ACode, const QString& AMessage) {
    if (FFailed) return;
    FFailed = true;
    if (FNotifier) FNotifier->setEnabled(false);
    QMetaObject::invokeMethod(
        this, [this, ACode, AMessage] { if (FOnReadError) FOnReadError(ACode, AMessage); }, Qt::QueuedConnection);
  }

  THidInputFn FOnInput;
  THidReadErrorFn FOnReadError;
  int FFd = -1;
  libevdev* FEvdev = nullptr;
  QSocketNotifier* FNotifier = nullptr;
  bool FFailed = false;
};

}  // namespace

struct TUinputHidDevices::TSlots {
  struct TSlot {
    std::unique_ptr<TUinputDevice> Device;  // while created and not checked out
    THidDeviceInfo Info;
    bool Present = false;
    bool CheckedOut = false;
  };
  std::array<TSlot, Kinds.size()> Slot;
};

namespace {

class TCheckedOutDevice final : public IHidDevice {
public:
  TCheckedOutDevice(std::weak_ptr<TUinputHidDevices::TSlots> ASlots, std::size_t AIndex,
                    std::unique_ptr<TUinputDevice> ADevice)
      : FSlots(std::move(ASlots)), FIndex(AIndex), FDevice(std::move(ADevice)) {}
  ~TCheckedOutDevice() override {
    FReadBack.reset();
    FDevice.reset();
    if (const auto owner = FSlots.lock()) owner->Slot[FIndex] = {};  // gone: the next Enumerate creates it again
  }
  const THidDeviceInfo& Info() const override { return FDevice->Info; }
  TResult<void> SetFeature(const QByteArray& AReport) override { return FDevice->Driver().Take(AReport); }

  void StartReadBack(THidInputFn AOnInput, THidReadErrorFn AOnReadError) {
    FReadBack = std::make_unique<TJoyReadBack>(std::move(AOnInput), std::move(AOnReadError));
    FReadBack->Start(FDevice->DevNode);
  }

private:
  std::weak_ptr<TUinputHidDevices::TSlots> FSlots;
  std::size_t FIndex;
  std::unique_ptr<TUinputDevice> FDevice;
  std::unique_ptr<TJoyReadBack> FReadBack;
};

}  // namespace

TUinputHidDevices::TUinputHidDevices(QString AUinputPath)
    : FUinputPath(std::move(AUinputPath)), FSlots(std::make_shared<TSlots>()) {}

TUinputHidDevices::~TUinputHidDevices() = default;

THidEnumeration TUinputHidDevices::Enumerate() {
  THidEnumeration found;
  for (std::size_t i = 0; i < Kinds.size(); ++i) {
    TSlots::TSlot& slot = FSlots->Slot[i];
    if (!slot.Present) {
      TResult<std::unique_ptr<TUinputDevice>> created = TUinputDevice::Create(FUinputPath, Kinds[i]);
      if (!created) {
        found.CreateErrors << THidCreateError{Kinds[i].Product, QStringLiteral("uinput"), created.Error().Message};
        continue;
      }
      slot.Info = created.Value()->Info;
      slot.Device = std::move(created.Value());
      slot.Present = true;
    }
    found.Devices << slot.Info;
  }
  return found;
}

TResult<std::unique_ptr<IHidDevice>> TUinputHidDevices::CheckOut(const QString& APath, THidInputFn AOnInput,
                                                                 THidReadErrorFn AOnReadError) {
  for (std::size_t i = 0; i < Kinds.size(); ++i) {
    TSlots::TSlot& slot = FSlots->Slot[i];
    if (!slot.Present || slot.Info.Path != APath) continue;
    if (slot.CheckedOut) return TError{TErrorCode::ecExists, APath + QStringLiteral(": already checked out")};
    auto device = std::make_unique<TCheckedOutDevice>(FSlots, i, std::move(slot.Device));
    slot.CheckedOut = true;
    if (&Kinds[i].Product == &HidProductJoystick && (AOnInput || AOnReadError))
      device->StartReadBack(std::move(AOnInput), std::move(AOnReadError));
    return std::unique_ptr<IHidDevice>(std::move(device));
  }
  return TError{TErrorCode::ecNotFound, APath + QStringLiteral(": no such device")};
}
