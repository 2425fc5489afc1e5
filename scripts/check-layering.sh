#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, lowest first: platform, core, drivers and input (side by side), macros, app, ui.
# Usage: scripts/check-layering.sh [SOURCE_ROOT]    (default: the checkout this script is in)
#        scripts/check-layering.sh --self-test      (shows that an upward include is caught)
set -euo pipefail

allowed_for() {
  case "$1" in
    platform) echo "platform" ;;
    core) echo "platform core" ;;
    drivers) echo "platform core drivers" ;;
    input) echo "platform core input" ;;
    macros) echo "platform core drivers macros" ;;
    app) echo "platform core drivers input macros app" ;;
    ui) echo "platform core drivers input macros app ui" ;;
  esac
}

check() {
  local root="$1" status=0 layer file line target
  for layer in platform core drivers input macros app ui; do
    [ -d "$root/$layer" ] || continue
    local allowed
    allowed=" $(allowed_for "$layer") "
    while IFS= read -r -d '' file; do
      while IFS= read -r line; do
        target="${line#*\"}"
        target="${target%%/*}"
        case "$target" in platform | core | drivers | input | macros | app | ui) ;; *) continue ;; esac
        if [[ "$allowed" != *" $target "* ]]; then
          echo "${file#"$root"/}: $layer may not include $target: $line"
          status=1
        fi
      done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$file" || true)
    done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  done
  return $status
}

if [ "${1:-}" = --self-test ]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/core" "$tree/app" "$tree/ui" "$tree/macros" "$tree/drivers"
  printf '#include "platform/Clock.h"\n' > "$tree/core/Fine.h"
  printf '#include "drivers/Links.h"\n' > "$tree/macros/Fine.h"
  check "$tree" > /dev/null || { echo "self-test: a clean tree was refused"; exit 1; }
  for bad in 'core/Bad.h:#include "app/Engine.h"' 'app/Bad.cpp:  #  include "ui/MainWindow.h"' \
             'drivers/Bad.h:#include "macros/MacroTask.h"'; do
    printf '%s\n' "${bad#*:}" > "$tree/${bad%%:*}"
    if check "$tree" > /dev/null; then echo "self-test: ${bad%%:*} was not caught"; exit 1; fi
    rm "$tree/${bad%%:*}"
  done
  echo "self-test: upward includes are caught"
  exit 0
fi

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
if check "$root"; then echo "layering: every include points downward"; else exit 1; fi
