#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

// The waits of one worker thread, each ending the moment a stop is requested.
// Used on that worker's thread only.
class TStopWaiter {
public:
  explicit TStopWaiter(std::stop_token AStop) : FStop(std::move(AStop)) {}
  // Waits AMilliseconds (a negative length waits one 10 ms step); false when
  // a stop request ended the wait (or had been made before).
  bool Wait(int AMilliseconds);
  bool StopRequested() const { return FStop.stop_requested(); }

private:
  std::stop_token FStop;
  std::mutex FLock;
  std::condition_variable_any FWake;
};
