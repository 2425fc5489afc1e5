// Cost of one log line through the engine (filter, format, keep 501 lines).
#include "app/Engine.h"
#include "platform/sim/SimPlatform.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

// Logs the same script line on every iteration. The items processed equal the iterations, so the
// rate reads as lines per second.
static void BM_EngineLog(benchmark::State& AState) {
  QTemporaryDir root;
  // The simulated platform works under a temporary directory that is removed when root goes out of
  // scope.
  TSimPlatform sim(root.path());
  TManualMainThread mainThread;
  TEngine engine(sim.Platform, mainThread);
  const QString text = QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + QChar(1) + QStringLiteral("B005");
  for (auto _ : AState) engine.Log(TLogType::ltScript, text);
  AState.SetItemsProcessed(AState.iterations());
}
BENCHMARK(BM_EngineLog);

int main(int argc, char** argv) {
  // The application object outlives every benchmark run below.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
