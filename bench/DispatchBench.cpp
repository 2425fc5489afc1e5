// Cost of one decoded button frame of a joystick on its way to a macro, in
// a profile of 1,000 macros with five triggers each (mostly BUTTON_DOWN of
// four devices' buttons; BUTTON_MULTI, BUTTON_UP, VOICE, UDP, DIGITAL and
// TCPIP among them). The frame takes the road of an evdev reader's frames:
// the device's FeedButtons on the simulated platform, the main-thread seam
// (run at once on this thread, as the Qt loop would run it), the joystick's
// held list with its press events, the trigger dispatch with its log line,
// the output mapping's scan, the trigger lookup and, on a hit, StartMacro
// with its task thread. Figures, each per frame or call, median and p99:
//   - FrameHit: a press whose trigger is on the LAST macro of the list; the
//     macro (one PAUSE line of 1 ms) starts, and before the next frame its
//     task ends and is reaped, so nothing piles up (rss_growth_kB shows it);
//   - FrameMiss: a press of a button no trigger names;
//   - LookupHit / LookupMiss: FindMacroForTrigger alone.
// The release after each press runs outside the timing. While a started
// task runs to its end the main thread sleeps until something is posted, as
// the program's loop does; misses follow each other at once. Where a hit's time goes: StartMacro alone, and the start of an empty
// thread. busy:1 repeats a figure with a CPU hog on every core.
//
//   bench_dispatch [benchmark options]   (target: FrameHit median <= 20 us)
#include "bench/AxisChain.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using bench::TCpuHog;
using TClock = std::chrono::steady_clock;

constexpr int MacroCount = 1000;
constexpr int TriggersPerMacro = 5;
// Pad's buttons that the triggers of the other macros use: B01..B24. B32 is
// the last macro's alone; B30 no trigger names.
constexpr int SharedButtons = 24;
constexpr int HitButton = 32;
constexpr int MissButton = 30;
const QString HitData = QStringLiteral("[Pad].B32");
const QString MissData = QStringLiteral("[Pad].B30");

QString ButtonName(const QString& ADevice, int AButton) {
  return QStringLiteral("[%1].B%2").arg(ADevice).arg(AButton, 2, 10, QLatin1Char('0'));
}

// Triggers of macro AMacro; the last macro's first one is HitData.
void AddTriggers(TSKWProfile& AProfile, int AMacro) {
  static const char* const Devices[] = {"Pad", "Throttle Quadrant", "Rudder Pedals", "Side Panel"};
  static const char* const Digital[] = {"-RX", "+RX", "-RY", "+RY", "-RZ", "+RZ",
                                        "-TX", "+TX", "-TY", "+TY", "-TZ", "+TZ"};
  const QChar f(1);
  for (int t = 0; t < 3; ++t) {
    const QString device = QLatin1String(Devices[(AMacro + t) % 4]);
    const QString data = AMacro == MacroCount - 1 && t == 0 ? HitData
                                                             : ButtonName(device, 1 + (AMacro * 7 + t * 3) % SharedButtons);
    AProfile.AddTrigger(AMacro, QStringLiteral("BUTTON_DOWN"), data, true);
  }
  const QString device = QLatin1String(Devices[AMacro % 4]);
  const int a = 1 + AMacro % SharedButtons, b = 1 + (AMacro + 5) % SharedButtons;
  if (AMacro % 2 == 0)
    AProfile.AddTrigger(AMacro, QStringLiteral("BUTTON_MULTI"),
                        ButtonName(device, std::min(a, b)) + QLatin1Char('+') + ButtonName(device, std::max(a, b)), true);
  else
    AProfile.AddTrigger(AMacro, QStringLiteral("BUTTON_UP"), ButtonName(device, a), true);
  switch (AMacro % 4) {
    case 0: AProfile.AddTrigger(AMacro, QStringLiteral("VOICE"), QStringLiteral("phrase %1").arg(AMacro), true); break;
    case 1: AProfile.AddTrigger(AMacro, QStringLiteral("UDP"), QStringLiteral("%1").arg(AMacro, 4, 16, QLatin1Char('0')).toUpper(), true); break;
    case 2: AProfile.AddTrigger(AMacro, QStringLiteral("DIGITAL"), QLatin1String(Digital[AMacro % 12]), true); break;
    default:
      AProfile.AddTrigger(AMacro, QStringLiteral("TCPIP"),
                          QStringLiteral("1") + f + QString::number(AMacro) + f + QStringLiteral("Title %1").arg(AMacro) + f +
                              QStringLiteral("Description") + f + QStringLiteral("0") + f + QStringLiteral("16777215"),
                          true);
  }
}

// Resident memory of this process in kB.
long ResidentKb() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The main-thread seam of the benchmark: posts queue as on the Qt loop and
// run on this thread when asked, the oldest first. RunNext runs one post
// only, so that a frame ends where its own post returns: what a started
// task posts meanwhile waits behind it, as it would on the real loop.
class TFrameMainThread final : public IMainThread {
public:
  void Post(std::function<void()> ATask) override {
    {
      const std::lock_guard lock(FLock);
      FTasks.push_back(std::move(ATask));
    }
    FPosted.notify_one();
  }
  // Sleeps until something is posted or AUntil passes, as the idle loop does.
  void WaitForPost(std::chrono::steady_clock::time_point AUntil) {
    std::unique_lock lock(FLock);
    FPosted.wait_until(lock, AUntil, [this] { return !FTasks.empty(); });
  }
  bool IsMainThread() const override { return std::this_thread::get_id() == FOwner; }
  bool RunNext() {
    std::function<void()> task;
    {
      const std::lock_guard lock(FLock);
      if (FTasks.empty()) return false;
      task = std::move(FTasks.front());
      FTasks.pop_front();
    }
    task();
    return true;
  }
  void RunPending() {
    while (RunNext()) {
    }
  }

private:
  const std::thread::id FOwner = std::this_thread::get_id();
  std::mutex FLock;
  std::condition_variable FPosted;
  std::deque<std::function<void()>> FTasks;  // guarded by FLock
};

// The engine over the simulated platform with Pad connected and the big
// profile current; what the device posts runs when a frame is fed.
class TDispatchRig {
public:
  TDispatchRig() : FPlatform(false, nullptr) {
    FPlatform.Sim.Joysticks->Declare(bench::PadDescription());
    FEngine = std::make_unique<TEngine>(FPlatform.Sim.Platform, FMainThread);
    FEngine->Create();
    FEngine->Shown();
    FEngine->Profiles().EnsureProfile();
    TSKWProfile& profile = *FEngine->Profiles().Current();
    profile.AddDevice(bench::PadName);
    for (int m = 0; m < MacroCount; ++m) {
      const int index = profile.AddMacro(QStringLiteral("Macro %1").arg(m), true);
      profile.AddScriptItem(index, -1, QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("1"), true);
      AddTriggers(profile, index);
    }
    FEngine->tmrStartupTimerTimer();
    FEngine->Dispatch().TriggersChanged();
  }
  ~TDispatchRig() {
    FEngine->Macros().TerminateAllTasks();
    FEngine.reset();
  }

  // Why the rig cannot measure; empty when it can.
  QString Problem() const {
    if (!FEngine->Joysticks().IsActive(bench::PadName)) return QStringLiteral("Pad did not connect");
    const TSKWProfile& profile = *FEngine->Profiles().Current();
    int triggers = 0;
    for (int m = 0; m < profile.Macros.List.Count(); ++m) triggers += profile.Macros.List[m].Triggers.List.Count();
    if (triggers != MacroCount * TriggersPerMacro) return QStringLiteral("the profile has %1 triggers").arg(triggers);
    return {};
  }

  // One frame with AButton held (0: none held) from the device to the end
  // of its post on the main thread; microseconds. Whatever was posted before
  // runs first, untimed.
  double Frame(int AButton) {
    FMainThread.RunPending();
    TJoystickButtons buttons;
    if (AButton > 0) buttons.Held.set(std::size_t(AButton - 1));
    const auto start = TClock::now();
    FPlatform.Sim.Joysticks->FeedButtons(bench::PadName, buttons);
    FMainThread.RunNext();
    return std::chrono::duration<double, std::micro>(TClock::now() - start).count();
  }

  QList<TMacroControl::TTaskRow> Running() const { return FEngine->Macros().RunningTasks(); }

  // Runs what the tasks post until none is listed any more (up to 5 s).
  bool Reap() {
    const auto until = TClock::now() + std::chrono::seconds(5);
    for (;;) {
      FMainThread.RunPending();
      if (Running().isEmpty()) return true;
      if (TClock::now() > until) return false;
      FMainThread.WaitForPost(until);
    }
  }

  // StartMacro of the last macro alone; microseconds.
  double StartLastMacro() {
    const QString name = QStringLiteral("Macro %1").arg(MacroCount - 1);
    const auto start = TClock::now();
    FEngine->Macros().StartMacro(MacroCount - 1, name);
    return std::chrono::duration<double, std::micro>(TClock::now() - start).count();
  }

  bool Logged(const QString& ALine) const { return FEngine->LogLines().Lines().contains(ALine); }
  TTriggerDispatch& Dispatch() { return FEngine->Dispatch(); }

private:
  bench::TBenchPlatform FPlatform;
  TFrameMainThread FMainThread;
  std::unique_ptr<TEngine> FEngine;
};

void Report(benchmark::State& AState, std::vector<double> AMicros) {
  if (AMicros.empty()) return;
  bench::Report(AState, std::move(AMicros), bench::TimingOfThisThread());
}

// The rig, or nothing when it cannot measure (the benchmark is then skipped with the reason).
std::unique_ptr<TDispatchRig> MakeRig(benchmark::State& AState) {
  auto rig = std::make_unique<TDispatchRig>();
  if (const QString problem = rig->Problem(); !problem.isEmpty()) {
    AState.SkipWithError(problem.toStdString().c_str());
    return nullptr;
  }
  return rig;
}

// Per iteration a press of AButton (timed), then AAfter (the release, the
// checks; a message ends the run with it). Before the timed iterations
// AWarmUp untimed ones fill the log to its cap and the containers to their
// size; AExpectedLog must then be in the log.
void RunFrames(benchmark::State& AState, TDispatchRig& ARig, int AButton, int AWarmUp, const QStringList& AExpectedLog,
               const std::function<const char*()>& AAfter) {
  for (int i = 0; i < AWarmUp; ++i) {
    ARig.Frame(AButton);
    if (const char* error = AAfter(); error != nullptr) {
      AState.SkipWithError(error);
      return;
    }
  }
  for (const QString& line : AExpectedLog)
    if (!ARig.Logged(line)) {
      AState.SkipWithError(("not logged: " + line.toStdString()).c_str());
      return;
    }
  std::vector<double> micros;
  micros.resize(std::size_t(AState.max_iterations));  // touched now, so that only the program's growth shows
  micros.clear();
  const long residentBefore = ResidentKb();
  for (auto _ : AState) {
    const double us = ARig.Frame(AButton);
    AState.SetIterationTime(us / 1e6);
    micros.push_back(us);
    if (const char* error = AAfter(); error != nullptr) {
      AState.SkipWithError(error);
      return;
    }
  }
  AState.counters["rss_growth_kB"] = double(ResidentKb() - residentBefore);
  Report(AState, std::move(micros));
}

// A press of B32 starts the last macro; its task ends and is reaped before the next frame.
void BM_FrameHit(benchmark::State& AState) {
  const TCpuHog hog(AState.range(0) != 0);
  const std::unique_ptr<TDispatchRig> rig = MakeRig(AState);
  if (!rig) return;
  const QString lastMacro = QStringLiteral("Macro %1").arg(MacroCount - 1);
  RunFrames(AState, *rig, HitButton, 120,
            {QStringLiteral("DEVICES> BUTTON_DOWN : ") + HitData, QStringLiteral("SCRIPT> Running Macro: ") + lastMacro},
            [&]() -> const char* {
              const QList<TMacroControl::TTaskRow> running = rig->Running();
              if (running.size() != 1 || running[0].Desc != lastMacro) return "the hit did not start the last macro alone";
              rig->Frame(0);
              if (!rig->Reap()) return "a started macro did not end within 5 s";
              return nullptr;
            });
}
BENCHMARK(BM_FrameHit)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1500)->UseManualTime();

// A press of B30, which no trigger names: BUTTON_DOWN and BUTTON_MULTI are looked up, nothing starts.
void BM_FrameMiss(benchmark::State& AState) {
  const TCpuHog hog(AState.range(0) != 0);
  const std::unique_ptr<TDispatchRig> rig = MakeRig(AState);
  if (!rig) return;
  RunFrames(AState, *rig, MissButton, 1000, {QStringLiteral("DEVICES> BUTTON_DOWN : ") + MissData},
            [&]() -> const char* {
              rig->Frame(0);
              return rig->Running().isEmpty() ? nullptr : "the miss started a macro";
            });
}
BENCHMARK(BM_FrameMiss)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(200000)->UseManualTime();

// FindMacroForTrigger alone, for the hit's and the miss's data; each call timed on its own.
void RunLookup(benchmark::State& AState, const QString& AData, bool AFound) {
  const TCpuHog hog(AState.range(0) != 0);
  const std::unique_ptr<TDispatchRig> rig = MakeRig(AState);
  if (!rig) return;
  const QString source = QStringLiteral("BUTTON_DOWN");
  std::vector<double> micros;
  micros.reserve(std::size_t(AState.max_iterations));
  for (auto _ : AState) {
    int index = -1;
    QString name;
    const auto start = TClock::now();
    const bool found = rig->Dispatch().FindMacroForTrigger(source, AData, index, name);
    const double us = std::chrono::duration<double, std::micro>(TClock::now() - start).count();
    AState.SetIterationTime(us / 1e6);
    micros.push_back(us);
    if (found != AFound || (found && index != MacroCount - 1)) {
      AState.SkipWithError("the lookup answered wrongly");
      return;
    }
  }
  Report(AState, std::move(micros));
}
void BM_LookupHit(benchmark::State& AState) { RunLookup(AState, HitData, true); }
void BM_LookupMiss(benchmark::State& AState) { RunLookup(AState, MissData, false); }
BENCHMARK(BM_LookupHit)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(200000)->UseManualTime();
BENCHMARK(BM_LookupMiss)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(200000)->UseManualTime();

// The stages alone, to show where a hit's time goes.

// StartMacro of the last macro (its task started, not waited for); reaped before the next call.
void BM_StartMacro(benchmark::State& AState) {
  const TCpuHog hog(AState.range(0) != 0);
  const std::unique_ptr<TDispatchRig> rig = MakeRig(AState);
  if (!rig) return;
  std::vector<double> micros;
  for (auto _ : AState) {
    const double us = rig->StartLastMacro();
    AState.SetIterationTime(us / 1e6);
    micros.push_back(us);
    if (rig->Running().size() != 1 || !rig->Reap()) {
      AState.SkipWithError("the macro did not start, or did not end");
      return;
    }
  }
  Report(AState, std::move(micros));
}
BENCHMARK(BM_StartMacro)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1500)->UseManualTime();

// The floor under StartMacro: starting a thread that does nothing (joined
// untimed), back to back (gap_ms:0) and after 10 ms of sleep, as a press
// comes after the main loop has been idle (gap_ms:10).
void BM_ThreadStart(benchmark::State& AState) {
  const TCpuHog hog(AState.range(0) != 0);
  const auto gap = std::chrono::milliseconds(AState.range(1));
  std::vector<double> micros;
  for (auto _ : AState) {
    const auto start = TClock::now();
    std::jthread thread([] {});
    const double us = std::chrono::duration<double, std::micro>(TClock::now() - start).count();
    AState.SetIterationTime(us / 1e6);
    micros.push_back(us);
    thread.join();
    std::this_thread::sleep_for(gap);
  }
  Report(AState, std::move(micros));
}
BENCHMARK(BM_ThreadStart)->ArgNames({"busy", "gap_ms"})->ArgsProduct({{0, 1}, {0, 10}})->Iterations(1000)->UseManualTime();

}  // namespace

int main(int AArgc, char** AArgv) {
  QCoreApplication app(AArgc, AArgv);
  return bench::RunBenchmarks(AArgc, AArgv);
}
