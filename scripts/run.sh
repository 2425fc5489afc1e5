#!/usr/bin/env bash
# Installs what is missing, builds and starts Stickweave (headless when there
# is no display). Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/build.sh stickweave
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/stickweave --headless "$@"
fi
exec build/bin/stickweave "$@"
