// What the main window costs while it shows Output > Joystick, whose output
// display the page's 10 ms refresh timer updates from the virtual
// joystick's read-back. The program's window over the simulated platform
// with Qt timers and the Qt main loop; the stick Pad (nine shaped axes,
// smoothing on) drives all nine outputs, and the virtual joystick answers
// each state report with its read-back through the main loop, as the
// device's reader does. Two phases of the given length each: nothing moves;
// then a reader thread moves Pad's X axis 100 times a second. For each:
// the process's CPU time as a share of one core, and paints per second of
// the output display and of all widgets together, and the timer ticks
// that woke the main loop. With smoothing on (as here unless
// --no-smoothing) the stick is evaluated again every 30 ms even at rest.
//
//   QT_QPA_PLATFORM=offscreen bench_axis_window [--seconds N] [--no-smoothing]   (default 10 s per phase;
//   targets: under 1 % of one core while nothing moves)
#include "bench/AxisChain.h"
#include "platform/QtMainThread.h"
#include "ui/AxisDisplay.h"
#include "ui/JoystickOutputPage.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

namespace {

// Counts paint events (those of one widget, and of every widget) and the
// timer ticks by kind ("QTimer 10 ms"), which say what wakes the loop.
class TPaintCounter final : public QObject {
public:
  explicit TPaintCounter(QObject* AWatched) : FWatched(AWatched) {}
  std::uint64_t Watched = 0, All = 0;
  std::map<QString, std::uint64_t> Ticks;

protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint) {
      ++All;
      if (AObject == FWatched) ++Watched;
    } else if (AEvent->type() == QEvent::Timer) {
      const auto* timer = qobject_cast<QTimer*>(AObject);
      QString kind = QString::fromLatin1(AObject->metaObject()->className());
      if (timer != nullptr) kind += QStringLiteral(" %1 ms").arg(timer->interval());
      ++Ticks[kind];
    }
    return false;
  }

private:
  QObject* FWatched;
};

void RunLoopFor(std::chrono::milliseconds ATime) {
  QEventLoop loop;
  QTimer::singleShot(ATime, &loop, &QEventLoop::quit);
  loop.exec();
}

struct TPhase {
  double Wall = 0, Cpu = 0;
  std::uint64_t DisplayPaints = 0, AllPaints = 0;
  std::map<QString, std::uint64_t> Ticks;
};

TPhase Measure(TPaintCounter& ACounter, std::chrono::milliseconds ATime) {
  const std::uint64_t watched = ACounter.Watched, all = ACounter.All;
  ACounter.Ticks.clear();
  const double cpu = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  QElapsedTimer wall;
  wall.start();
  RunLoopFor(ATime);
  TPhase phase;
  phase.Wall = double(wall.nsecsElapsed()) / 1e9;
  phase.Cpu = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  phase.DisplayPaints = ACounter.Watched - watched;
  phase.AllPaints = ACounter.All - all;
  phase.Ticks = ACounter.Ticks;
  return phase;
}

void Print(const char* AName, const TPhase& APhase) {
  std::printf("  %-22s CPU %5.2f %% of one core, output display %6.1f paints/s, all widgets %6.1f paints/s\n", AName,
              100.0 * APhase.Cpu / APhase.Wall, double(APhase.DisplayPaints) / APhase.Wall,
              double(APhase.AllPaints) / APhase.Wall);
  QStringList ticks;
  for (const auto& [kind, count] : APhase.Ticks)
    ticks << QStringLiteral("%1: %2/s").arg(kind).arg(double(count) / APhase.Wall, 0, 'f', 1);
  std::printf("  %-22s timer ticks: %s\n", "", qPrintable(ticks.join(QStringLiteral(", "))));
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10.0;
  bool smoothing = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--no-smoothing") == 0) {
      smoothing = false;
    } else {
      std::fprintf(stderr, "usage: bench_axis_window [--seconds N] [--no-smoothing]\n");
      return 2;
    }
  }
  if (seconds <= 0.0) {
    std::fprintf(stderr, "bench_axis_window: --seconds must be positive\n");
    return 2;
  }
  bench::PrepareWindowRun();
  QApplication app(argc, argv);
  TQtMainThread mainThread(&app);
  bench::TBenchPlatform platform(true, &mainThread);
  platform.Sim.Joysticks->Declare(bench::PadDescription());
  TEngine engine(platform.Sim.Platform, mainThread);
  TfrmMain window(engine);
  bench::AddShapedPad(engine);
  window.show();
  // The start-up timer brings the devices and drivers up 200 ms after the window shows.
  QElapsedTimer waited;
  waited.start();
  while (engine.State() != TEngineState::esRunning && waited.elapsed() < 5000) RunLoopFor(std::chrono::milliseconds(20));
  if (engine.State() != TEngineState::esRunning || !engine.Joysticks().IsActive(bench::PadName)) {
    std::fprintf(stderr, "bench_axis_window: the program did not come up with Pad\n");
    return 1;
  }
  if (smoothing) bench::SmoothPad(engine);
  auto* output = window.findChild<QTabWidget*>(QStringLiteral("pcOutput"));
  auto* page = window.findChild<TJoystickOutputPage*>();
  window.findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentWidget(output);
  output->setCurrentWidget(page);
  TPaintCounter counter(page->Display()->PaintBox());
  app.installEventFilter(&counter);
  RunLoopFor(std::chrono::milliseconds(1000));  // settle: the first paints and the smoothing

  const auto phaseTime = std::chrono::milliseconds(std::lround(seconds * 1000.0));
  std::printf("axis window: main window on Output > Joystick (%s), smoothing %s, %.1f s per phase\n",
              qPrintable(QGuiApplication::platformName()), smoothing ? "on" : "off", seconds);
  const TPhase idle = Measure(counter, phaseTime);

  std::atomic<bool> stop{false};
  std::thread reader([&] {
    const auto start = std::chrono::steady_clock::now();
    for (int index = 0; !stop.load(); ++index) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(10) * index);
      TJoystickValues values{};
      // A slow sweep of X: every reading differs from the one before.
      values[0] = std::int32_t(std::lround(30000.0 * std::sin(double(index) / 50.0)));
      platform.Sim.Joysticks->Feed(bench::PadName, values);
    }
  });
  RunLoopFor(std::chrono::milliseconds(200));  // the first readings are through
  const TPhase moving = Measure(counter, phaseTime);
  stop = true;
  reader.join();
  app.removeEventFilter(&counter);

  Print("nothing moves:", idle);
  Print("X moves at 100 Hz:", moving);
  std::printf("  (state reports to the virtual joystick: %llu)\n",
              static_cast<unsigned long long>(platform.Hid->JoyReports));
  return 0;
}
