#!/bin/busybox sh
# /init of the throwaway VM's initramfs (busybox, runs as PID 1).
# Loads the modules, mounts the host's / read-only over 9p with a tmpfs overlay on top and
# switch_roots into it, so every host program runs unchanged. switch_root, not chroot:
# udevadm refuses to work in a chroot. The second stage runs on the host's bash.
/bin/busybox --install -s /bin
mkdir -p /proc /sys /dev /lower /rw /newroot
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

fail() {
  echo "vm-init: $*" > /dev/console
  poweroff -f
}

while read -r module; do
  insmod "/modules/$module" || fail "insmod $module failed"
done < /modules/order

stage2=
for arg in $(cat /proc/cmdline); do
  case "$arg" in stickweave.stage2=*) stage2="${arg#*=}" ;; esac
done
[ -n "$stage2" ] || fail "no stickweave.stage2= on the kernel command line"

mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose hostroot /lower ||
  fail "cannot mount the host's / over 9p"
mount -t tmpfs -o mode=0755 tmpfs /rw
mkdir /rw/upper /rw/work
mount -t overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work overlay /newroot ||
  fail "cannot mount the overlay"
# The second stage powers off with this busybox: the host may have no poweroff of its own.
mkdir -p /newroot/.vm
cp /bin/busybox /newroot/.vm/busybox
mount -o move /proc /newroot/proc
mount -o move /sys /newroot/sys
mount -o move /dev /newroot/dev
exec switch_root /newroot /bin/bash "$stage2"
