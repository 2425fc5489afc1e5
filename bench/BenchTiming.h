#pragma once

// What the timing benchmarks share: a CPU hog that keeps every core busy, the
// timing a thread really got, the percentile counters, and a main that takes
// --timing=realtime|raised|slack|normal to cap what PrepareTimingThread may
// do (the label of each figure names what the measuring thread got).
#include "platform/ThreadTiming.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// A busy loop on every core at normal priority, as a game that keeps the
// machine busy, for as long as the object lives.
class TCpuHog {
public:
  explicit TCpuHog(bool AOn) {
    if (!AOn) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i)
      FThreads.emplace_back([this] {
        while (!FStop.load(std::memory_order_relaxed)) {
        }
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the scheduler see them as hogs
  }
  ~TCpuHog() {
    FStop = true;
    for (std::thread& thread : FThreads) thread.join();
  }

private:
  std::atomic<bool> FStop{false};
  std::vector<std::thread> FThreads;
};

// What the calling thread has, seen from outside PrepareTimingThread.
inline TThreadTiming TimingOfThisThread() {
  if ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_RR) return TThreadTiming::ttRealtime;
  if (getpriority(PRIO_PROCESS, id_t(gettid())) < 0) return TThreadTiming::ttRaised;
  if (prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0) <= 1) return TThreadTiming::ttSlack;
  return TThreadTiming::ttNormal;
}

inline void Report(benchmark::State& AState, std::vector<double> AMicros, TThreadTiming ATiming) {
  std::sort(AMicros.begin(), AMicros.end());
  AState.counters["p50_us"] = AMicros[AMicros.size() / 2];
  AState.counters["p99_us"] = AMicros[AMicros.size() * 99 / 100];
  AState.counters["max_us"] = AMicros.back();
  AState.SetLabel(std::string(ToText(ATiming)) + (AState.range(0) != 0 ? ", every core busy" : ", idle"));
}

// The benchmarks' main with the --timing option.
inline int RunBenchmarks(int AArgc, char** AArgv) {
  std::vector<char*> arguments;
  for (int i = 0; i < AArgc; ++i) {
    const char* prefix = "--timing=";
    if (std::strncmp(AArgv[i], prefix, std::strlen(prefix)) != 0) {
      arguments.push_back(AArgv[i]);
      continue;
    }
    const std::string level = AArgv[i] + std::strlen(prefix);
    bool known = false;
    for (const TThreadTiming timing : {TThreadTiming::ttNormal, TThreadTiming::ttSlack, TThreadTiming::ttRaised,
                                       TThreadTiming::ttRealtime})
      if (level == ToText(timing)) {
        SetThreadTimingCeiling(timing);
        known = true;
      }
    if (!known) {
      std::cerr << "--timing: one of realtime, raised, slack, normal\n";
      return 2;
    }
  }
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
