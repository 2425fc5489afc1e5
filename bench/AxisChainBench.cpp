// Cost of one joystick reading on its way through the axis chain, on the
// main thread: the reading as the platform hands it over (the sink's
// OnValues), the shaping of all nine axes of the stick (smoothing over four
// readings, trim, invert, dead zone, a curve), the engine's motion handler,
// the merge of the nine output axes bound to the stick and the state report
// to the virtual joystick (a device that keeps only the last report). Every
// reading differs from the one before. The engine runs over the simulated
// platform with the program's Qt timers (the smoothing timer is re-armed on
// every reading, as in the program); the delivery from the reader's thread
// is left out (bench_axis_load measures that). The stages alone follow, to
// show where the time goes.
//
//   bench_axis_chain [benchmark options]   (the median of 10 runs is the figure; target <= 2 us)
#include "bench/AxisChain.h"
#include "drivers/JoyReport.h"
#include "input/JoyMotion.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// One stick, Pad, whose sink the benchmark calls as the platform would.
class TCapturingJoysticks final : public IJoystickDevices {
public:
  std::vector<TJoystickDescription> Connect(const QStringList& ATargets, IMainThread&, TJoystickSink ASink) override {
    if (!ATargets.contains(bench::PadName, Qt::CaseInsensitive) || Sink.OnValues) return {};
    Sink = std::move(ASink);
    return {bench::PadDescription()};
  }
  void CloseAll() override { Sink = TJoystickSink(); }
  QStringList ListCandidates(bool) const override { return {bench::PadName}; }
  TJoystickSink Sink;
};

// The engine running with the shaped, fully bound Pad.
struct TChain {
  explicit TChain(bool AQtTimers) : Platform(AQtTimers, nullptr) {
    auto joysticks = std::make_unique<TCapturingJoysticks>();
    Joysticks = joysticks.get();
    Platform.Sim.Platform.Joysticks = std::move(joysticks);
    Engine = std::make_unique<TEngine>(Platform.Sim.Platform, MainThread);
    Engine->Create();
    Engine->Shown();
    bench::AddShapedPad(*Engine);
    Engine->tmrStartupTimerTimer();
    bench::SmoothPad(*Engine);
  }
  ~TChain() { Engine.reset(); }

  bench::TBenchPlatform Platform;
  TManualMainThread MainThread;
  TCapturingJoysticks* Joysticks = nullptr;
  std::unique_ptr<TEngine> Engine;
};

void Run(benchmark::State& AState, bool AQtTimers) {
  TChain chain(AQtTimers);
  if (!chain.Joysticks->Sink.OnValues) {
    AState.SkipWithError("Pad did not connect");
    return;
  }
  const std::uint64_t before = chain.Platform.Hid->JoyReports;
  std::uint64_t index = 0;
  for (auto _ : AState) chain.Joysticks->Sink.OnValues(bench::PadName, bench::PadReading(index++));
  const std::uint64_t reports = chain.Platform.Hid->JoyReports - before;
  if (reports != index) AState.SkipWithError("a reading sent no report");
  benchmark::DoNotOptimize(chain.Platform.Hid->LastJoyReport.data());
  AState.SetItemsProcessed(std::int64_t(index));
}

// As in the program: Qt timers.
void BM_AxisChain(benchmark::State& AState) { Run(AState, true); }
BENCHMARK(BM_AxisChain)->Repetitions(10)->ReportAggregatesOnly(true);

// The same with the manual timers of the tests: the difference is what
// re-arming the Qt smoothing timer costs.
void BM_AxisChainManualTimers(benchmark::State& AState) { Run(AState, false); }
BENCHMARK(BM_AxisChainManualTimers)->Repetitions(10)->ReportAggregatesOnly(true);

// The stages alone.

// Shaping of the nine axes (smoothing, trim, invert, dead zone, curve).
void BM_ShapeNineAxes(benchmark::State& AState) {
  TJoyMotion motion;
  for (int i = 0; i < TJoyMotion::AxisCount; ++i) {
    TJoyAxis& axis = motion.Axis(i);
    axis.Exists = true;
    axis.Min = -bench::PadMax;
    axis.Max = bench::PadMax;
    axis.Shaping = TShaping{i % 2 == 1, 120, 1500};
    for (int p = 0; p < TCurve::PointCount; ++p) axis.ControlPoints[std::size_t(p)] = 0.6f + 0.04f * float(std::abs(p - 10));
  }
  motion.SetSmoothingDepth(4);
  motion.SetSmoothing(true);
  std::uint64_t index = 0;
  for (auto _ : AState) {
    const TJoystickValues reading = bench::PadReading(index++);
    std::array<std::int64_t, TJoyMotion::AxisCount> raw{};
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = reading[i];
    motion.Evaluate(raw);
    benchmark::DoNotOptimize(motion.Axis(8).Curved);
  }
}
BENCHMARK(BM_ShapeNineAxes)->Repetitions(10)->ReportAggregatesOnly(true);

// The merge and the report bytes, without shaping or sending.
void BM_MergeAndBuildReport(benchmark::State& AState) {
  TChain chain(false);
  const TOutputMapping& mapping = chain.Engine->OutputMapping();
  TDriverDataJoy state;
  for (auto _ : AState) {
    state.Axes = mapping.Merge();
    QByteArray report = BuildJoyReport(TJoyCommand::jcSetState, state);
    benchmark::DoNotOptimize(report.data());
  }
}
BENCHMARK(BM_MergeAndBuildReport)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The Qt timers want an event dispatcher on this thread; nothing runs the loop.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
