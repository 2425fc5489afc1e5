// Parse + describe throughput, PAUSE accuracy and stop latency of a running
// task, each timing figure idle and with a CPU hog on every core (busy:1).
//
//   bench_macros [--timing=realtime|raised|slack|normal] [benchmark options]
//
// --timing caps what the timing threads may get (PrepareTimingThread):
// "realtime" (the default) is what the program does; "raised" and "slack"
// show the fallbacks of a user without a real-time grant; "normal" leaves
// the threads as they were. The label of each figure names what the waiting
// thread really got (as root every level is allowed).
#include "bench/BenchTiming.h"
#include "core/CommandDescription.h"
#include "core/ScriptCommand.h"
#include "macros/MacroTask.h"
#include "platform/ThreadTiming.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using bench::Report;
using bench::TCpuHog;
using bench::TimingOfThisThread;

using TClock = std::chrono::steady_clock;

void BM_ParseAndDescribe(benchmark::State& AState) {
  const QChar f(1);
  const QStringList lines{QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + f + QStringLiteral("B005"),
                          QStringLiteral("PAUSE") + f + QStringLiteral("200"),
                          QStringLiteral("KEYBOARD_TEXT") + f + QStringLiteral("Hello {ENTER}") + f + "100" + f + "100",
                          QStringLiteral("SEND_UDP") + f + QStringLiteral("127.0.0.1") + f + "50000" + f + "01FF7E",
                          QStringLiteral("MOUSE_MOVE_ABS") + f + "16384" + f + "16384" + f + "1" + f + "50" + f + "2"};
  for (auto _ : AState)
    for (int i = 0; i < lines.size(); ++i) {
      TCommandRecord record;
      benchmark::DoNotOptimize(TcmtCommandParser::ParseCommandToRec(lines[i], record));
      benchmark::DoNotOptimize(DescribeCommand(lines[i], i + 1));
    }
  AState.SetItemsProcessed(AState.iterations() * lines.size());
}
BENCHMARK(BM_ParseAndDescribe);


// How far past its length a 20 ms PAUSE wait ends, on a thread prepared as a
// macro task's is.
void BM_PauseOvershoot(benchmark::State& AState) {
  const TCpuHog hog(AState.range(0) != 0);
  for (auto _ : AState) {
    std::vector<double> over;
    TThreadTiming timing = TThreadTiming::ttNormal;
    std::jthread task([&](std::stop_token AStop) {
      PrepareTimingThread();
      timing = TimingOfThisThread();
      TStopWaiter waiter(AStop);
      for (int i = 0; i < 200; ++i) {
        const auto start = TClock::now();
        waiter.Wait(20);
        over.push_back(std::chrono::duration<double, std::micro>(TClock::now() - start).count() - 20000.0);
      }
    });
    task.join();
    Report(AState, over, timing);
  }
}
BENCHMARK(BM_PauseOvershoot)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();

// From a stop request on this (the main) thread to the end of a 60 s PAUSE
// in a running macro task: the moment the task posts its finish.
void BM_StopLatency(benchmark::State& AState) {
  const TCpuHog hog(AState.range(0) != 0);
  std::vector<double> latency;
  TThreadTiming timing = TThreadTiming::ttNormal;
  TMacroTaskParams params;
  params.Commands = QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("60000");
  const auto services = std::make_shared<TMacroServices>();
  for (auto _ : AState) {
    std::mutex lock;
    std::condition_variable changed;
    bool pausing = false;
    TClock::time_point finished;
    TMacroTask task(
        1, params, services,
        [&](TMacroMessage AMessage) {
          const auto now = TClock::now();
          const std::lock_guard guard(lock);
          if (AMessage.Id == MacroMsgFinished) {
            finished = now;
          } else {
            pausing = true;
            timing = TimingOfThisThread();
          }
          changed.notify_all();
        },
        [] {});
    {
      std::unique_lock guard(lock);
      changed.wait(guard, [&] { return pausing; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // inside the wait
    const auto requested = TClock::now();
    task.RequestStop();
    task.WaitFinished(5000);
    latency.push_back(std::chrono::duration<double, std::micro>(finished - requested).count());
  }
  Report(AState, latency, timing);
}
BENCHMARK(BM_StopLatency)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(500)->UseRealTime();

}  // namespace

int main(int AArgc, char** AArgv) { return bench::RunBenchmarks(AArgc, AArgv); }
