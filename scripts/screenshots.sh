#!/usr/bin/env bash
# Makes the README's screenshots in docs/screenshots/: the main window on the tutorial profile,
# the theme bar, and the About box. Runs the built program under its own Xvfb + openbox with a
# private HOME, so nothing of the user's settings or profiles is shown or touched.
# Needs xvfb, openbox, xdotool and imagemagick (import).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/bin/stickweave
out=$PWD/docs/screenshots
[ -x "$bin" ] || { echo "screenshots: build first (scripts/build.sh)" >&2; exit 1; }
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
xvfb=""
trap 'kill $(jobs -p) $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work DBUS_SESSION_BUS_ADDRESS=disabled: STICKWEAVE_UINPUT_PATH=/nonexistent
unset XDG_CONFIG_HOME XDG_DATA_HOME

source scripts/x-session.sh
start_x_session

window_of() {  # waits for a window whose title matches $1 and prints its id
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "screenshots: no window \"$1\"" >&2; exit 1; }
  echo "$id"
}
shoot() {  # shoot WINDOW FILE: the window with its frame
  local frame
  frame=$(xwininfo -children -id "$1" | awk '/Parent window id/ { print $4 }')
  [ "$frame" = "$(xwininfo -root | awk '/Window id/ { print $4 }')" ] && frame=$1
  import -window "$frame" "$out/$2"
  echo "$out/$2"
}

"$bin" >"$work/log" 2>&1 &
main=$(window_of "^Stickweave [0-9]")
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 2  # the start-up timer and the first profile
shoot "$main" main-window.png

xdotool key --window "$main" alt+v Return
sleep 1.5
shoot "$main" theme-bar.png
xdotool key --window "$main" alt+v Return  # the theme bar hides again

xdotool key --window "$main" alt+h Up Return
about=$(window_of "^About")
sleep 0.5
shoot "$about" about.png
xdotool key Escape
kill -TERM %1 2>/dev/null || true
