// Save and load of a large profile: 1,000 macros of 10 script lines and 5
// triggers each, a 3D mouse curve group and a device. Target: each under 20 ms.
#include "bench/LargeProfile.h"
#include "core/ProfileFile.h"
#include "core/SKWProfile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using bench::LargeProfile;
using bench::MacroCount;

// Each iteration overwrites the same file in the temporary directory, so a run times building the
// text and writing it; the break stops timing after the first failed save.
void BM_ProfileSave(benchmark::State& AState) {
  QTemporaryDir dir;
  auto profile = LargeProfile();
  profile->FullPath = dir.path() + QStringLiteral("/Large.skwjson");
  for (auto _ : AState) {
    if (!profile->Save().Ok()) {
      AState.SkipWithError("save failed");
      break;
    }
  }
  // Size of the file left by the last save, in kB: 2,048,000 bytes reports 2000.
  AState.counters["file_kB"] = static_cast<double>(QFileInfo(profile->FullPath).size()) / 1024.0;
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond);

void BM_ProfileLoad(benchmark::State& AState) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Large.skwjson");
  {
    // The file is written once, before timing; the block ends so this profile is gone before the
    // loads begin.
    auto profile = LargeProfile();
    profile->FullPath = path;
    if (!profile->Save().Ok()) {
      AState.SkipWithError("save failed");
      return;
    }
  }
  for (auto _ : AState) {
    TSKWProfile profile(QStringLiteral("Large"), false);
    profile.FullPath = path;
    // Checking the macro count catches a load that reports success but yields a partial profile.
    if (!profile.Load() || profile.Macros.List.Count() != MacroCount) {
      AState.SkipWithError("load failed");
      break;
    }
    // Keeps the count's read from being optimised away.
    benchmark::DoNotOptimize(profile.Macros.List.Count());
  }
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMillisecond);

// The parts without the file: building the text and reading it.
void BM_ProfileWriteText(benchmark::State& AState) {
  const auto profile = LargeProfile();
  for (auto _ : AState) benchmark::DoNotOptimize(WriteProfileJson(*profile));
}
BENCHMARK(BM_ProfileWriteText)->Unit(benchmark::kMillisecond);

void BM_ProfileReadText(benchmark::State& AState) {
  // The text is built once outside the loop, so only parsing is timed.
  const QByteArray text = WriteProfileJson(*LargeProfile());
  for (auto _ : AState) {
    TSKWProfile profile(QStringLiteral("Large"), false);
    if (!ReadProfileJson(text, profile).Ok()) {
      AState.SkipWithError("read failed");
      break;
    }
  }
}
BENCHMARK(BM_ProfileReadText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The Qt application object lives for the whole run, created before any benchmark starts.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
