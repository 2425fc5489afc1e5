#!/usr/bin/env bash
# Runs the package's postinst and postrm against stand-ins for ischroot,
# systemd-detect-virt and udevadm that record their calls: udev is asked to
# apply the rule to /dev/uinput only outside a chroot, and nothing that fails
# there may fail the install or the removal.
# Usage: tests/install/maintainer-scripts.sh PACKAGING_DEBIAN_DIR
set -euo pipefail
scripts=$(cd "$1" && pwd)
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT

# Each stand-in appends "name args" to $CALLS and exits with $<NAME>_STATUS.
for tool in ischroot systemd-detect-virt udevadm; do
  status_var=$(echo "${tool}_STATUS" | tr 'a-z-' 'A-Z_')
  cat > "$bin/$tool" <<STANDIN
#!/bin/sh
echo "$tool \$*" >> "\$CALLS"
exit \${$status_var:-0}
STANDIN
  chmod +x "$bin/$tool"
done

trigger="udevadm trigger --action=change --subsystem-match=misc --sysname-match=uinput"
failures=0
# case name | script | argument | ischroot status | systemd-detect-virt status | udevadm status | trigger expected
while IFS='|' read -r name script argument chroot virt udev expected; do
  calls="$bin/calls"
  : > "$calls"
  status=0
  CALLS="$calls" ISCHROOT_STATUS=$chroot SYSTEMD_DETECT_VIRT_STATUS=$virt UDEVADM_STATUS=$udev \
    PATH="$bin:$PATH" sh "$scripts/$script" "$argument" > /dev/null 2>&1 || status=$?
  if grep -qxF -- "$trigger" "$calls"; then triggered=yes; else triggered=no; fi
  if [ "$status" -ne 0 ] || [ "$triggered" != "$expected" ]; then
    echo "FAIL: $name: exit status $status, trigger $triggered (expected 0, $expected); calls:"
    sed 's/^/  /' "$calls"
    failures=$((failures + 1))
  fi
done <<'CASES'
configure on a running system|postinst|configure|1|1|0|yes
configure in a chroot (ischroot)|postinst|configure|0|1|0|no
configure in a chroot (systemd-detect-virt)|postinst|configure|1|0|0|no
configure where ischroot cannot tell|postinst|configure|2|1|0|yes
configure with udevadm failing|postinst|configure|1|1|1|yes
abort-upgrade leaves udev alone|postinst|abort-upgrade|1|1|0|no
remove on a running system|postrm|remove|1|1|0|yes
purge in a chroot|postrm|purge|0|1|0|no
remove with udevadm failing|postrm|remove|1|1|1|yes
upgrade leaves udev alone|postrm|upgrade|1|1|0|no
CASES

[ "$failures" -eq 0 ] || exit 1
echo "maintainer scripts: ok"
