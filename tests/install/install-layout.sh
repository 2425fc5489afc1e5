#!/usr/bin/env bash
# Installs a build into a scratch root with prefix <root>/usr, where its programs can run,
# and the way a package does (prefix /usr under DESTDIR), and checks what lands where.
# Usage: tests/install/install-layout.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

install_into() {  # install_into DESTDIR PREFIX
  if ! DESTDIR="$1" cmake --install "$build" --prefix "$2" > "$root/install.log" 2>&1; then
    cat "$root/install.log"; exit 1
  fi
  rm "$root/install.log"
}
usr="$root/usr"
install_into "" "$usr"
staged="$root/staged"
install_into "$staged" /usr

# Both the same files; only the service names its program by the prefix.
[ "$(cd "$root" && find usr | sort)" = "$(cd "$staged" && find usr | sort)" ] ||
  fail "DESTDIR installs other files: $(diff <(cd "$root" && find usr | sort) <(cd "$staged" && find usr | sort))"
unit=lib/systemd/user/stickweave.service
grep -qx "ExecStart=/usr/bin/stickweave --headless" "$staged/usr/$unit" || fail "packaged unit: $(grep ExecStart "$staged/usr/$unit")"
grep -qx "ExecStart=$usr/bin/stickweave --headless" "$usr/$unit" || fail "installed unit: $(grep ExecStart "$usr/$unit")"

# The programs, and nothing else, in bin/.
programs=$(cd "$usr/bin" && ls | tr '\n' ' ')
[ "$programs" = "pulsecaster pulsecatcher stickweave " ] || fail "bin/ holds: $programs"
for program in stickweave pulsecaster pulsecatcher; do
  [ -x "$usr/bin/$program" ] || fail "bin/$program is not executable"
done

# The data the program copies and plays, under share/stickweave.
data="$usr/share/stickweave"
for file in 3DxWare/Stickweave.xml Sound/beep.wav; do
  [ -f "$data/$file" ] || fail "share/stickweave/$file missing"
done
for folder in DistProfiles Themes; do
  [ -d "$data/$folder" ] || fail "share/stickweave/$folder/ missing"
done
ls "$data/DistProfiles/Tutorial"*.skwjson > /dev/null 2>&1 || fail "no tutorial profile in share/stickweave/DistProfiles"

# A menu entry and an icon per program, named by its application id.
for app_id in org.stickweave.Stickweave org.stickweave.Pulsecaster org.stickweave.Pulsecatcher; do
  entry="$usr/share/applications/$app_id.desktop"
  [ -f "$usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no icon $app_id.svg"
  if [ ! -f "$entry" ]; then
    fail "no menu entry $app_id.desktop"
    continue
  fi
  grep -qx "Icon=$app_id" "$entry" || fail "$app_id.desktop names another icon"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$usr/bin/$program" ] || fail "$app_id.desktop starts $program, which is not in bin/"
  if command -v desktop-file-validate > /dev/null; then
    problems=$(desktop-file-validate "$entry" 2>&1) || fail "$app_id.desktop: $problems"
    [ -z "$problems" ] || fail "$app_id.desktop: $problems"
  fi
done
command -v desktop-file-validate > /dev/null || echo "desktop-file-validate not installed: menu entries not validated"

# A manual page per program, compressed without name or time stamp, and clean for man.
for page in stickweave pulsecaster pulsecatcher; do
  file="$usr/share/man/man1/$page.1.gz"
  if [ ! -f "$file" ]; then
    fail "no manual page $page.1.gz"
    continue
  fi
  # Header: flags (byte 3) without FNAME, time stamp (bytes 4-7) zero.
  [ "$(od -An -tx1 -j3 -N5 "$file" | tr -d ' \n')" = 0000000000 ] || fail "$page.1.gz keeps a name or time stamp"
  if command -v man > /dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 > /dev/null) || fail "man $page: $warnings"
    [ -z "$warnings" ] || fail "man $page: $warnings"
  fi
done
command -v man > /dev/null || echo "man not installed: the manual pages are not checked"

# The user service: clean for systemd, and not enabled (no link to it anywhere).
if command -v systemd-analyze > /dev/null; then
  mkdir -p "$root/runtime" && chmod 700 "$root/runtime"
  problems=$(MANPATH="$usr/share/man" XDG_RUNTIME_DIR="$root/runtime" systemd-analyze --user verify "$usr/$unit" 2>&1) ||
    fail "systemd-analyze verify: $problems"
  [ -z "$problems" ] || fail "systemd-analyze verify: $problems"
else
  echo "systemd-analyze not installed: the user unit is not verified"
fi
links=$(cd "$root" && find . -type l)
[ -z "$links" ] || fail "links installed: $links"

# The udev rule once, where udev reads it.
rules=$(cd "$root" && find . -path ./staged -prune -o -name '*.rules' -print | sort | tr '\n' ' ')
[ "$rules" = "./usr/lib/udev/rules.d/70-stickweave.rules " ] || fail "udev rules installed: $rules"

# Nothing git needed only to keep a folder, and nothing outside the places above.
keeps=$(cd "$root" && find . -name '.keep')
[ -z "$keeps" ] || fail "installed: $keeps"
strays=$(cd "$root" && find . -path ./staged -prune -o -type f -print | grep -Ev '^\./usr/(bin/[^/]+|share/stickweave/.+|lib/udev/rules\.d/70-stickweave\.rules|share/applications/org\.stickweave\.[A-Za-z]+\.desktop|share/icons/hicolor/scalable/apps/org\.stickweave\.[A-Za-z]+\.svg|lib/systemd/user/stickweave\.service|share/man/man1/[a-z]+\.1\.gz|share/doc/stickweave/(copyright|changelog\.gz)|share/lintian/overrides/stickweave)$' || true)
[ -z "$strays" ] || fail "unexpected files: $strays"

# The installed program finds its data in its prefix: a first start in a home of its own
# copies the 3D mouse file, and SIGTERM ends it in order. XDG_DATA_DIRS names nothing, so
# that a copy installed on this machine cannot stand in.
home="$root/home"
mkdir -p "$home"
(
  cd "$home"
  exec env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home" XDG_DATA_DIRS="$home/none" \
    DBUS_SESSION_BUS_ADDRESS=disabled: STICKWEAVE_UINPUT_PATH="$home/no-uinput" \
    "$usr/bin/stickweave" --headless > "$home/out.txt" 2> "$home/err.txt"
) &
app=$!
for _ in $(seq 300); do
  grep -q 'start-up complete' "$home/err.txt" 2> /dev/null && break
  kill -0 "$app" 2> /dev/null || break
  sleep 0.1
done
if grep -q 'start-up complete' "$home/err.txt"; then
  kill -TERM "$app"
  status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "stickweave --headless ended with status $status after SIGTERM"
  [ -f "$home/.config/Stickweave/3DxWare/Stickweave.xml" ] || fail "the first start did not copy Stickweave.xml"
  for profile in "$data/DistProfiles/"*.skwjson; do
    name=$(basename "$profile")
    cmp -s "$profile" "$home/Documents/Stickweave/Profiles/$name" || fail "the first start did not copy $name"
  done
  grep -q '^SYSTEM> Loaded Profile: Tutorial' "$home/out.txt" || fail "the tutorial was not loaded: $(cat "$home/out.txt")"
  ls "$home/Documents/Stickweave/Logs/"Log_*.txt > /dev/null 2>&1 || fail "no log file written at shutdown"
  if grep -q '^SYSTEM> \*\*' "$home/out.txt"; then fail "problems logged: $(grep '^SYSTEM> \*\*' "$home/out.txt")"; fi
else
  kill -KILL "$app" 2> /dev/null || true
  wait "$app" 2> /dev/null || true
  fail "stickweave --headless did not start: $(cat "$home/err.txt")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "install layout: ok"
