#include "platform/StopWait.h"

#include <chrono>

bool TStopWaiter::Wait(int AMilliseconds) {
  const int length = AMilliseconds < 0 ? 10 : AMilliseconds;
  std::unique_lock lock(FLock);
  // The predicate never holds: the wait ends by time or by a stop request.
  FWake.wait_for(lock, FStop, std::chrono::milliseconds(length), [] { return false; });
  return !FStop.stop_requested();
}
