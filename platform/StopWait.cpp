/*
 * Each wait is a timed condition-variable wait that nothing notifies, so only its timeout or a
 * stop request ends it; the callers differ in where the lock lives and how a negative length is
 * read.
 */
#include "platform/StopWait.h"

#include <chrono>

namespace {
bool WaitUnlessStopped(std::mutex& ALock, std::condition_variable_any& AWake, const std::stop_token& AStop,
                       int AMilliseconds) {
  std::unique_lock lock(ALock);
  // The predicate never holds: the wait ends by time or by a stop request.
  AWake.wait_for(lock, AStop, std::chrono::milliseconds(AMilliseconds), [] { return false; });
  // A stop requested before the call ends the wait at once and gives false.
  return !AStop.stop_requested();
}
}  // namespace

bool SleepUnlessStopped(const std::stop_token& AStop, int AMilliseconds) {
  std::mutex lock;
  std::condition_variable_any wake;
  return WaitUnlessStopped(lock, wake, AStop, AMilliseconds < 0 ? 0 : AMilliseconds);
}

bool TStopWaiter::Wait(int AMilliseconds) {
  return WaitUnlessStopped(FLock, FWake, FStop, AMilliseconds < 0 ? 10 : AMilliseconds);
}

bool TStopWaiter::Sleep(int AMilliseconds) {
  return WaitUnlessStopped(FLock, FWake, FStop, AMilliseconds < 0 ? 0 : AMilliseconds);
}
