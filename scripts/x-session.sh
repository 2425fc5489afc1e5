# Sourced by scripts that show the program on a display of their own.
# start_x_session: starts Xvfb (1400 x 900) and openbox, exports DISPLAY and
# sets xvfb to Xvfb's process id, for the caller's exit trap to kill.
start_x_session() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 1400x900x24 2>/dev/null)
  xvfb=$!
  read -r -u 3 display
  export DISPLAY=:$display
  openbox --sm-disable >/dev/null 2>&1 &
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do sleep 0.05; done
}
