#!/bin/busybox sh
# SPDX-License-Identifier: BSD-3-Clause
# PID 1 of the initramfs: loads the modules the guest needs, mounts the
# host's root (shared read-only over 9p) under a tmpfs overlay, mounts the
# run's output folder, and switch_roots into the host's system, where
# guest_stage2.sh takes over.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

arg() { tr ' ' '\n' </proc/cmdline | sed -n "s/^$1=//p"; }

# The accelerator probe only has to show that the kernel gets this far.
if grep -qw gpsdo.probe /proc/cmdline; then
  echo "PROBE: BOOTED"
  poweroff -f
fi

# gpsdo.hid=later: the HID modules wait in /lib/modules for whatever loads
# them, as on a host with no HID device at boot.
hid_later=$(grep -ow gpsdo.hid=later /proc/cmdline)
# shellcheck disable=SC2013 # the names, on one line
for module in $(cat /etc/modules); do
  case "$module" in hid | hid-generic | uhid) [ -z "$hid_later" ] || continue ;; esac
  insmod "/modules/$module.ko" || echo "insmod $module failed"
done

fail() {
  echo "initramfs: $*"
  echo "VERDICT: FAIL"
  poweroff -f
}

ninep="trans=virtio,version=9p2000.L,msize=512000"
mkdir -p /lower /upper /newroot
mount -t 9p -o "$ninep,ro,cache=loose" hostroot /lower || fail "cannot mount the host's root"
mount -t tmpfs -o mode=755 tmpfs /upper
mkdir -p /upper/data /upper/work
mount -t overlay overlay -o lowerdir=/lower,upperdir=/upper/data,workdir=/upper/work /newroot ||
  fail "cannot mount the overlay"
mkdir -p /newroot/vm-out
mount -t 9p -o "$ninep" vmout /newroot/vm-out || fail "cannot mount the output folder"
# The guest kernel's modules, for modprobe and udevd in the guest.
mkdir -p "/newroot/lib/modules/$(uname -r)"
cp /modules/*.ko "/newroot/lib/modules/$(uname -r)/"
[ -z "$hid_later" ] || chroot /newroot /sbin/depmod -a "$(uname -r)" || echo "depmod failed"
stage2=$(arg gpsdo.stage2)
for fs in proc sys dev; do mount --move "/$fs" "/newroot/$fs"; done
exec switch_root /newroot /bin/bash "$stage2"
