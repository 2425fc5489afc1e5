#include "platform/linux/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <map>
#include <mutex>

namespace {

// Xlib's error handlers are process-wide. Ours answer for the connections
// opened here and hand every other connection to the handler that was
// installed before, so a toolkit's own connection keeps its behaviour.
// A closed connection's address can come back from the next XOpenDisplay of
// another thread before the closing thread has left Close; the count keeps
// the new connection registered.
struct TConnectionState {
  int Opened = 0;
  int FirstError = 0;
  bool Broken = false;
};

std::mutex RegistryLock;
std::map<Display*, TConnectionState>& Registry() {
  static std::map<Display*, TConnectionState> registry;
  return registry;
}
XErrorHandler PreviousErrorHandler = nullptr;
XIOErrorHandler PreviousIOErrorHandler = nullptr;

int OnXError(Display* ADisplay, XErrorEvent* AEvent) {
  {
    const std::lock_guard lock(RegistryLock);
    const auto it = Registry().find(ADisplay);
    if (it != Registry().end()) {
      if (it->second.FirstError == 0) it->second.FirstError = AEvent->error_code;
      return 0;
    }
  }
  return PreviousErrorHandler != nullptr ? PreviousErrorHandler(ADisplay, AEvent) : 0;
}

int OnXIOError(Display* ADisplay) {
  {
    const std::lock_guard lock(RegistryLock);
    const auto it = Registry().find(ADisplay);
    if (it != Registry().end()) {
      it->second.Broken = true;
      return 0;  // the exit handler below returns too, so Xlib unwinds the call
    }
  }
  return PreviousIOErrorHandler != nullptr ? PreviousIOErrorHandler(ADisplay) : 0;
}

void KeepRunning(Display*, void*) {}

void InstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    PreviousErrorHandler = XSetErrorHandler(OnXError);
    PreviousIOErrorHandler = XSetIOErrorHandler(OnXIOError);
  });
}

QString TextOf(Display* ADisplay, Atom AType, const unsigned char* AData, unsigned long ALength) {
  const char* text = reinterpret_cast<const char*>(AData);
  if (AType == XA_STRING) return QString::fromLatin1(text, qsizetype(ALength));
  if (AType == XInternAtom(ADisplay, "UTF8_STRING", False)) return QString::fromUtf8(text, qsizetype(ALength));
  XTextProperty property{const_cast<unsigned char*>(AData), AType, 8, ALength};
  char** list = nullptr;
  int count = 0;
  QString result;
  if (Xutf8TextPropertyToTextList(ADisplay, &property, &list, &count) >= Success && list != nullptr) {
    if (count > 0) result = QString::fromUtf8(list[0]);
    XFreeStringList(list);
  } else {
    result = QString::fromLatin1(text, qsizetype(ALength));
  }
  return result;
}

}  // namespace

std::unique_ptr<TX11Connection> TX11Connection::Open(const QString& ADisplayName, QString& AProblem) {
  QByteArray name = ADisplayName.toLocal8Bit();
  if (name.isEmpty()) name = qgetenv("DISPLAY");
  if (name.isEmpty()) {
    AProblem = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                   ? QStringLiteral("no X11 display: DISPLAY is not set")
                   : QStringLiteral("no X11 display: this Wayland session offers no XWayland (DISPLAY is not set)");
    return nullptr;
  }
  InstallHandlers();
  Display* display = XOpenDisplay(name.constData());
  if (display == nullptr) {
    AProblem = QStringLiteral("XOpenDisplay(%1): cannot connect").arg(QString::fromLocal8Bit(name));
    return nullptr;
  }
  {
    const std::lock_guard lock(RegistryLock);
    TConnectionState& state = Registry()[display];
    ++state.Opened;
    state.FirstError = 0;
    state.Broken = false;
  }
  XSetIOErrorExitHandler(display, KeepRunning, nullptr);
  return std::unique_ptr<TX11Connection>(new TX11Connection(display));
}

TX11Connection::~TX11Connection() {
  XCloseDisplay(FDisplay);
  const std::lock_guard lock(RegistryLock);
  const auto it = Registry().find(FDisplay);
  if (it != Registry().end() && --it->second.Opened <= 0) Registry().erase(it);
}

int TX11Connection::SyncAndTakeError() {
  XSync(FDisplay, False);
  const std::lock_guard lock(RegistryLock);
  TConnectionState& state = Registry()[FDisplay];
  const int error = state.FirstError;
  state.FirstError = 0;
  return error;
}

bool TX11Connection::Broken() const {
  const std::lock_guard lock(RegistryLock);
  const auto it = Registry().find(FDisplay);
  return it != Registry().end() && it->second.Broken;
}

std::vector<Window> TX11Connection::WindowsProperty(Window AWindow, Atom AProperty) {
  std::vector<Window> windows;
  if (AWindow == None || Broken()) return windows;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(FDisplay, AWindow, AProperty, 0, 65536, False, XA_WINDOW, &type, &format,
                                        &count, &after, &data);
  if (status == Success && data != nullptr && type == XA_WINDOW && format == 32) {
    // Format 32 data arrive as an array of long, whatever the size of long.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    windows.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  SyncAndTakeError();
  return windows;
}

QString TX11Connection::Title(Window AWindow) {
  if (AWindow == None || Broken()) return {};
  QString title;
  bool found = false;
  for (const Atom property : {AtomNamed("_NET_WM_NAME"), Atom(XA_WM_NAME)}) {
    Atom type = None;
    int format = 0;
    unsigned long length = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(FDisplay, AWindow, property, 0, 65536, False, AnyPropertyType, &type,
                                          &format, &length, &after, &data);
    if (status == Success && data != nullptr && type != None && format == 8) {
      title = TextOf(FDisplay, type, data, length);
      found = true;
    }
    if (data != nullptr) XFree(data);
    if (found) break;
  }
  SyncAndTakeError();
  return title;
}

std::optional<Window> TX11Connection::ParentOf(Window AWindow) {
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  const Status ok = XQueryTree(FDisplay, AWindow, &rootReturn, &parent, &children, &count);
  if (children != nullptr) XFree(children);
  if (ok == 0 || SyncAndTakeError() != 0) return std::nullopt;
  return parent;
}

Window TX11Connection::TopLevelOf(Window AWindow) {
  const Window root = Root();
  Window current = AWindow;
  if (current == None || current == PointerRoot || current == root) return 0;
  for (int depth = 0; depth < 64 && !Broken(); ++depth) {
    const std::optional<Window> parentOf = ParentOf(current);
    if (!parentOf) return 0;
    const Window parent = *parentOf;
    if (parent == root) return current;
    if (parent == None) return 0;
    current = parent;
  }
  return 0;
}

bool TX11Connection::IsWithin(Window AWindow, Window ATop) {
  Window current = AWindow;
  for (int depth = 0; depth < 64 && current != None && current != PointerRoot && !Broken(); ++depth) {
    if (current == ATop) return true;
    if (current == Root()) return false;
    const std::optional<Window> parent = ParentOf(current);
    if (!parent) return false;
    current = *parent;
  }
  return false;
}
