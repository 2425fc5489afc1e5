// What a fast real stick costs the program: a writer process creates a
// uinput joystick (nine axes, a hat, 32 buttons) and writes 8,000 frames a
// second into it for the given time, every frame moving all nine axes to
// new values and ending in SYN_REPORT. This process reads the stick through
// the evdev back-end (its reader thread, the folding poster, the Qt main
// loop) and runs each delivered reading through the whole axis chain, as
// bench_axis_load does with simulated readings: nine shaped axes with
// smoothing, nine bound outputs, a state report to a virtual joystick that
// keeps only the last report. Prints this process's CPU time as a share of
// one core (getrusage), split into the main thread and the rest (the
// reader), the frames written and the readings delivered (frames that
// arrive while one waits are folded into it), and the writer's own share.
//
// It creates a real input device that would move a joystick on the desktop
// of whoever runs it, so it runs only inside the throwaway VM:
//
//   bench/evdev-load.sh [--seconds N] [--rate R]   (defaults 10 s, 8000 frames/s)
//
// The VM emulates its CPU in software, and writer and reader share its one
// virtual core: the figures there are pessimistic.
#include "bench/AxisChain.h"
#include "platform/QtMainThread.h"
#include "platform/linux/EvdevJoysticks.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ExitSkipped = 77;  // as the device tests: ctest's "skipped"

// What the writer reports at its end.
struct TWriterReport {
  std::uint64_t Written = 0;
  std::uint64_t Late = 0;  // frames written after their time had passed by more than a period
  double Seconds = 0.0;    // from the first frame's due time to the last write
  double CpuSeconds = 0.0;
  int Error = 0;  // errno of a failed write; 0 when none failed
};

double Now(clockid_t AClock) {
  timespec now{};
  clock_gettime(AClock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double RusageSeconds(const timeval& ATime) { return double(ATime.tv_sec) + double(ATime.tv_usec) / 1e6; }

bool WriteAll(int AFd, const void* AData, std::size_t ASize) {
  const char* at = static_cast<const char*>(AData);
  while (ASize > 0) {
    const ssize_t written = write(AFd, at, ASize);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    ASize -= std::size_t(written);
  }
  return true;
}

// Reads ASize bytes within ATimeoutMs; false on end of file, error or timeout.
bool ReadAll(int AFd, void* AData, std::size_t ASize, int ATimeoutMs) {
  char* at = static_cast<char*>(AData);
  while (ASize > 0) {
    pollfd ready{AFd, POLLIN, 0};
    if (poll(&ready, 1, ATimeoutMs) <= 0) return false;
    const ssize_t got = read(AFd, at, ASize);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    ASize -= std::size_t(got);
  }
  return true;
}

const std::array<unsigned, JoystickAxisCount> AxisCodes{ABS_X,  ABS_Y,        ABS_Z,      ABS_RX,   ABS_RY,
                                                        ABS_RZ, ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL};

// The writer process: creates the stick, says so on AReady, waits for the
// go on AControl, writes at ARate for ASeconds, reports on AReady, and keeps
// the stick until the control pipe closes (so the reader loses nothing).
int RunWriter(const std::string& AName, double ARate, double ASeconds, int AReady, int AControl) {
  libevdev* description = libevdev_new();
  libevdev_set_name(description, AName.c_str());
  libevdev_enable_event_type(description, EV_KEY);
  for (unsigned code = BTN_TRIGGER; code < BTN_TRIGGER + 16; ++code)
    libevdev_enable_event_code(description, EV_KEY, code, nullptr);
  for (unsigned code = BTN_TRIGGER_HAPPY1; code <= BTN_TRIGGER_HAPPY16; ++code)
    libevdev_enable_event_code(description, EV_KEY, code, nullptr);
  libevdev_enable_event_type(description, EV_ABS);
  input_absinfo axis{};
  axis.minimum = -bench::PadMax;
  axis.maximum = bench::PadMax;
  for (unsigned code : AxisCodes) libevdev_enable_event_code(description, EV_ABS, code, &axis);
  input_absinfo hat{};
  hat.minimum = -1;
  hat.maximum = 1;
  libevdev_enable_event_code(description, EV_ABS, ABS_HAT0X, &hat);
  libevdev_enable_event_code(description, EV_ABS, ABS_HAT0Y, &hat);
  libevdev_uinput* device = nullptr;
  const int created = libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &device);
  libevdev_free(description);
  if (created < 0) {
    std::fprintf(stderr, "bench_evdev_load: creating the uinput stick: %s\n", std::strerror(-created));
    return 1;
  }
  const char ready = 'r';
  char go = 0;
  if (!WriteAll(AReady, &ready, 1) || !ReadAll(AControl, &go, 1, 30000)) {
    libevdev_uinput_destroy(device);
    return 1;
  }

  // One write per frame: the nine axes, then SYN_REPORT.
  const int fd = libevdev_uinput_get_fd(device);
  TWriterReport report;
  const double cpuBefore = Now(CLOCK_PROCESS_CPUTIME_ID);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const double startSeconds = double(start.tv_sec) + double(start.tv_nsec) / 1e9;
  const auto frames = std::uint64_t(ARate * ASeconds);
  std::array<input_event, JoystickAxisCount + 1> events{};
  // A writer that falls behind catches up as fast as it can, until the time is up.
  for (std::uint64_t index = 0; index < frames; ++index) {
    const double due = startSeconds + double(index) / ARate;
    timespec dueAt{};
    dueAt.tv_sec = time_t(due);
    dueAt.tv_nsec = long((due - double(dueAt.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &dueAt, nullptr) == EINTR) {
    }
    const double now = Now(CLOCK_MONOTONIC);
    if (now >= startSeconds + ASeconds) break;
    if (now - due > 1.0 / ARate) ++report.Late;
    const TJoystickValues values = bench::PadReading(index);
    for (int i = 0; i < JoystickAxisCount; ++i)
      events[std::size_t(i)] = input_event{{}, EV_ABS, std::uint16_t(AxisCodes[std::size_t(i)]), values[std::size_t(i)]};
    events.back() = input_event{{}, EV_SYN, SYN_REPORT, 0};
    if (!WriteAll(fd, events.data(), sizeof(events))) {
      report.Error = errno;
      break;
    }
    ++report.Written;
  }
  report.Seconds = Now(CLOCK_MONOTONIC) - startSeconds;
  report.CpuSeconds = Now(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
  const bool reported = WriteAll(AReady, &report, sizeof(report));
  char done = 0;
  if (reported) ReadAll(AControl, &done, 1, 60000);  // end of file when the reader is done
  libevdev_uinput_destroy(device);
  return reported && report.Error == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10.0;
  double rate = 8000.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
      rate = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_evdev_load [--seconds N] [--rate FRAMES_PER_SECOND]\n");
      return 2;
    }
  }
  if (seconds <= 0.0 || rate <= 0.0) {
    std::fprintf(stderr, "bench_evdev_load: --seconds and --rate must be positive\n");
    return 2;
  }
  const char* inVm = std::getenv("STICKWEAVE_IN_VM");
  const char* onHost = std::getenv("STICKWEAVE_DEVICE_TESTS_ON_HOST");
  const bool vm = inVm != nullptr && std::strcmp(inVm, "1") == 0;
  if (!vm && (onHost == nullptr || std::strcmp(onHost, "1") != 0)) {
    std::fprintf(stderr, "bench_evdev_load: skipped: it creates a real joystick; run it in the VM (bench/evdev-load.sh)"
                         " or set STICKWEAVE_DEVICE_TESTS_ON_HOST=1\n");
    return ExitSkipped;
  }
  if (access("/dev/uinput", W_OK) != 0) {
    std::fprintf(stderr, "bench_evdev_load: /dev/uinput: %s\n", std::strerror(errno));
    return vm ? 1 : ExitSkipped;
  }

  // The writer forks before this process starts any thread.
  const std::string name = "Stickweave Load Stick " + std::to_string(getpid());
  int readyPipe[2], controlPipe[2];
  if (pipe2(readyPipe, O_CLOEXEC) != 0 || pipe2(controlPipe, O_CLOEXEC) != 0) {
    std::perror("bench_evdev_load: pipe");
    return 1;
  }
  const pid_t writer = fork();
  if (writer < 0) {
    std::perror("bench_evdev_load: fork");
    return 1;
  }
  if (writer == 0) {
    close(readyPipe[0]);
    close(controlPipe[1]);
    _exit(RunWriter(name, rate, seconds, readyPipe[1], controlPipe[0]));
  }
  close(readyPipe[1]);
  close(controlPipe[0]);
  const int fromWriter = readyPipe[0];
  int toWriter = controlPipe[1];
  // Ends the writer (it keeps the stick until then) and collects its exit.
  auto endWriter = [&] {
    if (toWriter >= 0) close(toWriter);
    toWriter = -1;
    int status = 0;
    waitpid(writer, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  };
  char ready = 0;
  if (!ReadAll(fromWriter, &ready, 1, 10000)) {
    std::fprintf(stderr, "bench_evdev_load: the writer did not create the stick\n");
    endWriter();
    return 1;
  }

  const QString product = QString::fromStdString(name);
  QCoreApplication app(argc, argv);
  TQtMainThread mainThread(&app);
  bench::TBenchPlatform platform(true, nullptr);
  platform.Sim.Platform.Joysticks = std::make_unique<TEvdevJoystickDevices>();
  TEngine engine(platform.Sim.Platform, mainThread);
  engine.Create();
  engine.Shown();
  bench::AddShapedPad(engine, product);
  // The node may appear a moment after the device: start-up connects once, so wait for it first.
  for (int tries = 0; tries < 200 && !TEvdevJoystickDevices().ListCandidates(true).contains(product); ++tries) usleep(10000);
  engine.tmrStartupTimerTimer();
  bench::SmoothPad(engine, product);
  if (!engine.Joysticks().IsActive(product)) {
    std::fprintf(stderr, "bench_evdev_load: the stick did not connect\n");
    for (const QString& line : engine.LogLines().Lines()) std::fprintf(stderr, "  %s\n", qPrintable(line));
    endWriter();
    return 1;
  }
  std::uint64_t delivered = 0;
  engine.FOnDigitalAxes = [&](const QString&, const std::array<std::int64_t, 6>&) { ++delivered; };
  // The stick's state at opening arrives first: let it in before counting.
  QTimer::singleShot(100, &app, &QCoreApplication::quit);
  app.exec();
  delivered = 0;

  TWriterReport report;
  bool reported = false;
  double mainCpu = 0.0;
  const std::uint64_t reportsBefore = platform.Hid->JoyReports;
  const double mainBefore = Now(CLOCK_THREAD_CPUTIME_ID);
  rusage usageBefore{};
  getrusage(RUSAGE_SELF, &usageBefore);
  const double start = Now(CLOCK_MONOTONIC);
  double wall = 0.0;
  auto finish = [&] {
    wall = Now(CLOCK_MONOTONIC) - start;
    mainCpu = Now(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
    QCoreApplication::quit();
  };
  // The writer's report says it is done; the last frames then still have a moment to arrive.
  QSocketNotifier notifier(fromWriter, QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
    notifier.setEnabled(false);
    reported = ReadAll(fromWriter, &report, sizeof(report), 1000);
    QTimer::singleShot(200, &app, finish);
  });
  QTimer::singleShot(std::chrono::milliseconds(std::int64_t(seconds * 1000.0)) + std::chrono::seconds(30), &app, [&] {
    std::fprintf(stderr, "bench_evdev_load: the writer did not finish in time\n");
    finish();
  });
  const char go = 'g';
  if (!WriteAll(toWriter, &go, 1)) {
    std::fprintf(stderr, "bench_evdev_load: the writer is gone\n");
    endWriter();
    return 1;
  }
  app.exec();
  rusage usageAfter{};
  getrusage(RUSAGE_SELF, &usageAfter);
  const std::uint64_t reports = platform.Hid->JoyReports - reportsBefore;
  const int writerExit = endWriter();
  if (!reported) {
    std::fprintf(stderr, "bench_evdev_load: no report from the writer (exit %d)\n", writerExit);
    return 1;
  }

  const double user = RusageSeconds(usageAfter.ru_utime) - RusageSeconds(usageBefore.ru_utime);
  const double system = RusageSeconds(usageAfter.ru_stime) - RusageSeconds(usageBefore.ru_stime);
  std::printf("evdev load: one uinput stick, %.0f frames/s of nine axes for %.1f s (wall %.2f s)\n", rate, seconds, wall);
  std::printf("  written %llu of %llu in %.2f s (%.0f/s, %llu late by more than a period)%s\n",
              static_cast<unsigned long long>(report.Written), static_cast<unsigned long long>(rate * seconds), report.Seconds,
              report.Seconds > 0 ? double(report.Written) / report.Seconds : 0.0,
              static_cast<unsigned long long>(report.Late), report.Error != 0 ? ", stopped by a write error" : "");
  std::printf("  delivered %llu readings (%.1f %% of the frames, the rest folded), state reports %llu\n",
              static_cast<unsigned long long>(delivered),
              report.Written != 0 ? 100.0 * double(delivered) / double(report.Written) : 0.0,
              static_cast<unsigned long long>(reports));
  std::printf("  reading process CPU %.2f %% of one core (user %.2f %%, system %.2f %%)\n",
              100.0 * (user + system) / wall, 100.0 * user / wall, 100.0 * system / wall);
  std::printf("  reading process CPU per delivered reading %.1f us, per written frame %.1f us\n",
              delivered != 0 ? 1e6 * (user + system) / double(delivered) : 0.0,
              report.Written != 0 ? 1e6 * (user + system) / double(report.Written) : 0.0);
  std::printf("  main thread %.2f %%, the rest (the reader) %.2f %%\n", 100.0 * mainCpu / wall,
              100.0 * (user + system - mainCpu) / wall);
  std::printf("  voluntary context switches %ld, involuntary %ld\n", usageAfter.ru_nvcsw - usageBefore.ru_nvcsw,
              usageAfter.ru_nivcsw - usageBefore.ru_nivcsw);
  std::printf("  writer process CPU %.2f %% of one core\n",
              report.Seconds > 0 ? 100.0 * report.CpuSeconds / report.Seconds : 0.0);
  if (delivered == 0 || writerExit != 0) {
    std::fprintf(stderr, "bench_evdev_load: %s\n", delivered == 0 ? "nothing was delivered" : "the writer failed");
    return 1;
  }
  return 0;
}
