#include "platform/linux/EvdevJoysticks.h"

#include "platform/FoldingPoster.h"
#include "platform/linux/EvdevJoystickMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libevdev/libevdev.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace {

QString ErrnoText(int AErrno) { return QString::fromLocal8Bit(std::strerror(AErrno)); }

// One line of a sysfs attribute, trailing newline and blanks cut.
QString ReadAttribute(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readLine()).trimmed();
}

// The node's names: the input device's own, and the strings of the USB
// device above it (event node -> input device -> HID device -> USB
// interface -> USB device, the first folder up with idVendor and product).
TEvdevIdentity ReadIdentity(const QString& ASysClassInput, const QString& ANodeName) {
  TEvdevIdentity identity;
  const QString input = QFileInfo(ASysClassInput + QLatin1Char('/') + ANodeName + QStringLiteral("/device")).canonicalFilePath();
  if (input.isEmpty()) return identity;
  identity.Name = ReadAttribute(input + QStringLiteral("/name"));
  identity.VendorId = std::uint16_t(ReadAttribute(input + QStringLiteral("/id/vendor")).toUInt(nullptr, 16));
  for (QDir up(input); up.cdUp() && !up.isRoot();) {
    if (up.exists(QStringLiteral("idVendor")) && up.exists(QStringLiteral("product"))) {
      identity.UsbProduct = ReadAttribute(up.filePath(QStringLiteral("product")));
      identity.UsbManufacturer = ReadAttribute(up.filePath(QStringLiteral("manufacturer")));
      break;
    }
  }
  return identity;
}

// The event nodes in number order (event2 before event10).
QStringList EventNodes(const QString& AInputFolder) {
  QStringList nodes = QDir(AInputFolder).entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
  std::sort(nodes.begin(), nodes.end(), [](const QString& A, const QString& B) {
    return A.mid(5).toInt() < B.mid(5).toInt();
  });
  return nodes;
}

TEvdevCapabilities ReadCapabilities(const libevdev* ADevice) {
  TEvdevCapabilities caps;
  for (unsigned code = 0; code < unsigned(EvdevAbsCount); ++code) {
    if (!libevdev_has_event_code(ADevice, EV_ABS, code)) continue;
    caps.Abs[code] = {true, libevdev_get_abs_minimum(ADevice, code), libevdev_get_abs_maximum(ADevice, code)};
  }
  for (unsigned code = 0; code < unsigned(EvdevKeyCount); ++code)
    caps.Keys[code] = libevdev_has_event_code(ADevice, EV_KEY, code) != 0;
  caps.Accelerometer = libevdev_has_property(ADevice, INPUT_PROP_ACCELEROMETER) != 0;
  return caps;
}

// An event node opened for reading with libevdev; closed with the object.
struct TOpenNode {
  QString Path;
  int Fd = -1;
  libevdev* Device = nullptr;
  TEvdevCapabilities Caps;
  TOpenNode() = default;
  TOpenNode(TOpenNode&& AOther) noexcept
      : Path(std::move(AOther.Path)), Fd(std::exchange(AOther.Fd, -1)), Device(std::exchange(AOther.Device, nullptr)),
        Caps(AOther.Caps) {}
  TOpenNode& operator=(TOpenNode&&) = delete;
  ~TOpenNode() {
    if (Device != nullptr) libevdev_free(Device);
    if (Fd >= 0) close(Fd);
  }
};

// Opens APath; an error names the call, the node and the reason. A node
// that vanished (ENOENT, ENODEV) is an error with code ecNotFound.
TResult<std::unique_ptr<TOpenNode>> OpenNode(const QString& APath) {
  auto node = std::make_unique<TOpenNode>();
  node->Path = APath;
  // Read only: we never write to a controller. Non-blocking: the reader waits in poll().
  node->Fd = open(QFile::encodeName(APath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (node->Fd < 0) {
    const int error = errno;
    return TError{error == ENOENT || error == ENODEV ? TErrorCode::ecNotFound : TErrorCode::ecIo,
                  QStringLiteral("open(%1): %2").arg(APath, ErrnoText(error))};
  }
  if (const int rc = libevdev_new_from_fd(node->Fd, &node->Device); rc < 0) {
    node->Device = nullptr;
    return TError{-rc == ENODEV ? TErrorCode::ecNotFound : TErrorCode::ecIo,
                  QStringLiteral("libevdev_new_from_fd(%1): %2").arg(APath, ErrnoText(-rc))};
  }
  node->Caps = ReadCapabilities(node->Device);
  return node;
}

}  // namespace

// One open controller: its node, the way to the main thread and the thread
// that reads it. Created and destroyed on the main thread.
struct TEvdevJoystickDevices::TReader {
  QString Product;
  std::unique_ptr<TOpenNode> Node;
  int Wake = -1;  // eventfd: written once to end the reader
  std::atomic<bool> Ended{false};  // set by the reader when its device went away
  bool UnplugDelivered = false;    // main thread: its OnUnplugged ran
  std::unique_ptr<TFoldingPoster<TJoystickValues>> Poster;
  std::thread Thread;

  ~TReader() {
    if (Thread.joinable()) {
      Stop();
      Thread.join();
    }
    if (Wake >= 0) close(Wake);
    // Last, on the main thread: whatever the reader posted and was not delivered yet is cut.
    Poster.reset();
  }
  void Stop() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(Wake, &one, sizeof one);
  }
  // False once the device went away, even when the reader has not noticed yet.
  bool IsLive() const {
    if (Ended) return false;
    pollfd descriptor{Node->Fd, POLLIN, 0};
    return poll(&descriptor, 1, 0) >= 0 && (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
  }
};

struct TEvdevJoystickDevices::TTargets {
  void Add(const QStringList& AProducts) {
    const std::lock_guard lock(Lock);
    for (const QString& product : AProducts)
      if (!Names.contains(product, Qt::CaseInsensitive)) Names << product;
  }
  bool Contains(const QString& AProduct) const {
    const std::lock_guard lock(Lock);
    return Names.contains(AProduct, Qt::CaseInsensitive);
  }
  void Clear() {
    const std::lock_guard lock(Lock);
    Names.clear();
  }

private:
  mutable std::mutex Lock;
  QStringList Names;
};

namespace {

// The reader thread's work: it owns the state, borrows the node and the
// poster (both outlive it) and posts only copies.
class TReadLoop {
public:
  TReadLoop(QString AProduct, libevdev* ADevice, int AFd, int AWake, std::atomic<bool>& AEnded, TEvdevLayout ALayout,
            TFoldingPoster<TJoystickValues>& APoster, TJoystickSink ASink)
      : FProduct(std::move(AProduct)), FDevice(ADevice), FFd(AFd), FWake(AWake), FEnded(AEnded),
        FState(std::move(ALayout)), FPoster(APoster), FSink(std::move(ASink)) {}

  void Run() {
    DeliverStartingState();
    pollfd descriptors[2] = {{FFd, POLLIN, 0}, {FWake, POLLIN, 0}};
    for (;;) {
      if (poll(descriptors, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return Gone();
      }
      if (descriptors[1].revents != 0) return;  // closing: nothing more is delivered anyway
      if (descriptors[0].revents == 0) continue;
      const auto woke = std::chrono::steady_clock::now();
      if (!Drain()) return Gone();
      // A hang-up with nothing left to read would wake poll() forever.
      if ((descriptors[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Gone();
      if (!Rest(woke + MinWakeInterval)) return;
    }
  }

private:
  // A stick reporting 8,000 times a second would wake this thread and the
  // main thread as often, which costs more than all the work on its frames.
  // Waking at most once a millisecond, the reader takes what the kernel
  // buffered meanwhile (axis frames fold, buttons keep their order); a
  // press is at most a millisecond later.
  static constexpr std::chrono::microseconds MinWakeInterval{1000};

  // Waits until AUntil unless closing comes first (then false).
  bool Rest(std::chrono::steady_clock::time_point AUntil) {
    for (;;) {
      const auto left = AUntil - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) return true;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      const timespec wait{time_t(ns / 1000000000), long(ns % 1000000000)};
      pollfd wake{FWake, POLLIN, 0};
      const int rc = ppoll(&wake, 1, &wait, nullptr);
      if (rc > 0) return false;
      if (rc < 0 && errno != EINTR) return true;
    }
  }

  void DeliverStartingState() {
    const TEvdevLayout& layout = FState.Layout();
    for (std::uint16_t code : EvdevAxisCodes)
      if (libevdev_has_event_code(FDevice, EV_ABS, code)) FState.Apply(EV_ABS, code, libevdev_get_event_value(FDevice, EV_ABS, code));
    for (std::uint16_t code : {std::uint16_t(ABS_HAT0X), std::uint16_t(ABS_HAT0Y)})
      if (libevdev_has_event_code(FDevice, EV_ABS, code)) FState.Apply(EV_ABS, code, libevdev_get_event_value(FDevice, EV_ABS, code));
    for (std::uint16_t code : layout.Buttons) FState.Apply(EV_KEY, code, libevdev_get_event_value(FDevice, EV_KEY, code));
    FState.EndFrame();
    // Always, changed or not: the engine has read nothing of this device yet.
    FPoster.Fold(FState.Values());
    PostButtons();
  }

  // Reads until the node has nothing more; false when it is gone (or fails).
  bool Drain() {
    input_event event{};
    for (;;) {
      int rc = libevdev_next_event(FDevice, LIBEVDEV_READ_FLAG_NORMAL, &event);
      if (rc == -EAGAIN) return true;
      if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
        Handle(event);
      } else if (rc == LIBEVDEV_READ_STATUS_SYNC) {
        // The kernel dropped events (SYN_DROPPED): libevdev hands the
        // difference between what we saw and the device's state now, so a
        // release that fell into the gap still arrives.
        do {
          rc = libevdev_next_event(FDevice, LIBEVDEV_READ_FLAG_SYNC, &event);
          if (rc == LIBEVDEV_READ_STATUS_SYNC) Handle(event);
        } while (rc == LIBEVDEV_READ_STATUS_SYNC);
        if (rc != -EAGAIN) return false;
        EndFrame();
      } else {
        return false;  // -ENODEV: unplugged; anything else would only repeat
      }
    }
  }

  void Handle(const input_event& AEvent) {
    if (AEvent.type == EV_SYN) {
      if (AEvent.code == SYN_REPORT) EndFrame();
      return;
    }
    FState.Apply(AEvent.type, AEvent.code, AEvent.value);
  }

  void EndFrame() {
    const TEvdevJoystickState::TFrame frame = FState.EndFrame();
    if (frame.ValuesChanged) FPoster.Fold(FState.Values());
    // Posted behind the frame's values: they are delivered (or folded) first.
    if (frame.ButtonsChanged) PostButtons();
  }

  void PostButtons() {
    if (!FSink.OnButtons) return;
    FPoster.Post([onButtons = FSink.OnButtons, product = FProduct, buttons = FState.Buttons()] { onButtons(product, buttons); });
  }

  void Gone() {
    FEnded = true;
    if (FSink.OnUnplugged) FPoster.Post([onUnplugged = FSink.OnUnplugged, product = FProduct] { onUnplugged(product); });
  }

  const QString FProduct;
  libevdev* const FDevice;
  const int FFd, FWake;
  std::atomic<bool>& FEnded;
  TEvdevJoystickState FState;
  TFoldingPoster<TJoystickValues>& FPoster;
  const TJoystickSink FSink;
};

}  // namespace

TEvdevJoystickDevices::TEvdevJoystickDevices(QString AInputFolder, QString ASysClassInput)
    : FInputFolder(std::move(AInputFolder)), FSysClassInput(std::move(ASysClassInput)),
      FTargets(std::make_shared<TTargets>()) {}

TEvdevJoystickDevices::~TEvdevJoystickDevices() { CloseAll(); }

const TEvdevJoystickDevices::TReader* TEvdevJoystickDevices::LiveReader(const QString& AProduct) const {
  for (const auto& reader : FOpen)
    if (reader->Product.compare(AProduct, Qt::CaseInsensitive) == 0 && reader->IsLive()) return reader.get();
  return nullptr;
}

void TEvdevJoystickDevices::StartWatching(IMainThread& AMainThread) {
  FWatchPoster = std::make_unique<TFoldingPoster<int>>(AMainThread, [](int) {});
  // The watcher thread borrows the poster (stopped before it is cut) and posts only copies.
  auto look = [folder = FInputFolder, classes = FSysClassInput, targets = FTargets, poster = FWatchPoster.get(),
               this](const QString& ANode, bool ALastTry) {
    using enum TInputFolderWatcher::TLook;
    const TEvdevIdentity identity = ReadIdentity(classes, ANode);
    const QString product = ProductString(identity);
    if (product.isEmpty() || IsOwnDevice(identity) || !targets->Contains(product)) return lkDone;
    auto node = OpenNode(folder + QLatin1Char('/') + ANode);
    if (node.Ok()) {
      poster->Post([this, product, joystickLike = IsJoystickLike(node.Value()->Caps)] { Appeared(product, joystickLike); });
      return lkDone;
    }
    if (node.Error().Code == TErrorCode::ecNotFound) return lkDone;  // gone again
    if (!ALastTry) return lkRetry;  // most likely udev has not given it its permissions yet
    poster->Post([this, product, error = node.Error()] { AppearedUnreadable(product, error); });
    return lkDone;
  };
  auto watcher = TInputFolderWatcher::Start(FInputFolder, std::move(look));
  if (watcher.Ok()) {
    FWatcher = std::move(watcher.Value());
  } else if (FSink.OnError) {
    TError error = watcher.Error();
    error.Message = FInputFolder + QStringLiteral(" is not watched, a device plugged in is connected only by the next "
                                                  "reconnect: ") + error.Message;
    FSink.OnError(error);
  }
}

void TEvdevJoystickDevices::Appeared(const QString& AProduct, bool AJoystickLike) {
  if (!FTargets->Contains(AProduct) || !FSink.OnAppeared) return;
  const auto live = std::find_if(FOpen.begin(), FOpen.end(), [&](const auto& AReader) {
    return AReader->Product.compare(AProduct, Qt::CaseInsensitive) == 0 && AReader->IsLive();
  });
  if (live != FOpen.end()) {
    // A HID device's nodes appear one by one, and its game controller node need not be the
    // first: it replaces another node of its product that was opened in its place.
    if (!AJoystickLike || IsJoystickLike((*live)->Node->Caps)) return;
    FOpen.erase(live);
  }
  // A copy: the handler connects, and Connect replaces the sink it was called from.
  const auto onAppeared = FSink.OnAppeared;
  onAppeared(AProduct);
}

void TEvdevJoystickDevices::AppearedUnreadable(const QString& AProduct, const TError& AError) {
  if (!FTargets->Contains(AProduct) || LiveReader(AProduct) != nullptr) return;
  if (FSink.OnError) FSink.OnError({AError.Code, AProduct + QStringLiteral(": ") + AError.Message});
}

std::vector<TJoystickDescription> TEvdevJoystickDevices::Connect(const QStringList& ATargets, IMainThread& AMainThread,
                                                                 TJoystickSink ASink) {
  FSink = ASink;
  FTargets->Add(ATargets);
  // A reader that ended holds a node that is gone: it is closed and its product opened afresh
  // below. Closing cuts an unplug still on its way, so that one is told here, before any
  // reading of a new node.
  QStringList unplugged;
  std::erase_if(FOpen, [&](const auto& AReader) {
    if (!ATargets.contains(AReader->Product, Qt::CaseInsensitive) || AReader->IsLive()) return false;
    if (!AReader->UnplugDelivered) unplugged << AReader->Product;
    return true;
  });
  if (ASink.OnUnplugged)
    for (const QString& product : unplugged) ASink.OnUnplugged(product);
  // Before the scan: a node that appears after it is reported, not missed.
  if (!FWatcher && !ATargets.isEmpty()) StartWatching(AMainThread);

  const auto isOpen = [&](const QString& AProduct) {
    return std::any_of(FOpen.begin(), FOpen.end(),
                       [&](const auto& AReader) { return AReader->Product.compare(AProduct, Qt::CaseInsensitive) == 0; });
  };
  // The nodes of each targeted product, in the order the products were first found.
  struct TProduct {
    QString Name;
    std::vector<std::unique_ptr<TOpenNode>> Nodes;
    std::vector<TError> Errors;
  };
  std::vector<TProduct> products;
  for (const QString& nodeName : EventNodes(FInputFolder)) {
    const TEvdevIdentity identity = ReadIdentity(FSysClassInput, nodeName);
    const QString product = ProductString(identity);
    if (product.isEmpty() || IsOwnDevice(identity) || !ATargets.contains(product, Qt::CaseInsensitive) || isOpen(product))
      continue;
    auto entry = std::find_if(products.begin(), products.end(),
                              [&](const TProduct& AEntry) { return AEntry.Name.compare(product, Qt::CaseInsensitive) == 0; });
    if (entry == products.end()) entry = products.insert(products.end(), TProduct{product, {}, {}});
    auto node = OpenNode(FInputFolder + QLatin1Char('/') + nodeName);
    if (node.Ok()) entry->Nodes.push_back(std::move(node.Value()));
    else if (node.Error().Code != TErrorCode::ecNotFound) entry->Errors.push_back(node.Error());  // vanished: not present
  }

  std::vector<TJoystickDescription> opened;
  for (TProduct& product : products) {
    if (product.Nodes.empty()) {
      for (TError& error : product.Errors) {
        error.Message = product.Name + QStringLiteral(": ") + error.Message;
        if (ASink.OnError) ASink.OnError(error);
      }
      continue;
    }
    auto chosen = std::find_if(product.Nodes.begin(), product.Nodes.end(),
                               [](const auto& ANode) { return IsJoystickLike(ANode->Caps); });
    if (chosen == product.Nodes.end()) chosen = product.Nodes.begin();

    auto reader = std::make_unique<TReader>();
    reader->Product = product.Name;
    reader->Node = std::move(*chosen);
    reader->Wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (reader->Wake < 0) {
      if (ASink.OnError)
        ASink.OnError({TErrorCode::ecFailed, product.Name + QStringLiteral(": eventfd: ") + ErrnoText(errno)});
      continue;
    }
    const TEvdevLayout layout = MakeLayout(reader->Node->Caps);
    reader->Poster = std::make_unique<TFoldingPoster<TJoystickValues>>(
        AMainThread, [onValues = ASink.OnValues, name = product.Name](const TJoystickValues& AValues) {
          if (onValues) onValues(name, AValues);
        });
    TJoystickSink readerSink = ASink;
    // Runs only while the reader exists: its poster, which delivers it, goes with it.
    readerSink.OnUnplugged = [raw = reader.get(), onUnplugged = ASink.OnUnplugged](const QString& AProduct) {
      raw->UnplugDelivered = true;
      if (onUnplugged) onUnplugged(AProduct);
    };
    auto loop = std::make_unique<TReadLoop>(product.Name, reader->Node->Device, reader->Node->Fd, reader->Wake, reader->Ended, layout,
                                            *reader->Poster, std::move(readerSink));
    reader->Thread = std::thread([loop = std::move(loop)] { loop->Run(); });
    opened.push_back(Describe(layout, product.Name));
    FOpen.push_back(std::move(reader));
  }
  return opened;
}

void TEvdevJoystickDevices::CloseAll() {
  // The watcher first, then its poster: nothing it saw is delivered afterwards.
  FWatcher.reset();
  FWatchPoster.reset();
  FTargets->Clear();
  // Every reader is told first, so they all end together rather than one after another.
  for (const auto& reader : FOpen)
    if (reader->Thread.joinable()) reader->Stop();
  FOpen.clear();
}

QStringList TEvdevJoystickDevices::ListCandidates(bool AFilterLikelyJoysticks) const {
  QStringList products;
  for (const QString& nodeName : EventNodes(FInputFolder)) {
    const TEvdevIdentity identity = ReadIdentity(FSysClassInput, nodeName);
    const QString product = ProductString(identity);
    if (product.isEmpty() || IsOwnDevice(identity) || products.contains(product, Qt::CaseInsensitive)) continue;
    if (AFilterLikelyJoysticks && !IsLikelyJoystickName(product)) continue;
    // Opening it tells whether this user may read it, and what it is.
    const auto node = OpenNode(FInputFolder + QLatin1Char('/') + nodeName);
    if (node.Ok() && (!AFilterLikelyJoysticks || IsJoystickLike(node.Value()->Caps))) products << product;
  }
  products.sort(Qt::CaseInsensitive);
  return products;
}
