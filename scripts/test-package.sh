#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root and checks it there:
# the programs start (--version, headless start and SIGTERM, the window on an
# Xvfb of this machine, a datagram from pulsecaster to pulsecatcher), lintian,
# desktop-file-validate and man --warnings find nothing, and purging leaves no file.
#
# Usage: scripts/test-package.sh [PACKAGE.deb]   (default: built by scripts/package.sh)
# Needs root (chroot, mounts) and the Debian mirror; without either it prints
# "SKIPPED: <reason>" and exits with 0. The clean root is made once with
# mmdebstrap and kept in $STICKWEAVE_PACKAGE_CACHE (default /var/cache/stickweave-test)
# with the packages apt downloads; delete that folder to start over.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

skip() {
  echo "SKIPPED: $*"
  exit 0
}

[ "$(id -u)" -eq 0 ] || skip "the package test needs root (chroot and mounts)"

# Everything below runs in private mount and process namespaces: the mounts
# vanish and every process started inside ends with this script, however it ends.
if [ -z "${STICKWEAVE_PACKAGE_TEST_NS:-}" ]; then
  command -v unshare > /dev/null || skip "unshare is missing"
  export STICKWEAVE_PACKAGE_TEST_NS=1
  exec unshare --mount --propagation private --pid --fork --kill-child --mount-proc -- "$0" "$@"
fi

for tool in mmdebstrap Xvfb xdotool import; do
  command -v "$tool" > /dev/null || skip "$tool is missing (scripts/deps.sh test installs it)"
done

cache=${STICKWEAVE_PACKAGE_CACHE:-/var/cache/stickweave-test}
tarball=$cache/bookworm-root.tar
archives=$cache/archives
mkdir -p "$archives/partial"

# Everything of one run lives in a memory file system: quick to fill, and gone
# with one unmount however the run ends.
work=$(mktemp -d /var/tmp/stickweave-package-test.XXXXXX)
mount -t tmpfs -o size=8G,mode=0755 tmpfs "$work"
root=$work/root
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  # Xvfb removes its socket and lock file in /tmp when it ends by itself.
  for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  # With everything mounted below it (proc, device nodes, the package cache, the network).
  umount -R "$work" && rmdir "$work"
}
trap cleanup EXIT

network_trouble='Could not resolve|Temporary failure resolving|Failed to fetch|Could not connect|Connection timed out|Connection failed|Network is unreachable|Unable to connect'

started=$SECONDS
if [ ! -s "$tarball" ]; then
  echo "Making a clean Debian 12 root (once) in $tarball"
  mkdir -p "$cache"
  if ! mmdebstrap --variant=apt bookworm "$cache/bookworm-root.new.tar" > "$work/mmdebstrap.log" 2>&1; then
    rm -f "$cache/bookworm-root.new.tar"
    grep -Eq "$network_trouble" "$work/mmdebstrap.log" && skip "the Debian mirror did not answer (mmdebstrap)"
    cat "$work/mmdebstrap.log" >&2
    echo "mmdebstrap failed" >&2
    exit 1
  fi
  mv "$cache/bookworm-root.new.tar" "$tarball"
  echo "Root made in $((SECONDS - started)) s"
fi

deb=${1:-}
if [ -z "$deb" ]; then deb=$(scripts/package.sh); fi
deb=$(realpath "$deb")
echo "Package: $deb ($(du -k "$deb" | cut -f1) KiB)"

mkdir "$root"
tar -C "$root" --numeric-owner -xf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A throwaway root needs no fsync after every file.
echo force-unsafe-io > "$root/etc/dpkg/dpkg.cfg.d/stickweave-test-unsafe-io"
mount -t proc proc "$root/proc"
# The root's own device nodes may sit on a file system that refuses them: use the machine's.
for node in null zero full random urandom tty; do
  [ -e "$root/dev/$node" ] || touch "$root/dev/$node"
  mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir -p "$root/dev/pts" "$root/dev/shm" "$root/tmp/.X11-unix"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount --bind "$archives" "$root/var/cache/apt/archives"
# The programs run in a network of their own with only loopback: another
# Stickweave of the same user elsewhere on this machine is not "already
# running" for them, and their ports meet nobody's. X is reached through the
# socket file, which is why the window test bind-mounts /tmp/.X11-unix.
touch "$work/netns"
unshare --net="$work/netns" true
nsenter --net="$work/netns" ip link set lo up
cp "$deb" "$root/tmp/"
deb_in_root=/tmp/$(basename "$deb")

# A command in the root with a plain environment.
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
# A program of the package as a user would start it, in a fresh private home,
# in the private network. It replaces the calling shell, so that a program
# started with & has the process id $!: call it in a subshell otherwise.
# Usage: as_user HOME-IN-ROOT COMMAND...
as_user() {
  local home=$1
  shift
  mkdir -p "$root$home/run"
  chmod 0700 "$root$home/run"
  exec nsenter --net="$work/netns" chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 \
    DBUS_SESSION_BUS_ADDRESS=disabled: ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Waits up to $2 seconds until file $1 holds the text $3.
wait_for_text() {
  local deadline=$((SECONDS + $2))
  until grep -q -- "$3" "$1" 2> /dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}
# The root's files, less the state of apt and dpkg and what no package owns.
file_list() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./run -o -path ./root \
    -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/cache/apt -o -path ./var/cache/debconf \
    -o -path ./var/log \) -prune -o -print | sort)
}

if ! in_root apt-get update -o APT::Update::Error-Mode=any > "$work/update.log" 2>&1; then
  grep -Eq "$network_trouble" "$work/update.log" && skip "the Debian mirror did not answer (apt-get update)"
  cat "$work/update.log" >&2
  fail "apt-get update"
fi

echo "--- apt-get install $deb_in_root"
before_install=$SECONDS
if ! in_root apt-get install -y -q "$deb_in_root" > "$work/install.log" 2>&1; then
  grep -Eq "$network_trouble" "$work/install.log" && skip "the Debian mirror did not answer (apt-get install)"
  cat "$work/install.log" >&2
  fail "apt-get install"
fi
echo "installed with $(grep -c '^Setting up' "$work/install.log") packages in $((SECONDS - before_install)) s"

echo "--- --version"
for program in stickweave pulsecaster pulsecatcher; do
  version=$(as_user /tmp/home-version "$program" --version) || fail "$program --version exited with $?"
  case "$program: $version" in
    "stickweave: Stickweave 5.5.0.1" | "pulse"*" 5.5.0.1") echo "$program: $version" ;;
    *) fail "$program --version printed '$version'" ;;
  esac
done

echo "--- headless start and SIGTERM"
home=/tmp/home-headless
as_user "$home" stickweave --headless > "$work/headless.out" 2> "$work/headless.err" &
pid=$!
pids+=("$pid")
wait_for_text "$work/headless.err" 30 "start-up complete" || { cat "$work/headless.err" "$work/headless.out" >&2; fail "no start-up"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ $status -eq 0 ] || { cat "$work/headless.err" >&2; fail "headless stickweave ended with status $status after SIGTERM"; }
[ -f "$root$home/.config/Stickweave/Stickweave 5.5.0.1.conf" ] || fail "no settings file"
[ -s "$root$home/.config/Stickweave/3DxWare/Stickweave.xml" ] || fail "the 3D mouse file was not copied"
ls "$root$home/Documents/Stickweave/Logs/"Log_*.txt > /dev/null 2>&1 || fail "no log file"
# Every profile the package delivers arrives in the new user's profiles folder.
shipped=$(in_root dpkg -L stickweave | grep '/DistProfiles/.*\.skwjson$' || true)
[ -n "$shipped" ] || fail "the package delivers no profile"
while read -r profile; do
  [ -f "$root$home/Documents/Stickweave/Profiles/$(basename "$profile")" ] || fail "$(basename "$profile") was not copied"
done <<< "$shipped"
grep -q '^\*\*' "$work/headless.out" && echo "(log lines with problems:)" && grep '^\*\*' "$work/headless.out"
echo "ok: status 0; settings, Stickweave.xml, $(wc -l <<< "$shipped") profile(s), log file"

echo "--- the window on Xvfb"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for_text "$work/display" 10 '[0-9]' || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
home=/tmp/home-window
as_user "$home" stickweave > "$work/window.out" 2> "$work/window.err" &
pid=$!
pids+=("$pid")
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Stickweave 5\.5\.0\.1$' | head -1) ||
  { cat "$work/window.err" >&2; fail "no window"; }
wait_for_text "$work/window.err" 30 "start-up complete" || { cat "$work/window.err" >&2; fail "no start-up"; }
sleep 1  # the first paint after the start-up timer's steps
# The default skin is dark: Qt's own light palette in its place means the skin was not found.
mkdir -p "$source/build-package"
screenshot=$source/build-package/test-package-window.png
import -window "$window" "$screenshot"
brightness=$(import -window "$window" -colorspace Gray -format '%[fx:mean]' info:)
echo "window $window: $(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p'), mean brightness $brightness ($screenshot)"
awk -v b="$brightness" 'BEGIN { exit !(b < 0.35) }' || fail "the window is not in the dark default skin (brightness $brightness)"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ $status -eq 0 ] || { cat "$work/window.err" >&2; fail "stickweave ended with status $status after SIGTERM"; }
theme=$(sed -n 's/^Theme="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$root$home/.config/Stickweave/Stickweave 5.5.0.1.conf")
[ -z "$theme" ] || [ "$theme" = "Material Dark" ] || fail "the first start chose the skin '$theme'"
echo "ok: shown, closed with status 0${theme:+, skin $theme}"
unset DISPLAY

echo "--- pulsecaster to pulsecatcher"
home=/tmp/home-tools
as_user "$home" pulsecatcher --listen 127.0.0.1:50999 --count 1 > "$work/catcher.out" 2> "$work/catcher.err" &
pid=$!
pids+=("$pid")
wait_for_text "$work/catcher.err" 10 "Listening on" || { cat "$work/catcher.err" >&2; fail "pulsecatcher did not listen"; }
(as_user "$home" pulsecaster --send 127.0.0.1:50999 FF018C28) || fail "pulsecaster exited with $?"
status=0
timeout 10 tail --pid="$pid" -f /dev/null || status=$?
wait "$pid" || status=$?
[ $status -eq 0 ] && [ "$(cat "$work/catcher.out")" = FF018C28 ] || fail "pulsecatcher got '$(cat "$work/catcher.out")' (status $status)"
echo "ok: FF018C28"

echo "--- apt-get purge leaves no file"
# Reinstalled over the dependencies already present, so the lists differ only by this package.
in_root dpkg --purge stickweave > /dev/null
file_list > "$work/before"
in_root apt-get install -y -q "$deb_in_root" > "$work/reinstall.log" 2>&1 || { cat "$work/reinstall.log" >&2; fail "reinstall"; }
in_root apt-get purge -y -q stickweave > "$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "apt-get purge"; }
file_list > "$work/after"
diff "$work/before" "$work/after" || fail "these files stayed after the purge"
echo "ok"

echo "--- lintian, desktop-file-validate, man --warnings (in the root)"
in_root apt-get install -y -q --no-install-recommends lintian desktop-file-utils man-db > "$work/tools.log" 2>&1 ||
  { cat "$work/tools.log" >&2; fail "installing the checkers"; }
in_root mkdir /tmp/unpacked
in_root dpkg-deb -x "$deb_in_root" /tmp/unpacked
# Every tag fails the test but those overridden, with a reason, in the package;
# those are shown ("O:") and pass.
in_root lintian --fail-on none --display-info --show-overrides "$deb_in_root" > "$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian did not run"; }
grep -v '^running with root privileges' "$work/lintian.log" || true
! grep -q '^[EWI]: ' "$work/lintian.log" || fail "lintian"
echo "lintian: clean"
desktop_files=$(cd "$root/tmp/unpacked" && ls usr/share/applications/*.desktop 2> /dev/null || true)
[ -n "$desktop_files" ] || fail "the package delivers no desktop file"
for file in $desktop_files; do
  in_root desktop-file-validate "/tmp/unpacked/$file" || fail "desktop-file-validate $file"
done
echo "desktop-file-validate: $(wc -w <<< "$desktop_files") file(s) clean"
pages=$(cd "$root/tmp/unpacked" && ls usr/share/man/man*/*.gz 2> /dev/null || true)
for program in stickweave pulsecaster pulsecatcher; do
  grep -q "/$program\.1\.gz$" <<< "$pages" || fail "no manual page for $program"
done
for page in $pages; do
  warnings=$(in_root env MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "/tmp/unpacked/$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
done
echo "man --warnings: $(wc -w <<< "$pages") page(s) clean"

echo "Package test passed in $((SECONDS - started)) s"
