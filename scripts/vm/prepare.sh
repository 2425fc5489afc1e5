#!/usr/bin/env bash
# Prepares the throwaway VM that device tests run in: installs qemu and the tools it needs,
# fetches Debian's own kernel and a static busybox into the cache (never installs the kernel:
# its install step rebuilds initramfs images for minutes), and builds a small initramfs.
# Everything is cached, so a second call only checks; it prints the prepared kernel's folder.
# Exit status 77 with a one-line reason when something cannot be installed or fetched here.
# Environment: STICKWEAVE_VM_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/stickweave-vm).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$here/common.sh"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif [ -t 0 ]; then sudo "$@"
  else sudo -n "$@"
  fi
}

install_missing_packages() {
  local missing=() package
  for package in "${VM_HOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  command -v apt-get > /dev/null || vm_skip "missing ${missing[*]} and no apt-get to install them"
  echo "vm: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq > "$VM_CACHE/apt.log" 2>&1 &&
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >> "$VM_CACHE/apt.log" 2>&1 ||
    vm_skip "could not install ${missing[*]} (not root, no network?); see $VM_CACHE/apt.log"
}

# The versioned kernel package that linux-image-amd64 points at, e.g. linux-image-6.1.0-28-amd64.
kernel_package() {
  apt-cache depends linux-image-amd64 2> /dev/null | awk '$1 == "Depends:" { print $2; exit }'
}

# Module files in loading order: each after everything it depends on (from modules.dep).
modules_in_order() {
  local moddir="$1" line path deps name
  declare -A path_of deps_of done_
  while IFS= read -r line; do
    path="${line%%:*}"
    deps="${line#*:}"
    name="$(basename "$path" .ko)"
    name="${name//-/_}"
    path_of[$name]="$path"
    deps_of[$path]="$deps"
  done < "$moddir/modules.dep"
  visit() {
    local p="$1" d
    [ -n "${done_[$p]:-}" ] && return 0
    done_[$p]=1
    for d in ${deps_of[$p]}; do visit "$d"; done
    echo "$p"
  }
  local wanted
  for wanted in "${VM_MODULES[@]}"; do
    wanted="${wanted//-/_}"
    [ -n "${path_of[$wanted]:-}" ] || { echo "vm: module $wanted is not in $moddir/modules.dep" >&2; return 1; }
    visit "${path_of[$wanted]}"
  done
}

# The uncompressed ELF kernel inside a bzImage: booting it saves seconds of in-guest
# decompression. busybox's unxz fails on this stream; the real xz reads it.
extract_vmlinux() {
  local bzimage="$1" out="$2" offset
  for offset in $(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$bzimage" | cut -d: -f1); do
    # Process substitution, not a pipe: tail dies of SIGPIPE once xz has its stream.
    if xz -dc --single-stream < <(tail -c +$((offset + 1)) "$bzimage") > "$out" 2> /dev/null &&
      [ "$(head -c 4 "$out" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
      return 0
    fi
  done
  echo "vm: no xz-compressed ELF kernel found in $bzimage" >&2
  return 1
}

build_kernel_folder() {
  local package="$1" target="$2" work
  work="$(mktemp -d "$VM_CACHE/.work.XXXXXX")"
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  (cd "$work" && apt-get download -q "$package" busybox-static > "$work/download.log" 2>&1) || {
    cat "$work/download.log" >&2
    vm_skip "could not download $package and busybox-static (no network?)"
  }
  dpkg-deb -x "$work/${package}"_*.deb "$work/root"
  dpkg-deb -x "$work"/busybox-static_*.deb "$work/busybox"
  rm -f "$work"/*.deb
  local version
  version="$(basename "$(find "$work/root/lib/modules" -mindepth 1 -maxdepth 1 -type d | head -n 1)")"
  # kmod's depmod: busybox's lacks the index files that modprobe inside the guest reads.
  depmod -b "$work/root" "$version"
  extract_vmlinux "$work/root/boot/vmlinuz-$version" "$work/vmlinux"
  modules_in_order "$work/root/lib/modules/$version" > "$work/modules.order"
  echo "$version" > "$work/version"
  mkdir -p "$(dirname "$target")"
  rm -rf "$target"
  mv "$work" "$target"
  trap - EXIT
}

# The initramfs: busybox, the modules in loading order and guest-init.sh as /init. Named by a
# hash of what goes in, so that editing guest-init.sh rebuilds it.
build_initramfs() {
  local kdir="$1" version key image tree module
  version="$(cat "$kdir/version")"
  key="$(cat "$here/guest-init.sh" "$kdir/modules.order" | sha256sum | cut -c1-16)"
  image="$kdir/initramfs-$key.cpio"
  if [ ! -f "$image" ]; then
    tree="$(mktemp -d "$kdir/.initramfs.XXXXXX")"
    mkdir -p "$tree/bin" "$tree/modules"
    cp "$kdir/busybox/bin/busybox" "$tree/bin/busybox"
    cp "$here/guest-init.sh" "$tree/init"
    chmod 755 "$tree/init"
    : > "$tree/modules/order"
    while IFS= read -r module; do
      cp "$kdir/root/lib/modules/$version/$module" "$tree/modules/"
      basename "$module" >> "$tree/modules/order"
    done < "$kdir/modules.order"
    (cd "$tree" && find . | LC_ALL=C sort | "$kdir/busybox/bin/busybox" cpio -o -H newc > "$image.tmp" 2> /dev/null)
    rm -rf "$tree"
    mv "$image.tmp" "$image"
    find "$kdir" -maxdepth 1 -name 'initramfs-*.cpio' ! -name "initramfs-$key.cpio" -delete
  fi
  ln -sfn "$(basename "$image")" "$kdir/initramfs.cpio"
}

mkdir -p "$VM_CACHE"
install_missing_packages
for tool in qemu-system-x86_64 xz dpkg-deb apt-get; do
  command -v "$tool" > /dev/null || vm_skip "$tool not found"
done
[ -x /sbin/depmod ] || command -v depmod > /dev/null || vm_skip "kmod's depmod not found"
export PATH="$PATH:/sbin:/usr/sbin"

# One preparation at a time: parallel test runs share the cache.
exec 9> "$VM_CACHE/lock"
flock -w 600 9 || vm_skip "another preparation holds $VM_CACHE/lock"

# apt-cache takes seconds when busy: ask it again only after the package lists changed.
resolved="$VM_CACHE/kernel-package"
package=
if [ -s "$resolved" ] && [ -z "$(find /var/lib/apt/lists -maxdepth 1 -newer "$resolved" -print -quit 2> /dev/null)" ]; then
  package="$(cat "$resolved")"
fi
[ -n "$package" ] || package="$(kernel_package)"
if [ -z "$package" ]; then
  as_root apt-get update -qq > /dev/null 2>&1 || true
  package="$(kernel_package)"
fi
if [ -z "$package" ]; then
  # Offline with stale package lists: a kernel prepared earlier still serves.
  [ -L "$VM_CACHE/current" ] && [ -f "$VM_CACHE/current/ready" ] ||
    vm_skip "apt does not know linux-image-amd64 (no package lists, no network?)"
  package="$(basename "$(readlink "$VM_CACHE/current")")"
fi

kdir="$VM_CACHE/$package"
if [ ! -f "$kdir/ready" ]; then
  echo "vm: preparing $package in $VM_CACHE" >&2
  build_kernel_folder "$package" "$kdir"
  touch "$kdir/ready"
fi
build_initramfs "$kdir"
ln -sfn "$package" "$VM_CACHE/current"
echo "$package" > "$resolved"
echo "$kdir"
