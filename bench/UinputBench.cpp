// Cost of the virtual joystick's driver from the 38-byte report to the one
// write of its frame (a sink that only touches the events, so the figure is
// the driver's own), for the largest frame there is and for the commonest.
//
//   bench_uinput [benchmark options]      (the median of 10 runs is the figure)
#include "platform/linux/UinputDrivers.h"

#include <benchmark/benchmark.h>

namespace {

class TNullSink final : public IEventSink {
public:
  TResult<void> Write(std::span<const input_event> AEvents) override {
    benchmark::DoNotOptimize(AEvents.data());
    Events += AEvents.size();
    return {};
  }
  std::size_t Events = 0;
};

QByteArray Report(const TDriverDataJoy& AState) {
  QByteArray report;
  report.append(char(JoyReportId)).append(char(TJoyCommand::jcSetState)).append(AState.Pack()).append('\0');
  return report;
}

// Alternates between two reports; reports the events written per report.
void RunAlternating(benchmark::State& AState, const TDriverDataJoy& AFirst, const TDriverDataJoy& ASecond) {
  TNullSink sink;
  TUinputJoystick driver(sink);
  const QByteArray reports[] = {Report(AFirst), Report(ASecond)};
  std::size_t next = 0;
  for (auto _ : AState) {
    if (!driver.Take(reports[next])) AState.SkipWithError("a report was refused");
    next ^= 1;
  }
  AState.counters["events/report"] = static_cast<double>(sink.Events) / static_cast<double>(AState.iterations());
}

// Nine axes, both hat axes and all 128 buttons change: 140 events.
void BM_JoystickFullChange(benchmark::State& AState) {
  TDriverDataJoy first;
  first.Axes.fill(0);
  first.Hat = 1;  // right and up
  first.Buttons.fill(0xFF);
  TDriverDataJoy second;
  second.Axes.fill(32767);
  second.Hat = 5;  // left and down
  second.Buttons.fill(0x00);
  RunAlternating(AState, first, second);
}
BENCHMARK(BM_JoystickFullChange)->Repetitions(10)->ReportAggregatesOnly(true);

// One button toggles, everything else held: 2 events.
void BM_JoystickOneButton(benchmark::State& AState) {
  TDriverDataJoy first;
  first.Axes.fill(TDriverDataJoy::AxisCentre);
  first.SetButton(100, true);
  TDriverDataJoy second = first;
  second.SetButton(7, true);
  RunAlternating(AState, first, second);
}
BENCHMARK(BM_JoystickOneButton)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
