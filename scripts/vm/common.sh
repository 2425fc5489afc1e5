# Shared by prepare.sh and run.sh: where the cache lives and what the exit codes mean.
# shellcheck shell=bash

# Exit codes of the runner beside the command's own status. 77 is the "skipped" code
# of automake and libevdev's suite, so ctest's SKIP_RETURN_CODE can use it.
readonly VM_EXIT_SKIP=77      # the VM cannot be prepared here (no apt, no network, no qemu)
readonly VM_EXIT_TIMEOUT=124  # the command did not finish in time; qemu was killed
readonly VM_EXIT_BROKEN=125   # the guest ended without reporting the command's status

VM_CACHE="${STICKWEAVE_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stickweave-vm}"

# The packages the host needs to run the VM (libsdl2-dev only for the SDL probe).
readonly VM_HOST_PACKAGES=(qemu-system-x86 udev xz-utils kmod libsdl2-dev)

# Modules the guest loads, with whatever they depend on: input devices, the 9p root and the overlay.
readonly VM_MODULES=(uinput uhid evdev joydev hid hid-generic virtio_pci virtio_console 9p 9pnet_virtio overlay)

vm_skip() {
  echo "vm: skipped: $*" >&2
  exit "$VM_EXIT_SKIP"
}
