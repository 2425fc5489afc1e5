#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (address and undefined-behaviour
# sanitizers) and runs each for the given number of seconds (default 60):
#   fuzz/run.sh 300
# The seeds in fuzz/corpus/<target> are read, never written; what a run adds goes to
# build-fuzz/corpus/<target>, and a crashing input to build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTICKWEAVE_FUZZ=ON -DSTICKWEAVE_TESTS=OFF -DSTICKWEAVE_BENCH=OFF
fi
cmake --build build-fuzz --target fuzz_profile_reader fuzz_legacy_import fuzz_trigger_lines
for target in profile_reader legacy_import trigger_lines; do
  mkdir -p "build-fuzz/corpus/$target"
  echo "== fuzz_$target for $seconds s"
  "build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -dict="fuzz/$target.dict" -artifact_prefix=build-fuzz/ \
    "build-fuzz/corpus/$target" "fuzz/corpus/$target"
done
