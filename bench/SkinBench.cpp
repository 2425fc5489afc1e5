// The main window with the 1,000-macro profile shown, over the simulated
// platform with Qt timers:
//  - a change of skin or of its shift: from the change to the window
//    repainted, all pending events handled (target: at most 150 ms);
//  - idle CPU with each page of the left panel shown (target: under 1 % of one core);
//  - resident memory after start-up, and its growth over 20 switches to the
//    profile "Default" and back (targets: at most 80 MB, under 5 MB).
// With --write-profile PATH it only writes that profile to PATH (bench/startup.sh uses it).
//
//   QT_QPA_PLATFORM=offscreen bench_skin [--runs N] [--idle-seconds S]
#include "bench/AxisChain.h"
#include "bench/LargeProfile.h"
#include "platform/QtMainThread.h"
#include "ui/MainWindow.h"
#include "ui/SkinManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

void Report(const char* AName, std::vector<double> AMs) {
  std::sort(AMs.begin(), AMs.end());
  std::printf("  %-28s median %6.1f ms, max %6.1f ms over %zu\n", AName, AMs[AMs.size() / 2], AMs.back(), AMs.size());
}

std::vector<double> Time(int ARuns, TfrmMain& AWindow, const std::function<void(int)>& AChange) {
  std::vector<double> ms;
  for (int i = 0; i < ARuns; ++i) {
    QElapsedTimer timer;
    timer.start();
    AChange(i);
    QCoreApplication::processEvents();
    AWindow.repaint();
    QCoreApplication::processEvents();
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  return ms;
}

double ResidentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

void RunLoopFor(int AMs) {
  QEventLoop loop;
  QTimer::singleShot(AMs, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  double idleSeconds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
      idleSeconds = std::max(0.5, std::atof(argv[++i]));
    } else if (std::strcmp(argv[i], "--write-profile") == 0 && i + 1 < argc) {
      QCoreApplication core(argc, argv);
      auto profile = bench::LargeProfile();
      profile->FullPath = QString::fromLocal8Bit(argv[++i]);
      return profile->Save().Ok() ? 0 : 1;
    } else {
      std::fprintf(stderr, "usage: bench_skin [--runs N] [--idle-seconds S] | --write-profile PATH\n");
      return 2;
    }
  }
  bench::PrepareWindowRun();
  QApplication app(argc, argv);
  UseSkinStyle();
  TQtMainThread mainThread(&app);
  bench::TBenchPlatform platform(true, &mainThread);
  const QString root = platform.Root.path();
  QDir().mkpath(root + QStringLiteral("/bin/Themes"));
  for (const QString& name : QDir(QStringLiteral(STICKWEAVE_THEMES)).entryList({QStringLiteral("*.skin")}))
    QFile::copy(QStringLiteral(STICKWEAVE_THEMES "/") + name, root + QStringLiteral("/bin/Themes/") + name);
  QDir().mkpath(root + QStringLiteral("/Documents/Stickweave/Profiles"));
  auto profile = bench::LargeProfile();
  profile->FullPath = root + QStringLiteral("/Documents/Stickweave/Profiles/Large.skwjson");
  if (!profile->Save().Ok()) {
    std::fprintf(stderr, "bench_skin: the profile could not be written\n");
    return 1;
  }

  TEngine engine(platform.Sim.Platform, mainThread);
  TfrmMain window(engine);
  window.show();
  // The start-up timer brings everything up 200 ms after the window shows.
  RunLoopFor(1000);
  if (engine.Profiles().Current() == nullptr || engine.Profiles().Current()->Macros.List.Count() != bench::MacroCount) {
    std::fprintf(stderr, "bench_skin: the large profile is not shown\n");
    return 1;
  }
  TSkinManager& skins = *window.Skins();
  const QStringList names = skins.Names();
  std::printf("skin and shift changes, %d macros shown (%s):\n", bench::MacroCount, qPrintable(names.join(", ")));
  Report("skin change", Time(runs, window, [&](int AIndex) { skins.Apply(names[(AIndex + 1) % names.size()], {}); }));
  skins.Apply(QLatin1String(DefaultSkinName), {});
  Report("hue, saturation, brightness", Time(runs, window, [&](int AIndex) {
           skins.Apply(QLatin1String(DefaultSkinName), {(AIndex * 37) % 360, (AIndex % 5) * 10 - 20, (AIndex % 3) * 10 - 10});
         }));
  skins.Apply(QLatin1String(DefaultSkinName), {});

  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcMain"));
  std::printf("idle, %.0f s on each page:\n", idleSeconds);
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    RunLoopFor(300);
    const double cpu = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    RunLoopFor(int(idleSeconds * 1000));
    std::printf("  %-10s CPU %5.2f %% of one core\n", qPrintable(pages->tabText(page)),
                100.0 * (bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) / idleSeconds);
  }

  // Memory: the large profile shown, then 20 switches to "Default" and back.
  TProfileOperations& profiles = engine.Profiles();
  if (!profiles.Store().Exists(QStringLiteral("Default"))) profiles.Create(QStringLiteral("Default"));
  const QStringList names2 = profiles.Store().List;
  const int large = int(names2.indexOf(QStringLiteral("Large"))), other = int(names2.indexOf(QStringLiteral("Default")));
  if (large < 0 || other < 0) {
    std::fprintf(stderr, "bench_skin: the profiles Large and Default are not both there\n");
    return 1;
  }
  const auto select = [&](int AIndex) {
    profiles.Select(AIndex);
    engine.ProfileLoaded();
    RunLoopFor(50);
  };
  select(large);
  const double before = ResidentMegabytes();
  for (int i = 0; i < 20; ++i) {
    select(other);
    select(large);
  }
  const double after = ResidentMegabytes();
  std::printf("resident memory with the profile shown: %.1f MB; after 20 switches to Default and back: %.1f MB (%+.1f MB)\n",
              before, after, after - before);
  return 0;
}
