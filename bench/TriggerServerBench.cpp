// What the trigger servers cost the program and how fast they answer. The
// engine runs over the simulated platform with Qt timers, the Qt main loop
// and the real UDP and TCP/IP servers on loopback ports the system picks;
// every load comes from another thread of this process over real sockets.
//
//   udp:    a sender thread paces datagrams (default 10,000 a second for
//           10 s, woken every millisecond for the ones due) into the UDP
//           server; the profile has 1,000 macros of five "UDP" triggers
//           each (one-line scripts) and every 100th datagram names one of
//           them. Counts sent, logged ("UDP Server: " lines), looked up
//           (the server's lookups), started ("Running Macro: " lines), the
//           loss, and the main thread's CPU time per second.
//   window: the same with the main window (offscreen) on the Log page,
//           stepping the rate up until datagrams are lost; the highest
//           rate without loss.
//   tcp:    100 clients on one thread (raw sockets and poll) each send
//           "GET_MACRO_LIST_1" and wait for the reply of 50 "TCPIP" buttons,
//           then ask again: the reply's latency, p50 and p99 (goal p99 <= 2
//           ms); then the 100 clients each asking every 100 ms, staggered
//           (1,000 requests a second, remotes refreshing their grids). Then a trigger edit on the main thread, 20 times: the time
//           until "MACROS_UPDATED" reached all 100 clients.
//   idle:   both servers listening and nothing sent, then both off: the
//           process's and the main thread's voluntary context switches
//           (wake-ups) per second.
//
//   bench_trigger_servers [--only udp|window|tcp|idle] [--seconds N] [--rate R] [--step-seconds N]
//   (defaults: every part; udp 10 s at 10,000/s; 3 s per window step; tcp 5 s; idle 5 s each)
//
// Seen on a 2-core machine shared with other builds (load about 3.5, so the
// main thread waited for a core 5-38 % of the time): udp 100,000 sent, 0-56
// lost, main thread 7-14 % of one core; tcp one client alone p50 0.15 ms,
// p99 0.26-0.47 ms, 100 clients p50 13-20 ms, p99 20-28 ms (each reply costs
// the main thread about 110 us, and a request waits behind the other 99);
// with the replies kept until the summary changes: 100 clients asking at
// once p50 2.3 ms, p99 6.8 ms (35,000 replies/s, the rest is mostly the
// kernel's polling of 200 sockets), 100 clients every 100 ms p50 0.17 ms,
// p99 2.0 ms;
// MACROS_UPDATED at all 100 clients 5-14 ms after the edit, of which the
// edit's profile save is 3-12 ms; idle 25 wake-ups/s with the servers on or
// off alike; window on the Log page about 55 % of one core already at
// 1,000/s, no loss up to 3,000-7,500/s.
#include "bench/AxisChain.h"
#include "input/TriggerServers.h"
#include "platform/QtMainThread.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int UdpMacros = 1000;
constexpr int UdpTriggersPerMacro = 5;
constexpr int MatchEvery = 100;  // 1 % of the datagrams name a trigger
constexpr int TcpButtons = 50;
constexpr int TcpClients = 100;
constexpr int UpdateRounds = 20;

void RunLoopFor(std::chrono::milliseconds ATime) {
  QEventLoop loop;
  QTimer::singleShot(ATime, &loop, &QEventLoop::quit);
  loop.exec();
}

double Ms(TClock::duration ATime) { return std::chrono::duration<double, std::milli>(ATime).count(); }

// Seconds the calling thread was ready to run but waited for a core (other
// programs on a busy machine), from the scheduler's statistics; 0 where
// the kernel keeps none.
double RunQueueWaitSeconds() {
  double running = 0, waiting = 0;
  if (std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r")) {
    if (std::fscanf(file, "%lf %lf", &running, &waiting) != 2) waiting = 0;
    std::fclose(file);
  }
  return waiting / 1e9;
}

// The payload of UDP trigger ATrigger of macro AMacro: three bytes, the
// macro number (high byte below 0x04) and the trigger's number.
QByteArray HitPayload(int AMacro, int ATrigger) {
  const char bytes[] = {char(AMacro >> 8), char(AMacro & 0xFF), char(ATrigger)};
  return QByteArray(bytes, 3);
}

// Three bytes too, so that a miss costs what a hit's lookup costs; the high
// bit of the first byte keeps it off every trigger.
QByteArray MissPayload(std::uint64_t AIndex) {
  const char bytes[] = {char(0x80 | ((AIndex >> 16) & 0x7F)), char((AIndex >> 8) & 0xFF), char(AIndex & 0xFF)};
  return QByteArray(bytes, 3);
}

QString Hex(const QByteArray& ABytes) { return QString::fromLatin1(ABytes.toHex().toUpper()); }

// 1,000 macros, each with five "UDP" triggers and a one-line script.
void FillUdpProfile(TSKWProfile& AProfile) {
  for (int m = 0; m < UdpMacros; ++m) {
    const int index = AProfile.AddMacro(QStringLiteral("Macro %1").arg(m), true);
    AProfile.AddScriptItem(index, -1, QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("1"), true);
    for (int t = 0; t < UdpTriggersPerMacro; ++t) AProfile.AddTrigger(index, QStringLiteral("UDP"), Hex(HitPayload(m, t)), true);
  }
}

QString TcpButtonData(int AOrder, const QString& ATitle) {
  const QChar f(1);
  return QStringLiteral("1") + f + QString::number(AOrder) + f + ATitle + f + QStringLiteral("Description %1").arg(AOrder) +
         f + QStringLiteral("0") + f + QStringLiteral("16777215");
}

// 50 buttons of remote device 1, one macro each.
void FillTcpProfile(TSKWProfile& AProfile) {
  for (int m = 0; m < TcpButtons; ++m) {
    const int index = AProfile.AddMacro(QStringLiteral("Button %1").arg(m), true);
    AProfile.AddScriptItem(index, -1, QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("1"), true);
    AProfile.AddTrigger(index, QStringLiteral("TCPIP"), TcpButtonData(m + 1, QStringLiteral("Title %1").arg(m + 1)), true);
  }
}

// The engine's own host, counting the lookups the servers ask for.
class TCountingHost final : public ITriggerServerHost {
public:
  void Attach(ITriggerServerHost& AInner) { FInner = &AInner; }
  void ServerLog(const QString& AText) override { FInner->ServerLog(AText); }
  const TTriggerSummary* ServerTriggerSummary() const override { return FInner->ServerTriggerSummary(); }
  void FireTrigger(const QString& ASource, const QString& AData) override {
    ++Lookups;
    FInner->FireTrigger(ASource, AData);
  }
  void StartSummaryRow(int ARow) override { FInner->StartSummaryRow(ARow); }
  std::uint64_t Lookups = 0;  // main thread only

private:
  ITriggerServerHost* FInner = nullptr;
};

struct TRigOptions {
  bool Udp = false, Tcp = false, Window = false;
  std::function<void(TSKWProfile&)> Fill;
};

// The engine (and, when asked, its window) running with the servers of
// AOptions on loopback; log lines counted as they are appended.
class TServerRig {
public:
  TServerRig(TQtMainThread& AMainThread, const TRigOptions& AOptions) {
    FEngine = std::make_unique<TEngine>(FPlatform.Sim.Platform, AMainThread);
    FHost.Attach(FEngine->ServerHost());
    FEngine->SetTriggerServers(std::make_unique<TTriggerServers>(FHost));
    if (AOptions.Window) {
      FWindow = std::make_unique<TfrmMain>(*FEngine);  // runs the engine's creation
    } else {
      FEngine->Create();
    }
    bwkTSettings& settings = FEngine->Settings();
    settings.UDPServerEnabled = AOptions.Udp;
    settings.TCPIPServerEnabled = AOptions.Tcp;
    settings.UDPServerAddress = settings.TCPIPServerAddress = QStringLiteral("127.0.0.1");
    settings.UDPServerPort = 0;
    settings.TCPIPServerPort = QStringLiteral("0");
    FEngine->Profiles().EnsureProfile();
    if (AOptions.Fill) AOptions.Fill(*FEngine->Profiles().Current());
    // After the window's own hook, which it keeps getting.
    FEngine->FOnLogLine = [this, previous = FEngine->FOnLogLine](const QString& ALine) {
      if (ALine.startsWith(QLatin1String("SYSTEM> UDP Server: "))) ++UdpLogged;
      else if (ALine.startsWith(QLatin1String("SCRIPT> Running Macro: "))) ++MacrosStarted;
      if (previous) previous(ALine);
    };
    if (FWindow) {
      auto* main = FWindow->findChild<QTabWidget*>(QStringLiteral("pcMain"));
      main->setCurrentIndex(main->count() - 1);
      for (int i = 0; i < main->count(); ++i)
        if (main->tabText(i) == QLatin1String("Log")) main->setCurrentIndex(i);
      FWindow->show();  // the start-up timer runs 200 ms later
    } else {
      FEngine->Shown();
      FEngine->tmrStartupTimerTimer();
    }
    QElapsedTimer waited;
    waited.start();
    while (FEngine->State() != TEngineState::esRunning && waited.elapsed() < 10000) RunLoopFor(std::chrono::milliseconds(20));
  }
  ~TServerRig() {
    FEngine->Macros().TerminateAllTasks();
    FEngine->FOnLogLine = nullptr;
    FWindow.reset();
    FEngine.reset();
  }

  // Why the rig cannot measure; empty when it can.
  QString Problem() const {
    if (FEngine->State() != TEngineState::esRunning) return QStringLiteral("the engine did not come up");
    return {};
  }
  TTriggerServerStatus Status() const { return FEngine->Servers()->Status(); }
  TEngine& Engine() { return *FEngine; }
  std::uint64_t Lookups() const { return FHost.Lookups; }

  std::uint64_t UdpLogged = 0, MacrosStarted = 0;  // main thread only

private:
  bench::TBenchPlatform FPlatform{true, nullptr};
  TCountingHost FHost;  // before the engine, whose servers call it to the end
  std::unique_ptr<TEngine> FEngine;
  std::unique_ptr<TfrmMain> FWindow;
};

// ---- UDP ------------------------------------------------------------------

struct TUdpFigures {
  std::uint64_t Sent = 0, SendErrors = 0, Matching = 0, Logged = 0, Lookups = 0, Started = 0;
  double Wall = 0, MainCpu = 0, MainWaited = 0, ProcessCpu = 0;
  std::uint64_t Lost() const { return Sent > Logged ? Sent - Logged : 0; }
};

// Sends ARate datagrams a second for ASeconds from another thread and runs
// the main loop until they are all logged or none came for 500 ms.
TUdpFigures RunUdp(TServerRig& ARig, double ARate, double ASeconds) {
  const std::uint64_t loggedBefore = ARig.UdpLogged, lookupsBefore = ARig.Lookups(), startedBefore = ARig.MacrosStarted;
  const int port = ARig.Status().UdpPort;
  std::atomic<bool> done{false};
  std::atomic<std::uint64_t> sent{0}, errors{0}, matching{0};
  const double mainBefore = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double waitedBefore = RunQueueWaitSeconds();
  const double processBefore = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const auto start = TClock::now();
  std::thread sender([&] {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto total = std::uint64_t(std::llround(ARate * ASeconds));
    std::uint64_t index = 0;
    for (auto wake = start; index < total; wake += std::chrono::milliseconds(1)) {
      std::this_thread::sleep_until(wake);
      // Every datagram due by now, the last wake's lateness made up.
      const double elapsed = std::chrono::duration<double>(TClock::now() - start).count();
      const auto due = std::min(total, std::uint64_t(elapsed * ARate));
      for (; index < due; ++index) {
        const bool hit = index % MatchEvery == MatchEvery - 1;
        const std::uint64_t n = index / MatchEvery;
        const QByteArray payload =
            hit ? HitPayload(int((n * 7919) % UdpMacros), int(n % UdpTriggersPerMacro)) : MissPayload(index);
        if (::sendto(fd, payload.constData(), std::size_t(payload.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) == payload.size()) {
          sent.fetch_add(1, std::memory_order_relaxed);
          if (hit) matching.fetch_add(1, std::memory_order_relaxed);
        } else {
          errors.fetch_add(1, std::memory_order_relaxed);
        }
      }
    }
    ::close(fd);
    done = true;
  });
  std::uint64_t lastLogged = ~0ull;
  QElapsedTimer quiet;
  quiet.start();
  for (;;) {
    RunLoopFor(std::chrono::milliseconds(50));
    const std::uint64_t logged = ARig.UdpLogged - loggedBefore;
    if (logged != lastLogged) {
      lastLogged = logged;
      quiet.restart();
    }
    if (done && (logged >= sent || quiet.elapsed() > 500)) break;
  }
  sender.join();
  TUdpFigures figures;
  figures.Wall = std::chrono::duration<double>(TClock::now() - start).count();
  figures.MainCpu = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
  figures.MainWaited = RunQueueWaitSeconds() - waitedBefore;
  figures.ProcessCpu = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
  // The last macros log their start when their turn on the main loop comes.
  RunLoopFor(std::chrono::milliseconds(200));
  figures.Sent = sent;
  figures.SendErrors = errors;
  figures.Matching = matching;
  figures.Logged = ARig.UdpLogged - loggedBefore;
  figures.Lookups = ARig.Lookups() - lookupsBefore;
  figures.Started = ARig.MacrosStarted - startedBefore;
  return figures;
}

void PrintUdp(const TUdpFigures& AFigures, double ARate) {
  std::printf("  %6.0f/s: sent %llu (%llu matching, %llu send errors), logged %llu, looked up %llu, macros started %llu,"
              " lost %llu (%.2f %%)\n",
              ARate, static_cast<unsigned long long>(AFigures.Sent), static_cast<unsigned long long>(AFigures.Matching),
              static_cast<unsigned long long>(AFigures.SendErrors), static_cast<unsigned long long>(AFigures.Logged),
              static_cast<unsigned long long>(AFigures.Lookups), static_cast<unsigned long long>(AFigures.Started),
              static_cast<unsigned long long>(AFigures.Lost()),
              AFigures.Sent != 0 ? 100.0 * double(AFigures.Lost()) / double(AFigures.Sent) : 0.0);
  std::printf("           main thread CPU %.3f s per second (%.1f %% of one core; it waited for a core %.1f %% of the"
              " time), process %.1f %%, wall %.2f s\n",
              AFigures.MainCpu / AFigures.Wall, 100.0 * AFigures.MainCpu / AFigures.Wall,
              100.0 * AFigures.MainWaited / AFigures.Wall, 100.0 * AFigures.ProcessCpu / AFigures.Wall, AFigures.Wall);
}

int BenchUdp(TQtMainThread& AMainThread, double ARate, double ASeconds) {
  TServerRig rig(AMainThread, {true, false, false, FillUdpProfile});
  if (const QString problem = rig.Problem(); !problem.isEmpty() || !rig.Status().UdpOnline) {
    std::fprintf(stderr, "udp: %s\n", qPrintable(problem.isEmpty() ? QStringLiteral("the UDP server is offline") : problem));
    return 1;
  }
  std::printf("udp: %d macros x %d UDP triggers, 1 datagram in %d matching, no window, %.0f s\n", UdpMacros,
              UdpTriggersPerMacro, MatchEvery, ASeconds);
  PrintUdp(RunUdp(rig, ARate, ASeconds), ARate);
  return 0;
}

int BenchWindow(TQtMainThread& AMainThread, double AStepSeconds) {
  TServerRig rig(AMainThread, {true, false, true, FillUdpProfile});
  if (const QString problem = rig.Problem(); !problem.isEmpty() || !rig.Status().UdpOnline) {
    std::fprintf(stderr, "window: %s\n", qPrintable(problem.isEmpty() ? QStringLiteral("the UDP server is offline") : problem));
    return 1;
  }
  RunLoopFor(std::chrono::milliseconds(500));  // the first paints
  std::printf("window: main window on the Log page (%s), rate stepped up, %.0f s a step\n",
              qPrintable(QGuiApplication::platformName()), AStepSeconds);
  double best = 0.0;
  for (const double rate : {1000.0, 2000.0, 3000.0, 5000.0, 7500.0, 10000.0, 15000.0, 20000.0, 30000.0, 40000.0}) {
    const TUdpFigures figures = RunUdp(rig, rate, AStepSeconds);
    PrintUdp(figures, rate);
    if (figures.Lost() != 0 || figures.SendErrors != 0) break;
    best = rate;
  }
  std::printf("  highest rate without loss: %.0f datagrams/s%s\n", best, best == 0.0 ? " (none of the steps)" : "");
  return 0;
}

// ---- TCP ------------------------------------------------------------------

constexpr std::chrono::milliseconds PacedInterval{100};

struct TTcpClient {
  int Fd = -1;
  std::string In;
  TClock::time_point Asked;
  TClock::time_point Next;  // paced: when it asks next
  bool Waiting = false;
  bool Updated = false;
};

bool SendAll(int AFd, const char* AText) {
  const std::size_t size = std::strlen(AText);
  return ::send(AFd, AText, size, MSG_NOSIGNAL) == ssize_t(size);  // small: the socket buffer takes it whole
}

// Polls every client once (up to ATimeoutMs) and hands each complete line
// to AOnLine; false when a client was closed or failed.
bool PollLines(std::vector<TTcpClient>& AClients, int ATimeoutMs,
               const std::function<void(TTcpClient&, const std::string&)>& AOnLine) {
  std::vector<pollfd> fds;
  for (const TTcpClient& client : AClients) fds.push_back({client.Fd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), ATimeoutMs) < 0) return false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    char buffer[16384];
    const ssize_t got = ::recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) return false;
    TTcpClient& client = AClients[i];
    client.In.append(buffer, std::size_t(got));
    for (std::size_t end; (end = client.In.find("\r\n")) != std::string::npos;) {
      const std::string line = client.In.substr(0, end);
      client.In.erase(0, end + 2);
      AOnLine(client, line);
    }
  }
  return true;
}

int BenchTcp(TQtMainThread& AMainThread, double ASeconds) {
  TServerRig rig(AMainThread, {false, true, false, FillTcpProfile});
  if (const QString problem = rig.Problem(); !problem.isEmpty() || !rig.Status().TcpOnline) {
    std::fprintf(stderr, "tcp: %s\n", qPrintable(problem.isEmpty() ? QStringLiteral("the TCP/IP server is offline") : problem));
    return 1;
  }
  const int port = rig.Status().TcpPort;
  std::atomic<bool> done{false};
  std::string failure;
  std::vector<double> latencies, aloneLatencies, pacedLatencies;
  std::vector<double> updates, editCalls;
  std::atomic<double> mainCpu{0.0};  // the main thread's CPU seconds, as of its last loop turn
  double mainShare = 0.0;
  std::size_t entriesSeen = 0;
  std::atomic<std::int64_t> editedAt{0};  // TClock ticks of the latest edit on the main thread
  std::atomic<double> editCall{0.0};      // how long the edit's call took there, ms
  std::thread clients([&] {
    const auto fail = [&](const std::string& AWhat) {
      failure = AWhat;
      done = true;
    };
    std::vector<TTcpClient> all(TcpClients);
    for (TTcpClient& client : all) {
      client.Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(std::uint16_t(port));
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const int on = 1;
      ::setsockopt(client.Fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      if (::connect(client.Fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) return fail("connect failed");
    }
    // Every banner first: then every client is one the server has taken.
    int banners = 0;
    const auto until = TClock::now() + std::chrono::seconds(10);
    while (banners < TcpClients && TClock::now() < until)
      if (!PollLines(all, 100, [&](TTcpClient&, const std::string& ALine) { banners += ALine == "SKW4"; }))
        return fail("a client was closed before its banner");
    if (banners < TcpClients) return fail("not every client got the banner");

    // Every client asks, waits for its reply and asks again.
    const auto ask = [](TTcpClient& AClient) {
      AClient.Asked = TClock::now();
      AClient.Waiting = SendAll(AClient.Fd, "GET_MACRO_LIST_1\r\n");
    };
    const auto onReply = [&](TTcpClient& AClient, const std::string& ALine) {
      if (ALine.rfind("MACRO_LIST\x01", 0) != 0 || !AClient.Waiting) return;
      entriesSeen = std::size_t(std::count(ALine.begin(), ALine.end(), '\x03'));
      AClient.Waiting = false;
    };
    // First one client alone (the reply's own cost), then all of them at once (its cost in a queue of
    // 100), then all of them each asking every PacedInterval, staggered (remotes refreshing their grids).
    enum class TMode { mAlone, mQueue, mPaced };
    for (const TMode mode : {TMode::mAlone, TMode::mQueue, TMode::mPaced}) {
      const std::size_t asking = mode == TMode::mAlone ? 1 : all.size();
      std::vector<double>& into = mode == TMode::mAlone ? aloneLatencies : mode == TMode::mQueue ? latencies : pacedLatencies;
      const double cpuBefore = mainCpu.load();
      const auto end = TClock::now() + std::chrono::duration_cast<TClock::duration>(
                                           std::chrono::duration<double>(mode == TMode::mAlone ? 1.0 : ASeconds));
      const auto start = TClock::now();
      for (std::size_t i = 0; i < asking; ++i) {
        all[i].Next = start + PacedInterval * i / asking;
        if (mode != TMode::mPaced) ask(all[i]);
      }
      while (TClock::now() < end) {
        if (!PollLines(all, mode == TMode::mPaced ? 1 : 100, [&](TTcpClient& AClient, const std::string& ALine) {
              if (AClient.Waiting && ALine.rfind("MACRO_LIST\x01", 0) == 0) into.push_back(Ms(TClock::now() - AClient.Asked));
              onReply(AClient, ALine);
            }))
          return fail("a client was closed while asking");
        const auto now = TClock::now();
        for (std::size_t i = 0; i < asking; ++i) {
          if (all[i].Waiting) continue;
          if (mode != TMode::mPaced) {
            ask(all[i]);
          } else if (now >= all[i].Next) {
            ask(all[i]);
            all[i].Next += PacedInterval;
          }
        }
      }
      const auto drain = TClock::now() + std::chrono::seconds(10);
      while (std::any_of(all.begin(), all.end(), [](const TTcpClient& AClient) { return AClient.Waiting; }) &&
             TClock::now() < drain)
        if (!PollLines(all, 100, onReply)) return fail("a client was closed while its last replies came");
      if (mode == TMode::mQueue) mainShare = (mainCpu.load() - cpuBefore) / ASeconds;
    }

    // A trigger edit on the main thread; every client waits for its update.
    for (int round = 0; round < UpdateRounds; ++round) {
      for (TTcpClient& client : all) client.Updated = false;
      editedAt = 0;
      AMainThread.Post([&rig, &editedAt, &editCall, round] {
        const auto start = TClock::now();
        editedAt = start.time_since_epoch().count();
        rig.Engine().Scripts().EditTrigger(0, 0, QStringLiteral("TCPIP"),
                                           TcpButtonData(1, QStringLiteral("Title 1 (%1)").arg(round)));
        editCall = Ms(TClock::now() - start);
      });
      int updated = 0;
      const auto wait = TClock::now() + std::chrono::seconds(10);
      while (updated < TcpClients && TClock::now() < wait)
        if (!PollLines(all, 100, [&](TTcpClient& AClient, const std::string& ALine) {
              if (ALine == "MACROS_UPDATED" && !AClient.Updated) {
                AClient.Updated = true;
                ++updated;
              }
            }))
          return fail("a client was closed while waiting for its update");
      if (updated < TcpClients) return fail("not every client heard of the edit");
      updates.push_back(Ms(TClock::now().time_since_epoch() - TClock::duration(editedAt.load())));
      editCalls.push_back(editCall);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // pacing only: the next edit comes a moment later
    }
    for (TTcpClient& client : all) ::close(client.Fd);
    done = true;
  });
  const double cpuStart = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  while (!done) {
    RunLoopFor(std::chrono::milliseconds(20));
    mainCpu = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
  }
  clients.join();
  if (!failure.empty()) {
    std::fprintf(stderr, "tcp: %s\n", failure.c_str());
    return 1;
  }
  std::sort(latencies.begin(), latencies.end());
  std::sort(updates.begin(), updates.end());
  std::sort(editCalls.begin(), editCalls.end());
  std::sort(aloneLatencies.begin(), aloneLatencies.end());
  std::sort(pacedLatencies.begin(), pacedLatencies.end());
  const auto at = [](const std::vector<double>& AValues, double AShare) {
    return AValues.empty() ? 0.0 : AValues[std::min(AValues.size() - 1, std::size_t(double(AValues.size()) * AShare))];
  };
  std::printf("tcp: %d clients asking GET_MACRO_LIST_1 in turn (%zu entries a reply), %.0f s\n", TcpClients, entriesSeen,
              ASeconds);
  std::printf("  one client alone: replies %zu, latency p50 %.3f ms, p99 %.3f ms\n", aloneLatencies.size(),
              at(aloneLatencies, 0.5), at(aloneLatencies, 0.99));
  std::printf("  all %d clients: replies %zu (%.0f/s), latency p50 %.3f ms, p99 %.3f ms, max %.3f ms (goal p99 <= 2 ms);"
              " main thread CPU %.1f %% of one core\n",
              TcpClients, latencies.size(), double(latencies.size()) / ASeconds, at(latencies, 0.5), at(latencies, 0.99),
              latencies.empty() ? 0.0 : latencies.back(), 100.0 * mainShare);
  std::printf("  all %d clients each asking every %lld ms: replies %zu, latency p50 %.3f ms, p99 %.3f ms, max %.3f ms"
              " (goal p99 <= 2 ms)\n",
              TcpClients, static_cast<long long>(PacedInterval.count()), pacedLatencies.size(), at(pacedLatencies, 0.5),
              at(pacedLatencies, 0.99), pacedLatencies.empty() ? 0.0 : pacedLatencies.back());
  std::printf("  MACROS_UPDATED at all %d clients after a trigger edit (%d edits): median %.3f ms, max %.3f ms;"
              " the edit's call itself (profile saved) median %.3f ms\n",
              TcpClients, UpdateRounds, at(updates, 0.5), updates.empty() ? 0.0 : updates.back(), at(editCalls, 0.5));
  return 0;
}

// ---- idle -----------------------------------------------------------------

struct TWakeups {
  double Process = 0, Main = 0;
};

TWakeups IdleWakeups(TQtMainThread& AMainThread, bool AServers, double ASeconds) {
  TServerRig rig(AMainThread, {AServers, AServers, false, {}});
  if (AServers && !(rig.Status().UdpOnline && rig.Status().TcpOnline)) std::fprintf(stderr, "idle: a server is offline\n");
  RunLoopFor(std::chrono::milliseconds(1000));  // start-up's after-effects
  rusage processBefore{}, mainBefore{};
  getrusage(RUSAGE_SELF, &processBefore);
  getrusage(RUSAGE_THREAD, &mainBefore);
  QElapsedTimer wall;
  wall.start();
  RunLoopFor(std::chrono::milliseconds(std::lround(ASeconds * 1000.0)));
  rusage processAfter{}, mainAfter{};
  getrusage(RUSAGE_SELF, &processAfter);
  getrusage(RUSAGE_THREAD, &mainAfter);
  const double seconds = double(wall.elapsed()) / 1000.0;
  return {double(processAfter.ru_nvcsw - processBefore.ru_nvcsw) / seconds,
          double(mainAfter.ru_nvcsw - mainBefore.ru_nvcsw) / seconds};
}

int BenchIdle(TQtMainThread& AMainThread, double ASeconds) {
  const TWakeups on = IdleWakeups(AMainThread, true, ASeconds);
  const TWakeups off = IdleWakeups(AMainThread, false, ASeconds);
  std::printf("idle: no traffic, %.0f s each; voluntary context switches per second\n", ASeconds);
  std::printf("  both servers listening: process %.1f/s, main thread %.1f/s\n", on.Process, on.Main);
  std::printf("  servers off:            process %.1f/s, main thread %.1f/s\n", off.Process, off.Main);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QString only;
  double seconds = 0.0, rate = 10000.0, stepSeconds = 3.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = QString::fromLatin1(argv[++i]);
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
      rate = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--step-seconds") == 0 && i + 1 < argc) {
      stepSeconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_trigger_servers [--only udp|window|tcp|idle] [--seconds N] [--rate R] "
                           "[--step-seconds N]\n");
      return 2;
    }
  }
  if (seconds < 0.0 || rate <= 0.0 || stepSeconds <= 0.0 ||
      !(only.isEmpty() || QStringList{"udp", "window", "tcp", "idle"}.contains(only))) {
    std::fprintf(stderr, "bench_trigger_servers: bad option value\n");
    return 2;
  }
  bench::PrepareWindowRun();
  QApplication app(argc, argv);
  TQtMainThread mainThread(&app);
  const auto wanted = [&](const char* APart) { return only.isEmpty() || only == QLatin1String(APart); };
  int status = 0;
  if (wanted("udp")) status |= BenchUdp(mainThread, rate, seconds > 0.0 ? seconds : 10.0);
  if (wanted("tcp")) status |= BenchTcp(mainThread, seconds > 0.0 ? seconds : 5.0);
  if (wanted("idle")) status |= BenchIdle(mainThread, seconds > 0.0 ? seconds : 5.0);
  if (wanted("window")) status |= BenchWindow(mainThread, stepSeconds);
  std::fflush(stdout);
  return status;
}
