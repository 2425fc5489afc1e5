#!/usr/bin/env bash
# Runs one command as root inside a throwaway VM that boots Debian's own kernel (software
# emulation only) on the host's files: the host's / read-only with a tmpfs overlay on top, so
# nothing the command writes reaches the host. For tests that need /dev/uinput, /dev/input,
# joydev and udev, which this machine's kernel may not have.
#
# Usage: scripts/vm/run.sh [--udev] [--timeout SECONDS] [--env NAME=VALUE]... -- COMMAND [ARG]...
#   --udev      start the host's systemd-udevd in the guest (device properties, /dev/input/by-*)
#   --timeout   kill the VM after this many seconds (default 120)
#   --env       set a variable for the command (repeatable); GTEST_*, ASAN_OPTIONS,
#               UBSAN_OPTIONS and LSAN_OPTIONS pass through from the caller
# The command runs in the current folder with PATH, HOME=/tmp/vm-home and STICKWEAVE_IN_VM=1.
# Its standard output and error arrive on standard output; the kernel console is shown only when
# the run fails. Exit status: the command's own; 77 when the VM cannot be prepared here; 124 when
# the timeout killed it; 125 when the guest ended without reporting a status.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$here/common.sh"

usage() {
  sed -n '7,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

udev=0
timeout=120
envs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --udev) udev=1 ;;
    --timeout) [ $# -ge 2 ] || usage; timeout="$2"; shift ;;
    --env) [ $# -ge 2 ] && [[ "$2" == [A-Za-z_]*=* ]] || usage; envs+=("$2"); shift ;;
    --) shift; break ;;
    *) usage ;;
  esac
  shift
done
[ $# -gt 0 ] || usage
[[ "$timeout" =~ ^[0-9]+$ ]] && [ "$timeout" -gt 0 ] || usage

kdir="$("$here/prepare.sh")" || exit $?

job="$(mktemp -d /tmp/stickweave-vm.XXXXXX)"
qemu_pid=
cleanup() {
  [ -n "$qemu_pid" ] && kill "$qemu_pid" 2> /dev/null && wait "$qemu_pid" 2> /dev/null
  rm -rf "$job"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

{
  echo "VM_UDEV=$udev"
  printf 'VM_MODULES_DIR=%q\n' "$kdir/root/lib/modules/$(cat "$kdir/version")"
} > "$job/settings"
{
  echo 'export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin'
  echo 'export HOME=/tmp/vm-home LANG=C.UTF-8 STICKWEAVE_IN_VM=1'
  echo 'mkdir -p "$HOME"'
  while IFS= read -r name; do
    printf 'export %s=%q\n' "$name" "${!name}"
  done < <(compgen -e | grep -E '^(GTEST_[A-Z_]+|ASAN_OPTIONS|UBSAN_OPTIONS|LSAN_OPTIONS)$')
  for assignment in "${envs[@]}"; do
    printf 'export %s=%q\n' "${assignment%%=*}" "${assignment#*=}"
  done
  printf 'cd %q || exit 125\n' "$PWD"
  printf 'exec'
  printf ' %q' "$@"
  printf '\n'
} > "$job/command.sh"

# qemu's standard input: a FIFO held open read-write, so it never reads end of file (with a
# closed input qemu tells the guest that the port is gone and the guest's writes block).
mkfifo "$job/stdin"
exec 3<> "$job/stdin"

append="console=ttyS0 quiet panic=-1 oops=panic cryptomgr.notests module_blacklist=pcspkr,button"
append+=" stickweave.stage2=$here/guest-stage2.sh stickweave.job=$job"
# Software emulation only: KVM guests died here with "KVM internal error" and then hung.
# No PS/2 controller (i8042=off), so the first device a test creates is event0.
timeout --kill-after=5 "$timeout" qemu-system-x86_64 \
  -nodefaults -no-user-config -display none -no-reboot \
  -accel tcg -M pc,i8042=off,vmport=off -smp 1 -m 768M \
  -kernel "$kdir/vmlinux" -initrd "$kdir/initramfs.cpio" -append "$append" \
  -serial "file:$job/console.log" -nic none \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -device virtio-serial-pci -chardev stdio,id=out -device virtserialport,chardev=out,name=out \
  <&3 &
qemu_pid=$!
wait "$qemu_pid"
qemu_status=$?
qemu_pid=

show_console() {
  echo "vm: kernel console:" >&2
  sed 's/\r$//' "$job/console.log" >&2 2> /dev/null
}

if [ "$qemu_status" -eq 124 ] || [ "$qemu_status" -eq 137 ]; then
  show_console
  echo "vm: timed out after $timeout s; the VM was killed" >&2
  exit "$VM_EXIT_TIMEOUT"
fi
status="$(grep -ao 'stickweave-vm-exit-status=[0-9]*' "$job/console.log" 2> /dev/null | tail -n 1 | cut -d= -f2)"
if [ -z "$status" ]; then
  show_console
  echo "vm: the guest stopped without reporting the command's exit status (qemu: $qemu_status)" >&2
  exit "$VM_EXIT_BROKEN"
fi
if [ "$status" -ne 0 ]; then
  show_console
  echo "vm: the command exited with status $status" >&2
fi
exit "$status"
