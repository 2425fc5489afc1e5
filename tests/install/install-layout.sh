#!/usr/bin/env bash
# Installs a build into a scratch root the way a package does (prefix /usr under DESTDIR)
# and checks what lands where.
# Usage: tests/install/install-layout.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! DESTDIR="$root" cmake --install "$build" --prefix /usr > "$root.log" 2>&1; then
  cat "$root.log"; rm -f "$root.log"; exit 1
fi
rm -f "$root.log"
usr="$root/usr"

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

# The udev rule once, where udev reads it.
rules=$(cd "$root" && find . -name '*.rules' | sort | tr '\n' ' ')
[ "$rules" = "./usr/lib/udev/rules.d/70-stickweave.rules " ] || fail "udev rules installed: $rules"

# Nothing git needed only to keep a folder, and nothing outside the places above.
keeps=$(cd "$root" && find . -name '.keep')
[ -z "$keeps" ] || fail "installed: $keeps"
strays=$(cd "$root" && find . -type f | grep -Ev '^\./usr/(bin/[^/]+|share/stickweave/.+|lib/udev/rules\.d/70-stickweave\.rules)$' || true)
[ -z "$strays" ] || fail "unexpected files: $strays"

[ "$failures" -eq 0 ] || exit 1
echo "install layout: ok"
