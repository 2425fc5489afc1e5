/*
 * Runs macro jobs on pooled threads. Run either hands a job to an idle worker under the shared
 * lock or starts a detached thread. Work runs each job, destroys it, marks its TRun released, and
 * then parks in Idle unless the set is closing or MaxIdle workers already wait. The state and the
 * workers are shared_ptr-held, so a detached thread keeps them alive after the set is gone.
 */
#include "macros/TaskThreads.h"

#include "platform/ThreadTiming.h"

#include <thread>
#include <utility>

struct TTaskThreads::TWorker {
  // Guarded by TState::Lock.
  TJob Job;
  std::stop_token Stop;
  std::shared_ptr<TRun> Run;
  std::condition_variable Wake;
};

struct TTaskThreads::TState {
  std::mutex Lock;
  std::vector<std::shared_ptr<TWorker>> Idle;
  bool Closing = false;
};

TTaskThreads& TTaskThreads::Shared() {
  static TTaskThreads threads;
  return threads;
}

TTaskThreads::TTaskThreads() : FState(std::make_shared<TState>()) {}

TTaskThreads::~TTaskThreads() {
  std::vector<std::shared_ptr<TWorker>> idle;
  {
    const std::lock_guard lock(FState->Lock);
    FState->Closing = true;
    // Idle workers are taken out under the lock and woken after it. Each one wakes to find Closing
    // set and no job, leaves its loop and returns.
    idle.swap(FState->Idle);
  }
  for (const auto& worker : idle) worker->Wake.notify_one();
}

std::shared_ptr<TTaskThreads::TRun> TTaskThreads::Run(TJob AJob, std::stop_token AStop) {
  auto run = std::make_shared<TRun>();
  {
    std::unique_lock lock(FState->Lock);
    if (!FState->Idle.empty()) {
      std::shared_ptr<TWorker> worker = std::move(FState->Idle.back());
      FState->Idle.pop_back();
      worker->Job = std::move(AJob);
      worker->Stop = std::move(AStop);
      worker->Run = run;
      // The job fields were filled while the lock was held, so the woken worker's predicate sees
      // them. Unlocking first lets the worker take the lock at once.
      lock.unlock();
      worker->Wake.notify_one();
      return run;
    }
  }
  auto worker = std::make_shared<TWorker>();
  worker->Job = std::move(AJob);
  worker->Stop = std::move(AStop);
  worker->Run = run;
  // Detached: a run that never ends (abandoned) holds only its own copies.
  std::thread(&TTaskThreads::Work, FState, std::move(worker)).detach();
  return run;
}

std::size_t TTaskThreads::IdleCount() const {
  const std::lock_guard lock(FState->Lock);
  return FState->Idle.size();
}

void TTaskThreads::Work(std::shared_ptr<TState> AState, std::shared_ptr<TWorker> AWorker) {
  PrepareTimingThread();  // pauses and stops on time while a game keeps the cores busy
  std::unique_lock lock(AState->Lock);
  while (AWorker->Job) {
    TJob job = std::move(AWorker->Job);
    AWorker->Job = nullptr;
    const std::stop_token stop = std::move(AWorker->Stop);
    const std::shared_ptr<TRun> run = std::move(AWorker->Run);
    lock.unlock();
    job(stop);
    job = nullptr;  // what the run captured goes before its owner hears of the end
    {
      const std::lock_guard released(run->Lock);
      run->JobReleased = true;
    }
    run->Released.notify_all();
    lock.lock();
    // With 8 workers already idle, a ninth that finishes its run returns here and its thread ends
    // instead of waiting.
    if (AState->Closing || AState->Idle.size() >= MaxIdle) return;
    AState->Idle.push_back(AWorker);
    AWorker->Wake.wait(lock, [&] { return AWorker->Job != nullptr || AState->Closing; });
  }
}
