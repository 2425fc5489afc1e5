#!/usr/bin/env bash
# Installs the Debian packages Stickweave needs that are not installed yet.
# Usage: scripts/deps.sh build|test
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-multimedia-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libevdev-dev libxtst-dev libx11-dev libpulse-dev libspnav-dev libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  libqt6svg6)  # Qt's SVG plugins, which draw the window icons
test_packages=(xvfb openbox flite sox x11-utils xdotool pulseaudio
  desktop-file-utils man-db systemd  # the install test validates the menu entries, manual pages and unit
  qemu-system-x86 udev xz-utils kmod libsdl2-dev)  # the device tests' VM (scripts/vm/)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = test ]; then wanted+=("${test_packages[@]}"); fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
