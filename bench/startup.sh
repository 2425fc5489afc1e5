#!/usr/bin/env bash
# Start-up and idle figures of the built program:
#  - headless: process start to "start-up complete" (the start-up timer's steps done)
#  - window: process start to its first paint under Xvfb + openbox, in the default skin, with the
#    first-run profiles and with the 1,000-macro profile (target: at most 300 ms each)
#  - resident memory of the window 3 s after start with the 1,000-macro profile (target: at most 80 MB)
#  - idle CPU of the running window over 10 s, and of --headless
# Usage: bench/startup.sh [runs]   (needs xvfb, openbox, xdotool; build/bin/bench_skin writes the profile)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin/stickweave
runs=${1:-5}
work=$(mktemp -d)
xvfb=""
trap 'kill $(jobs -p) $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work DBUS_SESSION_BUS_ADDRESS=disabled:
unset XDG_CONFIG_HOME XDG_DATA_HOME

ms() { echo $(( $(date +%s%N) / 1000000 )); }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
idle() {  # idle CPU of process $1 over 10 s, in % of one core
  local before after
  before=$(ticks "$1"); sleep 10; after=$(ticks "$1")
  awk -v t=$(( after - before )) -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }'
}

echo "headless start-up (ms):"
for i in $(seq "$runs"); do
  rm -f "$work/err"
  start=$(ms)
  $bin --headless >/dev/null 2>"$work/err" &
  pid=$!
  until grep -q "start-up complete" "$work/err" 2>/dev/null; do sleep 0.002; done
  echo "  $(( $(ms) - start ))"
  kill -TERM $pid; wait $pid
done
$bin --headless >/dev/null 2>&1 &
pid=$!
sleep 3
echo "idle headless CPU: $(idle $pid) % of one core"
kill -TERM $pid; wait $pid || true

source scripts/x-session.sh
start_x_session
sleep 0.3

first_paint() {  # prints the ms from start to the first paint of each run
  for i in $(seq "$runs"); do
    rm -f "$work/err"
    start=$(ms)
    STICKWEAVE_MARK_FIRST_PAINT=1 $bin >/dev/null 2>"$work/err" &
    pid=$!
    until grep -q "^first paint" "$work/err" 2>/dev/null; do sleep 0.002; done
    echo "  $(( $(ms) - start ))"
    kill -TERM $pid; wait $pid || true
  done
}

echo "window to first paint, first-run profiles (ms):"
first_paint

# Only the large profile, and it is the one shown at start.
profiles=$HOME/Documents/Stickweave/Profiles
rm -f "$profiles"/*.skwjson
build/bin/bench_skin --write-profile "$profiles/Large.skwjson"
sed -i 's/^ActiveProfileIndex=.*/ActiveProfileIndex=0/' "$HOME/.config/Stickweave/"*.conf
echo "window to first paint, 1,000-macro profile (ms):"
first_paint

$bin >/dev/null 2>&1 &
pid=$!
sleep 3
echo "resident memory, 1,000-macro profile: $(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status") MB"
echo "idle window CPU: $(idle $pid) % of one core"
kill -TERM $pid; wait $pid || true
