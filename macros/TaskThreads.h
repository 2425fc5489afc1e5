#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

// The threads macro runs take place on. A thread whose run ended waits for
// the next one instead of ending, so starting a macro hands its run to a
// waiting thread (a lock and a wake-up) rather than making a thread, which
// costs a hundred microseconds and more on a machine that was idle. At most
// MaxIdle threads wait; the rest end. Any thread.
class TTaskThreads {
public:
  using TJob = std::function<void(std::stop_token)>;
  static constexpr std::size_t MaxIdle = 8;

  // The process's one set.
  static TTaskThreads& Shared();
  TTaskThreads();
  // Waiting threads end; running ones end after their run.
  ~TTaskThreads();
  TTaskThreads(const TTaskThreads&) = delete;
  TTaskThreads& operator=(const TTaskThreads&) = delete;

  // What a started run tells its owner.
  struct TRun {
    std::mutex Lock;
    std::condition_variable Released;
    bool JobReleased = false;  // the job and everything it captured are gone
  };
  // Runs AJob with AStop on a waiting thread, or on a new one; throws
  // std::system_error when no thread can be made. The job is destroyed on
  // its thread right after it returns, before the run counts as released.
  std::shared_ptr<TRun> Run(TJob AJob, std::stop_token AStop);
  // The threads waiting for a run now.
  std::size_t IdleCount() const;

private:
  struct TWorker;
  struct TState;
  static void Work(std::shared_ptr<TState> AState, std::shared_ptr<TWorker> AWorker);
  std::shared_ptr<TState> FState;
};
