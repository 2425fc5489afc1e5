#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

enum class TTargetResult {
  trInFront,       // the target was already the foreground window
  trActivated,     // the target was brought to the front and the activation pause taken
  trNoTarget,      // the target title is empty
  trOwnWindow,     // the foreground window is the target, but its title names Stickweave
  trNotFound,      // no top-level window has the target title
  trNotActivated,  // the window was found but did not come to the front
  trUnavailable,   // no window system to target (no X11 display)
  trStopped,       // a stop request ended the activation (its confirmation or its pause)
};

// Whether a foreground window whose title names Stickweave may count as the
// target. Macro tasks type through the system's input queue, which must never
// reach the program's own window; the virtual keyboard types into whatever
// window carries the target title.
enum class TOwnWindowRule { owRefuse, owAllow };

// True when output may go to the target: trInFront or trActivated.
bool TargetReached(TTargetResult AResult);

// Longest foreground title that is compared with a target title.
constexpr int MaxForegroundTitleLength = 260;

// Brings the profile's target window to the front before targeted commands.
// Called from macro task worker threads, several at once; implementations
// keep no per-call state in the object.
class IWindowTargeting {
public:
  virtual ~IWindowTargeting() = default;
  // The activation routine: an empty ATarget fails; when the foreground
  // window's title (at most MaxForegroundTitleLength characters) equals
  // ATarget exactly, it succeeds unless that title contains "Stickweave" in
  // any letter case and AOwnWindow is owRefuse; otherwise the top-level window titled exactly ATarget is
  // brought to the front and AActivatePauseMs milliseconds are slept
  // (negative counts as 0). A stop requested on AStop ends the wait for the
  // window to come to the front and the pause at once (trStopped).
  virtual TTargetResult ActivateTarget(const QString& ATarget, int AActivatePauseMs, std::stop_token AStop,
                                       TOwnWindowRule AOwnWindow = TOwnWindowRule::owRefuse) = 0;
  // The title of the foreground window; empty when there is none.
  virtual QString ForegroundTitle() = 0;
  // Why targeting cannot work here; empty when it can.
  virtual QString UnavailableReason() = 0;
};

// The window system operations the activation routine is made of, for one
// call on one thread.
class IWindowSession {
public:
  virtual ~IWindowSession() = default;
  virtual QString ForegroundTitle() = 0;
  // The topmost top-level window titled exactly ATitle.
  virtual std::optional<std::uint64_t> FindTopLevel(const QString& ATitle) = 0;
  // True when the window is in front with the keyboard focus afterwards;
  // false as well when a stop ended the wait for it.
  virtual bool BringToFront(std::uint64_t AWindow) = 0;
};

// The activation routine of IWindowTargeting::ActivateTarget over ASession;
// ASleep takes the activation pause and returns false when a stop ended it.
TTargetResult RunTargetActivation(IWindowSession& ASession, const QString& ATarget, int AActivatePauseMs,
                                  const std::stop_token& AStop, const std::function<bool(int)>& ASleep,
                                  TOwnWindowRule AOwnWindow = TOwnWindowRule::owRefuse);
