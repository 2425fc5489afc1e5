// How far past their length the keyboard sender's waits end: the waits after
// each key action and of "[DELAY_nnnn]", 1, 5 and 20 ms long, on a thread
// prepared as the sender's is, idle and with a CPU hog on every core (busy:1).
// Target: p99 under 1 ms.
//
//   bench_keyboard [--timing=realtime|raised|slack|normal] [benchmark options]
#include "bench/BenchTiming.h"
#include "drivers/KeySender.h"
#include "platform/ThreadTiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stop_token>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

void BM_KeyWaitOvershoot(benchmark::State& AState) {
  const bench::TCpuHog hog(AState.range(0) != 0);
  const int length = int(AState.range(1));
  const int samples = length >= 20 ? 200 : 500;
  for (auto _ : AState) {
    std::vector<double> over;
    TThreadTiming timing = TThreadTiming::ttNormal;
    std::jthread sender([&](std::stop_token AStop) {
      PrepareTimingThread();
      timing = bench::TimingOfThisThread();
      TSteadyKeySenderWaiter waiter;
      for (int i = 0; i < samples; ++i) {
        const auto start = TClock::now();
        waiter.Wait(length, AStop);
        over.push_back(std::chrono::duration<double, std::micro>(TClock::now() - start).count() - length * 1000.0);
      }
    });
    sender.join();
    bench::Report(AState, over, timing);
  }
}
BENCHMARK(BM_KeyWaitOvershoot)
    ->ArgNames({"busy", "ms"})
    ->ArgsProduct({{0, 1}, {1, 5, 20}})
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int AArgc, char** AArgv) { return bench::RunBenchmarks(AArgc, AArgv); }
