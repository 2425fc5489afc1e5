#pragma once

#include "platform/InputDevices.h"

#include <QString>

#include <chrono>
#include <memory>

// The 3D mouse through the spacenavd daemon and its client library libspnav,
// loaded at run time so that a machine without it still runs (and says why).
// libspnav keeps one connection per process: make one of these at most.
// Everything runs on the main thread, which must have a Qt event loop: the
// daemon's socket is watched there, and its events are read there.
class TSpnavMouse final : public ISpaceMouse {
public:
  static constexpr const char* DefaultLibrary = "libspnav.so.0";
  static constexpr std::chrono::milliseconds DefaultRetryInterval{1000};

  // ALibrary: a name dlopen searches for, or a path. ARetryInterval: how
  // often a lost daemon is tried again.
  explicit TSpnavMouse(QString ALibrary = QString::fromLatin1(DefaultLibrary),
                       std::chrono::milliseconds ARetryInterval = DefaultRetryInterval);
  ~TSpnavMouse() override;
  TSpnavMouse(const TSpnavMouse&) = delete;
  TSpnavMouse& operator=(const TSpnavMouse&) = delete;

  TResult<TSpaceMouseInfo> Open(IMainThread& AMainThread, TSpaceMouseSink ASink) override;
  void Close() override;
  void FlashLed() override;

  // The socket libspnav connects to: $SPNAV_SOCKET, else the "socket = PATH"
  // line of ARcFile, else /var/run/spnav.sock. libspnav falls through these
  // silently, so the daemon check must look in the same places.
  static QString DaemonSocket(const QString& ARcFile = QStringLiteral("/etc/spnavrc"));

  // True while connected to the daemon (false while a lost one is retried).
  bool Connected() const;
  // How often the daemon's socket woke the main thread since Open: a dead
  // socket must not keep waking it.
  int Wakeups() const;

private:
  struct TState;
  std::unique_ptr<TState> F;
};
