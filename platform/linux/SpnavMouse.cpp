#include "platform/linux/SpnavMouse.h"

#include "platform/FoldingPoster.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

// The header gives the event layout and the constants; the functions are
// looked up with dlsym, never linked.
#include <spnav.h>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds LedOffTime{200};

// The functions used, each resolved by name; one missing fails the load.
struct TApi {
  int (*Open)();
  int (*Close)();
  int (*Fd)();
  int (*PollEvent)(spnav_event*);
  int (*Protocol)();
  int (*DevName)(char*, int);
  int (*DevButtons)();
  int (*DevAxes)();
  int (*DevUsbId)(unsigned*, unsigned*);
  int (*DevType)();
  int (*GetLed)();
  int (*SetLed)(int);
};

template <typename FnT>
bool Resolve(void* AHandle, const char* AName, FnT& AFunction, QString& AMissing) {
  AFunction = reinterpret_cast<FnT>(dlsym(AHandle, AName));
  if (AFunction == nullptr && AMissing.isEmpty()) AMissing = QString::fromLatin1(AName);
  return AFunction != nullptr;
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Whether something accepts connections on the daemon's socket; empty when
// it does, else what went wrong.
QString ProbeDaemon(const QString& APath) {
  const QByteArray path = QFile::encodeName(APath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= int(sizeof(address.sun_path)))
    return QStringLiteral("connect(%1): path too long").arg(APath);
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return QStringLiteral("socket(AF_UNIX): ") + ErrnoText();
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const QString problem = connected ? QString() : QStringLiteral("connect(%1): ").arg(APath) + ErrnoText();
  ::close(fd);
  return problem;
}

}  // namespace

struct TSpnavMouse::TState {
  QString Library;
  std::chrono::milliseconds RetryInterval;
  void* Handle = nullptr;  // the loaded library; null while closed
  TApi Api{};
  QString LibraryFile;  // the file the dynamic loader found
  QString Socket;
  bool Connected = false;
  int Wakeups = 0;
  int SavedLed = -1;  // the light before a flash, while one runs
  TSpaceMouseSink Sink;
  std::unique_ptr<TFoldingPoster<TSpaceMouseValues>> Poster;
  std::unique_ptr<QSocketNotifier> Notifier;
  QTimer RetryTimer, LedTimer;

  TResult<TSpaceMouseInfo> Load();
  TResult<TSpaceMouseInfo> Connect();
  TSpaceMouseInfo QueryInfo();
  void Readable();
  void Lost(const QString& AWhy);
  void Retry();
  void Disconnect();
  void Unload();
};

TSpnavMouse::TSpnavMouse(QString ALibrary, std::chrono::milliseconds ARetryInterval) : F(std::make_unique<TState>()) {
  F->Library = std::move(ALibrary);
  F->RetryInterval = ARetryInterval;
  F->RetryTimer.setSingleShot(true);
  QObject::connect(&F->RetryTimer, &QTimer::timeout, [state = F.get()] { state->Retry(); });
  F->LedTimer.setSingleShot(true);
  QObject::connect(&F->LedTimer, &QTimer::timeout, [state = F.get()] {
    if (state->Connected && state->SavedLed >= 0) state->Api.SetLed(state->SavedLed);
    state->SavedLed = -1;
  });
}

TSpnavMouse::~TSpnavMouse() { Close(); }

QString TSpnavMouse::DaemonSocket(const QString& ARcFile) {
  const QString fromEnvironment = qEnvironmentVariable("SPNAV_SOCKET");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  QFile rc(ARcFile);
  if (rc.open(QIODevice::ReadOnly | QIODevice::Text)) {
    static const QRegularExpression line(QStringLiteral("^\\s*socket\\s*=\\s*(\\S+)\\s*$"));
    while (!rc.atEnd()) {
      const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(rc.readLine()).trimmed());
      if (match.hasMatch()) return match.captured(1);
    }
  }
  return QStringLiteral("/var/run/spnav.sock");
}

bool TSpnavMouse::Connected() const { return F->Connected; }
int TSpnavMouse::Wakeups() const { return F->Wakeups; }

TResult<TSpaceMouseInfo> TSpnavMouse::Open(IMainThread& AMainThread, TSpaceMouseSink ASink) {
  Close();
  F->Wakeups = 0;
  // The daemon first, as the driver was checked before the library was
  // loaded: a missing daemon is the commonest cause and the clearest to report.
  F->Socket = DaemonSocket();
  if (const QString problem = ProbeDaemon(F->Socket); !problem.isEmpty())
    return TError{TErrorCode::ecUnavailable, problem};
  if (TResult<TSpaceMouseInfo> loaded = F->Load(); !loaded) return loaded;
  TResult<TSpaceMouseInfo> connected = F->Connect();
  if (!connected) {
    F->Unload();
    return connected;
  }
  F->Sink = std::move(ASink);
  F->Poster = std::make_unique<TFoldingPoster<TSpaceMouseValues>>(
      AMainThread, [onMotion = F->Sink.OnMotion](const TSpaceMouseValues& AValues) {
        if (onMotion) onMotion(AValues);
      });
  return connected;
}

void TSpnavMouse::Close() {
  F->RetryTimer.stop();
  F->LedTimer.stop();
  F->SavedLed = -1;
  F->Disconnect();
  F->Poster.reset();  // nothing it posted is delivered after this
  F->Sink = {};
  F->Unload();
}

void TSpnavMouse::FlashLed() {
  if (!F->Connected) return;
  // A second flash while the light is off keeps the state read by the first.
  if (F->SavedLed < 0) {
    F->SavedLed = F->Api.GetLed();
    if (F->SavedLed < 0) return;  // a daemon without the configuration requests
  }
  F->Api.SetLed(SPNAV_CFG_LED_OFF);
  F->LedTimer.start(LedOffTime);
}

TResult<TSpaceMouseInfo> TSpnavMouse::TState::Load() {
  if (Library.contains(QLatin1Char('/')) && !QFileInfo::exists(Library))
    return TError{TErrorCode::ecNotFound, QStringLiteral("dlopen(%1): No such file").arg(Library)};
  dlerror();
  Handle = dlopen(QFile::encodeName(Library).constData(), RTLD_NOW | RTLD_LOCAL);
  if (Handle == nullptr) {
    const char* error = dlerror();
    const QString text = QString::fromLocal8Bit(error != nullptr ? error : "unknown error");
    // The loader says "cannot open shared object file: No such file or directory" for a
    // library it cannot find; anything else is a library that is there but will not load.
    const bool missing = text.contains(QLatin1String("No such file"));
    return TError{missing ? TErrorCode::ecNotFound : TErrorCode::ecInvalid,
                  QStringLiteral("dlopen(%1): ").arg(Library) + text};
  }
  QString missing;
  Resolve(Handle, "spnav_open", Api.Open, missing);
  Resolve(Handle, "spnav_close", Api.Close, missing);
  Resolve(Handle, "spnav_fd", Api.Fd, missing);
  Resolve(Handle, "spnav_poll_event", Api.PollEvent, missing);
  Resolve(Handle, "spnav_protocol", Api.Protocol, missing);
  Resolve(Handle, "spnav_dev_name", Api.DevName, missing);
  Resolve(Handle, "spnav_dev_buttons", Api.DevButtons, missing);
  Resolve(Handle, "spnav_dev_axes", Api.DevAxes, missing);
  Resolve(Handle, "spnav_dev_usbid", Api.DevUsbId, missing);
  Resolve(Handle, "spnav_dev_type", Api.DevType, missing);
  Resolve(Handle, "spnav_cfg_get_led", Api.GetLed, missing);
  Resolve(Handle, "spnav_cfg_set_led", Api.SetLed, missing);
  // A missing function fails the load: nothing is ever called through an empty pointer.
  if (!missing.isEmpty()) {
    Unload();
    return TError{TErrorCode::ecInvalid, QStringLiteral("dlsym(%1, %2): not found").arg(Library, missing)};
  }
  link_map* map = nullptr;
  LibraryFile = dlinfo(Handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr
                    ? QFileInfo(QFile::decodeName(map->l_name)).canonicalFilePath()
                    : Library;
  return TSpaceMouseInfo{};
}

TResult<TSpaceMouseInfo> TSpnavMouse::TState::Connect() {
  if (Api.Open() == -1)
    return TError{TErrorCode::ecFailed, QStringLiteral("spnav_open(%1): the daemon refused the connection").arg(Socket)};
  Connected = true;
  // An event arriving between a query and its reply makes the query fail (and
  // is lost), so the device is asked once, before anything is read.
  const TSpaceMouseInfo info = QueryInfo();
  Notifier = std::make_unique<QSocketNotifier>(Api.Fd(), QSocketNotifier::Read);
  QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] { Readable(); });
  return info;
}

TSpaceMouseInfo TSpnavMouse::TState::QueryInfo() {
  TSpaceMouseInfo info;
  char name[256] = {};
  if (Api.DevName(name, int(sizeof name)) >= 0) info.Name = QString::fromUtf8(name);
  info.Type = Api.DevType();
  // The button count reads 2 when the query fails; the type tells a real answer.
  if (info.Type >= 0) {
    info.Buttons = Api.DevButtons();
    info.Axes = Api.DevAxes();
  }
  unsigned vendor = 0, product = 0;
  if (Api.DevUsbId(&vendor, &product) == 0) {
    info.UsbVendor = vendor;
    info.UsbProduct = product;
  }
  info.DriverVersion = QStringLiteral("spacenavd");
  info.DriverDate = Socket;
  info.DriverMajor = Api.Protocol();
  info.LibraryVersion = QFileInfo(Library).fileName();
  info.LibraryDate = LibraryFile;
  // The version is the file's: libspnav.so.0.3 is 0.3.
  static const QRegularExpression version(QStringLiteral("\\.so\\.(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?$"));
  if (const QRegularExpressionMatch match = version.match(LibraryFile); match.hasMatch()) {
    info.LibraryMajor = match.captured(1).toInt();
    info.LibraryMinor = match.captured(2).toInt();
    info.LibraryBuild = match.captured(3).toInt();
  }
  return info;
}

void TSpnavMouse::TState::Readable() {
  ++Wakeups;
  // libspnav reads a closed socket as "no event" and keeps the dead
  // descriptor: the end of the stream is seen only by looking.
  char byte = 0;
  const ssize_t peeked = recv(Api.Fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    Lost(peeked == 0 ? QStringLiteral("spacenavd closed the connection (%1).").arg(Socket)
                     : QStringLiteral("recv(%1): ").arg(Socket) + ErrnoText());
    return;
  }
  spnav_event event{};
  while (Poster && Api.PollEvent(&event) > 0) {
    if (event.type == SPNAV_EVENT_MOTION) {
      const spnav_event_motion& m = event.motion;
      if (m.x == 0 && m.y == 0 && m.z == 0 && m.rx == 0 && m.ry == 0 && m.rz == 0) {
        if (Sink.OnZero) Poster->Post(Sink.OnZero);
        continue;
      }
      // The daemon's y is the puck's lift and its z the push away from the
      // user; the program's Ty is the lift, so Y and Z change places (and RY
      // and RZ with them). Whether a push down lowers y, as the tap gesture
      // expects of Tz, has not been checked on a device.
      Poster->Fold({m.x, m.z, m.y, m.rx, m.rz, m.ry});
    } else if (event.type == SPNAV_EVENT_BUTTON) {
      if (Sink.OnButton)
        Poster->Post([onButton = Sink.OnButton, button = event.button.bnum, down = event.button.press != 0] {
          onButton(button, down);
        });
    }
  }
}

void TSpnavMouse::TState::Lost(const QString& AWhy) {
  // Inside the notifier's own signal: it is switched off now and deleted later.
  Notifier->setEnabled(false);
  Notifier.release()->deleteLater();
  Api.Close();
  Connected = false;
  LedTimer.stop();
  SavedLed = -1;
  if (Poster && Sink.OnLost) Poster->Post([onLost = Sink.OnLost, AWhy] { onLost(AWhy); });
  RetryTimer.start(RetryInterval);
}

void TSpnavMouse::TState::Retry() {
  // The probe first: spnav_open against a dead socket would wait for a reply.
  TResult<TSpaceMouseInfo> connected =
      ProbeDaemon(Socket).isEmpty() ? Connect() : TResult<TSpaceMouseInfo>(TError{TErrorCode::ecUnavailable, {}});
  if (!connected) {
    RetryTimer.start(RetryInterval);
    return;
  }
  if (Poster && Sink.OnRestored)
    Poster->Post([onRestored = Sink.OnRestored, info = connected.Value()] { onRestored(info); });
}

void TSpnavMouse::TState::Disconnect() {
  Notifier.reset();
  if (Connected) Api.Close();
  Connected = false;
}

void TSpnavMouse::TState::Unload() {
  if (Handle != nullptr) dlclose(Handle);
  Handle = nullptr;
  Api = {};
}
