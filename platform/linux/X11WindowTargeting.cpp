#include "platform/linux/X11WindowTargeting.h"

#include "platform/StopWait.h"
#include "platform/linux/X11Connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace {

using TSteady = std::chrono::steady_clock;

// A descriptor that turns readable once a stop is requested, so that a
// poll() for X events wakes for the stop as well.
class TStopEvent {
public:
  explicit TStopEvent(const std::stop_token& AStop)
      : FWake(AStop, [this] {
          const std::uint64_t one = 1;
          [[maybe_unused]] const ssize_t written = write(FDescriptor.Fd, &one, sizeof one);
        }) {}
  int Fd() const { return FDescriptor.Fd; }  // -1 (which poll() skips) when none could be made

private:
  struct TDescriptor {
    int Fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~TDescriptor() {
      if (Fd >= 0) close(Fd);
    }
  } FDescriptor;  // declared first: closed only after the callback is gone
  std::stop_callback<std::function<void()>> FWake;
};

class TX11WindowSession final : public IWindowSession {
public:
  TX11WindowSession(TX11Connection& AConnection, int AConfirmMs, std::stop_token AStop = {})
      : FConnection(AConnection), FDisplay(AConnection.Get()), FConfirmMs(AConfirmMs), FStop(std::move(AStop)) {}

  QString ForegroundTitle() override {
    if (ManagerPresent()) return FConnection.Title(ActiveWindow());
    Window focus = None;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    return FConnection.Title(FConnection.TopLevelOf(focus));
  }

  std::optional<std::uint64_t> FindTopLevel(const QString& ATitle) override {
    for (const Window window : TopLevelWindowsTopmostFirst())
      if (FConnection.Title(window) == ATitle) return window;
    return std::nullopt;
  }

  bool BringToFront(std::uint64_t AWindow) override {
    const Window window = Window(AWindow);
    if (ManagerPresent()) return ActivateThroughManager(window);
    XRaiseWindow(FDisplay, window);
    XSetInputFocus(FDisplay, window, RevertToParent, CurrentTime);
    if (FConnection.SyncAndTakeError() != 0) return false;  // the window vanished in between
    return FocusIsWithin(window);
  }

private:
  // A window manager that follows EWMH names its check window on the root,
  // and the check window names itself.
  bool ManagerPresent() {
    if (!FManager) {
      const Atom check = FConnection.AtomNamed("_NET_SUPPORTING_WM_CHECK");
      const std::vector<Window> onRoot = FConnection.WindowsProperty(FConnection.Root(), check);
      const std::vector<Window> onSelf =
          onRoot.empty() ? std::vector<Window>{} : FConnection.WindowsProperty(onRoot.front(), check);
      FManager = !onRoot.empty() && !onSelf.empty() && onSelf.front() == onRoot.front();
    }
    return *FManager;
  }

  Window ActiveWindow() {
    const std::vector<Window> active =
        FConnection.WindowsProperty(FConnection.Root(), FConnection.AtomNamed("_NET_ACTIVE_WINDOW"));
    return active.empty() ? None : active.front();
  }

  bool FocusIsWithin(Window AWindow) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    return FConnection.IsWithin(focus, AWindow);
  }

  std::vector<Window> TopLevelWindowsTopmostFirst() {
    std::vector<Window> windows;
    if (ManagerPresent()) {
      windows = FConnection.WindowsProperty(FConnection.Root(), FConnection.AtomNamed("_NET_CLIENT_LIST_STACKING"));
      if (windows.empty())
        windows = FConnection.WindowsProperty(FConnection.Root(), FConnection.AtomNamed("_NET_CLIENT_LIST"));
      std::reverse(windows.begin(), windows.end());
      return windows;
    }
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(FDisplay, FConnection.Root(), &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
      for (unsigned int i = count; i-- > 0;) {  // the tree lists bottom to top
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(FDisplay, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            !attributes.override_redirect)
          windows.push_back(children[i]);
      }
    }
    if (children != nullptr) XFree(children);
    FConnection.SyncAndTakeError();
    return windows;
  }

  // Asks the window manager to activate AWindow (as a pager would, which
  // focus-stealing prevention lets through) and waits until it is the active
  // window and holds the focus.
  bool ActivateThroughManager(Window AWindow) {
    const Window root = FConnection.Root();
    const Atom activeAtom = FConnection.AtomNamed("_NET_ACTIVE_WINDOW");
    XSelectInput(FDisplay, root, PropertyChangeMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.send_event = True;
    request.xclient.display = FDisplay;
    request.xclient.window = AWindow;
    request.xclient.message_type = activeAtom;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 2;  // source: pager
    request.xclient.data.l[1] = CurrentTime;
    request.xclient.data.l[2] = long(ActiveWindow());
    XSendEvent(FDisplay, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    if (FConnection.SyncAndTakeError() != 0) return false;

    const TSteady::time_point deadline = TSteady::now() + std::chrono::milliseconds(FConfirmMs);
    const TStopEvent stopEvent(FStop);
    for (;;) {
      if (ActiveWindow() == AWindow && FocusIsWithin(AWindow)) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TSteady::now()).count();
      if (left <= 0 || FConnection.Broken() || FStop.stop_requested()) return false;
      while (XPending(FDisplay) > 0) {  // only root property changes are selected: they just wake us
        XEvent event;
        XNextEvent(FDisplay, &event);
      }
      // A property change or a stop wakes the wait; the focus has no event
      // here, so look again every 20 ms.
      pollfd descriptors[] = {{ConnectionNumber(FDisplay), POLLIN, 0}, {stopEvent.Fd(), POLLIN, 0}};
      poll(descriptors, 2, int(std::min<long long>(left, 20)));
    }
  }

  TX11Connection& FConnection;
  Display* const FDisplay;
  const int FConfirmMs;
  const std::stop_token FStop;
  std::optional<bool> FManager;
};

}  // namespace

TTargetResult TX11WindowTargeting::ActivateTarget(const QString& ATarget, int AActivatePauseMs, std::stop_token AStop,
                                                  TOwnWindowRule AOwnWindow) {
  if (ATarget.isEmpty()) return TTargetResult::trNoTarget;
  QString problem;
  const std::unique_ptr<TX11Connection> connection = TX11Connection::Open(FDisplayName, problem);
  if (!connection) return TTargetResult::trUnavailable;
  TX11WindowSession session(*connection, FConfirmMs, AStop);
  return RunTargetActivation(session, ATarget, AActivatePauseMs, AStop,
                             [&](int AMilliseconds) { return SleepUnlessStopped(AStop, AMilliseconds); }, AOwnWindow);
}

QString TX11WindowTargeting::ForegroundTitle() {
  QString problem;
  const std::unique_ptr<TX11Connection> connection = TX11Connection::Open(FDisplayName, problem);
  if (!connection) return {};
  TX11WindowSession session(*connection, FConfirmMs);
  return session.ForegroundTitle();
}

QString TX11WindowTargeting::UnavailableReason() {
  QString problem;
  const std::unique_ptr<TX11Connection> connection = TX11Connection::Open(FDisplayName, problem);
  return connection ? QString() : problem;
}
