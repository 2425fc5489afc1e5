// What a fast stick costs the program: a reader thread feeds the simulated
// stick Pad 8,000 readings a second (every one different) for the given
// time; each goes through the device's folding poster to the Qt main loop
// and from there through the whole axis chain (nine shaped axes, smoothing
// on, nine bound outputs, a state report to a virtual joystick that keeps
// only the last report). Prints the process's CPU time as a share of one
// core, split into the main thread and the reader, and how many readings
// were delivered of those fed (readings that arrive while one waits are
// folded into it). With --burst B the reader wakes only for every B-th
// reading and feeds the B that are due, as a reader that takes what the
// device buffered would.
//
//   bench_axis_load [--seconds N] [--rate R] [--burst B]   (defaults 10 s, 8000/s, 1;
//   target: under 5 % of one core)
#include "bench/AxisChain.h"
#include "platform/QtMainThread.h"

#include <QCoreApplication>
#include <QTimer>

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

double RusageSeconds(const timeval& ATime) { return double(ATime.tv_sec) + double(ATime.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10.0;
  double rate = 8000.0;
  int burst = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
      rate = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--burst") == 0 && i + 1 < argc) {
      burst = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_axis_load [--seconds N] [--rate READINGS_PER_SECOND] [--burst READINGS_PER_WAKE]\n");
      return 2;
    }
  }
  if (seconds <= 0.0 || rate <= 0.0 || burst < 1) {
    std::fprintf(stderr, "bench_axis_load: --seconds, --rate and --burst must be positive\n");
    return 2;
  }

  QCoreApplication app(argc, argv);
  TQtMainThread mainThread(&app);
  bench::TBenchPlatform platform(true, nullptr);
  platform.Sim.Joysticks->Declare(bench::PadDescription());
  TEngine engine(platform.Sim.Platform, mainThread);
  engine.Create();
  engine.Shown();
  bench::AddShapedPad(engine);
  engine.tmrStartupTimerTimer();
  bench::SmoothPad(engine);
  if (!engine.Joysticks().IsActive(bench::PadName)) {
    std::fprintf(stderr, "bench_axis_load: Pad did not connect\n");
    return 1;
  }
  std::uint64_t delivered = 0;
  engine.FOnDigitalAxes = [&](const QString&, const std::array<std::int64_t, 6>&) { ++delivered; };

  std::atomic<std::uint64_t> fed{0};
  std::atomic<double> readerCpu{0.0};
  const auto interval = std::chrono::duration<double>(1.0 / rate);
  const std::uint64_t reportsBefore = platform.Hid->JoyReports;
  const double processBefore = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double mainBefore = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  rusage usageBefore{};
  getrusage(RUSAGE_SELF, &usageBefore);
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));

  // The reader: as a device thread, it sleeps until the next reading (or burst) is due.
  std::thread reader([&] {
    const double cpuBefore = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (std::uint64_t index = 0;; ++index) {
      const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval * double(index));
      if (due >= end) break;
      if (index % std::uint64_t(burst) == 0) std::this_thread::sleep_until(due);
      platform.Sim.Joysticks->Feed(bench::PadName, bench::PadReading(index));
      fed.store(index + 1, std::memory_order_relaxed);
    }
    readerCpu = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
  });
  double mainCpu = 0.0;
  // A moment after the end, so that the last post is in.
  QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)) +
                         std::chrono::milliseconds(50),
                     &app, [&] {
                       reader.join();
                       mainCpu = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
                       QCoreApplication::quit();
                     });
  app.exec();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double processCpu = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
  rusage usageAfter{};
  getrusage(RUSAGE_SELF, &usageAfter);
  const double user = RusageSeconds(usageAfter.ru_utime) - RusageSeconds(usageBefore.ru_utime);
  const double system = RusageSeconds(usageAfter.ru_stime) - RusageSeconds(usageBefore.ru_stime);
  const std::uint64_t reports = platform.Hid->JoyReports - reportsBefore;

  std::printf("axis load: %.0f readings/s on one stick, %d per wake, for %.1f s (wall %.2f s)\n", rate, burst, seconds,
              wall);
  std::printf("  fed %llu, delivered %llu (%.1f %%, the rest folded), state reports %llu\n",
              static_cast<unsigned long long>(fed.load()), static_cast<unsigned long long>(delivered),
              fed.load() != 0 ? 100.0 * double(delivered) / double(fed.load()) : 0.0,
              static_cast<unsigned long long>(reports));
  std::printf("  process CPU %.2f %% of one core (user %.2f %%, system %.2f %%)\n", 100.0 * processCpu / wall,
              100.0 * user / wall, 100.0 * system / wall);
  std::printf("  main thread %.2f %%, reader %.2f %%\n", 100.0 * mainCpu / wall, 100.0 * readerCpu.load() / wall);
  std::printf("  voluntary context switches %ld, involuntary %ld\n", usageAfter.ru_nvcsw - usageBefore.ru_nvcsw,
              usageAfter.ru_nivcsw - usageBefore.ru_nivcsw);
  return 0;
}
