#!/usr/bin/env bash
# Installs the Debian packages Stickweave needs that are not installed yet.
# Usage: scripts/deps.sh build|package|test
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-multimedia-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libevdev-dev libxtst-dev libx11-dev libpulse-dev libspnav-dev libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  libqt6svg6)  # Qt's SVG plugins, which draw the window icons
test_packages=(xvfb openbox flite sox x11-utils xdotool pulseaudio
  desktop-file-utils man-db systemd  # the install test validates the menu entries, manual pages and unit
  qemu-system-x86 udev xz-utils kmod libsdl2-dev  # the device tests' VM (scripts/vm/)
  mmdebstrap imagemagick)  # the package test's clean root and window check (scripts/test-package.sh)
# dpkg-buildflags, dpkg-shlibdeps; CPack finds the programs to scan with file.
package_packages=(dpkg-dev file)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  package) wanted+=("${package_packages[@]}") ;;
  test) wanted+=("${package_packages[@]}" "${test_packages[@]}") ;;
esac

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
