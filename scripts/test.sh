#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first as
# built for use (build/), then the Debian package, then with the address and
# undefined-behaviour sanitizers (build-asan/), which catch what a passing run can hide.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# The device tests' VM: Debian's kernel, fetched once into a cache. Where that fails the
# device tests are reported as skipped, and everything else still runs.
scripts/vm/prepare.sh > /dev/null || echo "The device tests will be skipped."
scripts/build.sh
(cd build && ctest --output-on-failure --timeout 600)

# The Debian package, built apart (Release, hardened, stripped) and installed
# into a clean Debian 12 root: SKIPPED when not root or the mirror is silent.
scripts/test-package.sh

# Benchmarks are left out of this build: figures taken under a sanitizer mean nothing.
if [ ! -f build-asan/build.ninja ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTICKWEAVE_SANITIZE=ON -DSTICKWEAVE_BENCH=OFF
fi
cmake --build build-asan
# The same timeout: the slowest suite takes about 30 s under the sanitizers.
(cd build-asan && ctest --output-on-failure --timeout 600)
