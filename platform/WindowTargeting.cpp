/*
 * Decides whether targeted output may proceed by bringing a window with the requested title to the
 * front. Each step can end the attempt early: an empty target, then the foreground window's title,
 * then a search for the window, then activation, then a stoppable pause. The window system work
 * goes through IWindowSession, and ASleep takes the pause.
 */
#include "platform/WindowTargeting.h"

bool TargetReached(TTargetResult AResult) {
  return AResult == TTargetResult::trInFront || AResult == TTargetResult::trActivated;
}

TTargetResult RunTargetActivation(IWindowSession& ASession, const QString& ATarget, int AActivatePauseMs,
                                  const std::stop_token& AStop, const std::function<bool(int)>& ASleep,
                                  TOwnWindowRule AOwnWindow) {
  if (ATarget.isEmpty()) return TTargetResult::trNoTarget;
  // The title is cut to MaxForegroundTitleLength (260) characters before comparing, so a target
  // longer than that never matches here and goes on to the search below.
  const QString foreground = ASession.ForegroundTitle().left(MaxForegroundTitleLength);
  if (foreground == ATarget) {
    // Keystrokes must never land in the program's own window.
    if (AOwnWindow == TOwnWindowRule::owRefuse && foreground.contains(QLatin1String("Stickweave"), Qt::CaseInsensitive)) return TTargetResult::trOwnWindow;
    return TTargetResult::trInFront;
  }
  const std::optional<std::uint64_t> window = ASession.FindTopLevel(ATarget);
  if (!window) return TTargetResult::trNotFound;
  if (!ASession.BringToFront(*window))
    return AStop.stop_requested() ? TTargetResult::trStopped : TTargetResult::trNotActivated;
  // A negative pause counts as zero; for example, -5 sleeps 0 ms. A false return from ASleep means
  // a stop cut the pause short.
  if (!ASleep(AActivatePauseMs < 0 ? 0 : AActivatePauseMs)) return TTargetResult::trStopped;
  return TTargetResult::trActivated;
}
