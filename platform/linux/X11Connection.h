#pragma once

#include <QString>

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <vector>

// One connection to an X server, opened, used and closed by one thread
// (Xlib connections are not shared between threads here). X protocol errors
// on it, such as a window that vanished between two requests, are recorded
// instead of ending the process, and so is the loss of the connection.
class TX11Connection {
public:
  // Opens ADisplayName, or the display named by DISPLAY when it is empty.
  // Null with AProblem set when there is no X11 display (also under Wayland
  // without XWayland).
  static std::unique_ptr<TX11Connection> Open(const QString& ADisplayName, QString& AProblem);
  ~TX11Connection();
  TX11Connection(const TX11Connection&) = delete;
  TX11Connection& operator=(const TX11Connection&) = delete;

  Display* Get() const { return FDisplay; }
  Window Root() const { return DefaultRootWindow(FDisplay); }
  Atom AtomNamed(const char* AName) const { return XInternAtom(FDisplay, AName, False); }
  // Waits for the server to process every request sent so far; then returns
  // and forgets the first error code since the last call (0 = none).
  int SyncAndTakeError();
  bool Broken() const;

  // A window-list or window property (format 32) of AWindow; empty when unset
  // or the window is gone.
  std::vector<Window> WindowsProperty(Window AWindow, Atom AProperty);
  // The window's title: _NET_WM_NAME (UTF-8), else WM_NAME; empty when none.
  QString Title(Window AWindow);
  // The child of the root that holds AWindow (the top-level window); 0 when
  // AWindow is None, PointerRoot, the root itself or gone.
  Window TopLevelOf(Window AWindow);
  // True when AWindow is ATop or lies inside it.
  bool IsWithin(Window AWindow, Window ATop);

private:
  explicit TX11Connection(Display* ADisplay) : FDisplay(ADisplay) {}
  // The parent of AWindow; nullopt when the query failed (the window is gone).
  std::optional<Window> ParentOf(Window AWindow);
  Display* FDisplay;
};
