#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

// Sleeps AMilliseconds (a negative length counts as 0) unless a stop is
// requested on AStop first; false when a stop request ended it or came
// before. Any thread.
bool SleepUnlessStopped(const std::stop_token& AStop, int AMilliseconds);

// The waits of one worker thread, each ending the moment a stop is requested.
// Used on that worker's thread only.
class TStopWaiter {
public:
  explicit TStopWaiter(std::stop_token AStop) : FStop(std::move(AStop)) {}
  // The wait of pauses and key delays: AMilliseconds, a negative length one
  // 10 ms step; false when a stop request ended the wait (or had been made
  // before).
  bool Wait(int AMilliseconds);
  // A sleep: a negative length counts as 0; false when stopped.
  bool Sleep(int AMilliseconds);
  bool StopRequested() const { return FStop.stop_requested(); }
  const std::stop_token& Token() const { return FStop; }

private:
  std::stop_token FStop;
  std::mutex FLock;
  std::condition_variable_any FWake;
};
