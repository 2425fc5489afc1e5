#!/usr/bin/env bash
# Start-up and idle figures of the built program:
#  - headless: process start to "start-up complete" (the start-up timer's steps done)
#  - window: process start to the main window mapped under Xvfb + openbox
#  - idle CPU of the running window over 10 s (the 10 ms indicator timer runs)
# Usage: bench/startup.sh [runs]   (needs xvfb, openbox, xdotool)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin/stickweave
runs=${1:-5}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work DBUS_SESSION_BUS_ADDRESS=disabled:
unset XDG_CONFIG_HOME

ms() { echo $(( $(date +%s%N) / 1000000 )); }

echo "headless start-up (ms):"
for i in $(seq "$runs"); do
  start=$(ms)
  $bin --headless >/dev/null 2>"$work/err" &
  pid=$!
  until grep -q "start-up complete" "$work/err" 2>/dev/null; do sleep 0.002; done
  echo "  $(( $(ms) - start ))"
  kill -TERM $pid; wait $pid
done

exec 3< <(Xvfb -displayfd 1 -screen 0 1400x900x24 2>/dev/null)
read -r -u 3 display
export DISPLAY=:$display
openbox --sm-disable >/dev/null 2>&1 &
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do sleep 0.05; done
sleep 0.3

echo "window shown (ms):"
for i in $(seq "$runs"); do
  start=$(ms)
  $bin >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^Stickweave [0-9]" >/dev/null 2>&1; do sleep 0.002; done
  echo "  $(( $(ms) - start ))"
  kill -TERM $pid; wait $pid || true
done

$bin >/dev/null 2>&1 &
pid=$!
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
echo "idle window CPU: $(awk -v t=$(( after - before )) -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }') % of one core"
kill -TERM $pid; wait $pid || true
