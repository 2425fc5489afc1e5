#!/usr/bin/env bash
# The load of a fast real stick (bench_evdev_load) inside the throwaway VM, which has the uinput
# and evdev devices this machine's kernel may lack. Build it first:
#   cmake --build build --target bench_evdev_load
# Usage: bench/evdev-load.sh [--seconds N] [--rate FRAMES_PER_SECOND]   (defaults 10 s, 8000/s)
# The VM emulates its CPU in software on one virtual core: its figures are pessimistic.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/vm/run.sh --timeout 180 -- build/bin/bench_evdev_load "$@"
