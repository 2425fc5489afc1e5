#!/bin/bash
# Second stage of the throwaway VM, PID 1 on the host's files after switch_root.
# Reads the job that run.sh wrote (its folder is on the kernel command line), sets up /run,
# optionally systemd-udevd, runs the command with its output on the virtio port "out", reports
# the exit status on the console as "stickweave-vm-exit-status=N" and powers off.
busybox=/.vm/busybox
console=/dev/ttyS0

finish() {
  echo "stickweave-vm-exit-status=$1" > "$console"
  exec "$busybox" poweroff -f
}

job=
for arg in $(< /proc/cmdline); do
  case "$arg" in stickweave.job=*) job="${arg#*=}" ;; esac
done
# shellcheck source=/dev/null
[ -n "$job" ] && [ -f "$job/settings" ] && source "$job/settings" || {
  echo "vm: no job settings in '$job'" > "$console"
  exec "$busybox" poweroff -f
}

mount -t tmpfs -o mode=0755,nosuid,nodev tmpfs /run
mkdir -p /dev/pts /dev/shm
mount -t devpts -o gid=5,mode=0620,ptmxmode=0666 devpts /dev/pts
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm
"$busybox" ip link set lo up
# The guest kernel's modules where modprobe and udev look for them.
mkdir -p "/lib/modules/$(uname -r)"
mount --bind "$VM_MODULES_DIR" "/lib/modules/$(uname -r)"

out=
for port in /sys/class/virtio-ports/*; do
  [ "$(cat "$port/name" 2> /dev/null)" = out ] && out="/dev/${port##*/}"
done
[ -n "$out" ] || { echo "vm: no virtio port named out" > "$console"; finish 125; }

if [ "${VM_UDEV:-0}" = 1 ]; then
  udevd=/lib/systemd/systemd-udevd
  [ -x "$udevd" ] || { echo "vm: $udevd not found (install udev)" > "$out"; finish 125; }
  "$udevd" --daemon 2> "$console"
  # Only what input tests read: replaying every device's events costs seconds under emulation.
  udevadm trigger --action=add --type=devices --subsystem-match=input --subsystem-match=misc \
    --subsystem-match=hid --subsystem-match=hidraw
  udevadm settle --timeout=30
fi

env -i /bin/bash "$job/command.sh" > "$out" 2>&1 < /dev/null
finish $?
