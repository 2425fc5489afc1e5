#!/usr/bin/env bash
# Builds the Debian package: a Release build in build-package/ with Debian's
# hardening flags, no tests and no benchmarks, stripped by CPack. Prints the
# path of the .deb on standard output (everything else goes to standard error).
# Usage: scripts/package.sh [OUTPUT-FOLDER]   (default: build-package/package)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package >&2

# Folders the install rules make take their modes from the umask: 0755, as Debian wants.
umask 022
build=build-package
output=$(realpath -m "${1:-$build/package}")

# Every hardening feature Debian knows (stack protector, fortify, relro, bindnow, ...).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)

# CMake takes no CPPFLAGS: the preprocessor flags (_FORTIFY_SOURCE) go with the compiler's.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSTICKWEAVE_TESTS=OFF -DSTICKWEAVE_BENCH=OFF -DSTICKWEAVE_FUZZ=OFF -DSTICKWEAVE_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >&2
cmake --build "$build" >&2

rm -f "$output"/stickweave_*.deb
(cd "$build" && cpack -G DEB -B "$output") >&2
deb=$(ls "$output"/stickweave_*.deb)
echo "$deb"
