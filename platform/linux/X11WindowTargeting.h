#pragma once

#include "platform/WindowTargeting.h"

#include <QString>

// Window targeting on an X11 display through plain Xlib. With a window
// manager (EWMH) the foreground window is _NET_ACTIVE_WINDOW, windows are
// found in _NET_CLIENT_LIST(_STACKING) and activated by asking the window
// manager; without one the focus window's top-level window counts as in
// front, the mapped top-level windows are searched and a window is raised and
// given the focus directly. Each call opens its own connection, so any thread
// may call.
class TX11WindowTargeting final : public IWindowTargeting {
public:
  // ADisplayName: the X display (":1"); empty = DISPLAY at the time of each
  // call. AConfirmMs: how long activation waits for the window to come to the
  // front before it counts as failed.
  explicit TX11WindowTargeting(QString ADisplayName = {}, int AConfirmMs = 2000)
      : FDisplayName(std::move(ADisplayName)), FConfirmMs(AConfirmMs) {}
  TTargetResult ActivateTarget(const QString& ATarget, int AActivatePauseMs, std::stop_token AStop,
                               TOwnWindowRule AOwnWindow = TOwnWindowRule::owRefuse) override;
  QString ForegroundTitle() override;
  QString UnavailableReason() override;

private:
  const QString FDisplayName;
  const int FConfirmMs;
};
