// Parse + describe throughput, PAUSE accuracy and stop latency of a running task.
#include "core/CommandDescription.h"
#include "core/ScriptCommand.h"
#include "macros/MacroTask.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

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

void Report(benchmark::State& AState, std::vector<double> AMicros) {
  std::sort(AMicros.begin(), AMicros.end());
  AState.counters["p50_us"] = AMicros[AMicros.size() / 2];
  AState.counters["p99_us"] = AMicros[AMicros.size() * 99 / 100];
  AState.counters["max_us"] = AMicros.back();
}

// How far past its length a 20 ms PAUSE wait ends.
void BM_PauseOvershoot(benchmark::State& AState) {
  std::stop_source stop;
  TStopWaiter waiter(stop.get_token());
  std::vector<double> over;
  for (auto _ : AState) {
    const auto start = TClock::now();
    waiter.Wait(20);
    over.push_back(std::chrono::duration<double, std::micro>(TClock::now() - start).count() - 20000.0);
  }
  Report(AState, over);
}
BENCHMARK(BM_PauseOvershoot)->Iterations(200)->UseRealTime();

// From a stop request to the end of a 60 s PAUSE in a running task.
void BM_StopLatency(benchmark::State& AState) {
  std::vector<double> latency;
  for (auto _ : AState) {
    std::stop_source stop;
    TStopWaiter waiter(stop.get_token());
    TClock::time_point ended;
    std::thread task([&] {
      waiter.Wait(60000);
      ended = TClock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto requested = TClock::now();
    stop.request_stop();
    task.join();
    latency.push_back(std::chrono::duration<double, std::micro>(ended - requested).count());
  }
  Report(AState, latency);
}
BENCHMARK(BM_StopLatency)->Iterations(500)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
