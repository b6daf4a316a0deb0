#!/bin/busybox sh
# SPDX-License-Identifier: BSD-3-Clause
# shellcheck shell=dash
# PID 1 of the initramfs: loads the modules the guest needs, mounts the
# host's root (shared read-only over 9p) under a tmpfs overlay, a fresh
# tmpfs on its /tmp, each shared folder of /etc/shares at its own path under
# an overlay of its own, and the run's output folder, then switch_roots into
# the host's system, where guest_stage2.sh (from the output folder) takes over.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

# gpsdo.hid=later: the HID modules wait in /lib/modules for whatever loads
# them, as on a host with no HID device at boot.
hid_later=$(grep -ow gpsdo.hid=later /proc/cmdline)
while read -r module; do
  case "$module" in hid | hid-generic | uhid) [ -z "$hid_later" ] || continue ;; esac
  insmod "/modules/$module.ko" || echo "insmod $module failed"
done </etc/modules

fail() {
  echo "initramfs: $*"
  echo "VERDICT: FAIL"
  poweroff -f
}

# A read-only 9p share TAG at DIR, with a tmpfs upper layer of its own.
overlay_share() {
  tag="$1" dir="$2"
  mkdir -p "/shares/$tag" "/upper/$tag/data" "/upper/$tag/work" "$dir"
  mount -t 9p -o "$ninep,ro,cache=loose" "$tag" "/shares/$tag" || fail "cannot mount the share $tag"
  mount -t overlay overlay -o "lowerdir=/shares/$tag,upperdir=/upper/$tag/data,workdir=/upper/$tag/work" "$dir" ||
    fail "cannot mount the overlay on $dir"
}

ninep="trans=virtio,version=9p2000.L,msize=512000"
mkdir -p /upper /newroot
mount -t tmpfs -o mode=755 tmpfs /upper
mkdir -p /shares/hostroot /upper/hostroot/data /upper/hostroot/work
mount -t 9p -o "$ninep,ro,cache=loose" hostroot /shares/hostroot || fail "cannot mount the host's root"
mount -t overlay overlay -o lowerdir=/shares/hostroot,upperdir=/upper/hostroot/data,workdir=/upper/hostroot/work \
  /newroot || fail "cannot mount the overlay"
mount -t tmpfs -o mode=1777 tmpfs /newroot/tmp
while read -r tag dir; do
  overlay_share "$tag" "/newroot$dir"
done </etc/shares
mkdir -p /newroot/vm-out
mount -t 9p -o "$ninep" vmout /newroot/vm-out || fail "cannot mount the output folder"
# The guest kernel's modules, for modprobe and udevd in the guest.
mkdir -p "/newroot/lib/modules/$(uname -r)"
cp /modules/*.ko "/newroot/lib/modules/$(uname -r)/"
[ -z "$hid_later" ] || chroot /newroot /sbin/depmod -a "$(uname -r)" || echo "depmod failed"
for fs in proc sys dev; do mount --move "/$fs" "/newroot/$fs"; done
exec switch_root /newroot /bin/bash /vm-out/.vm/guest_stage2.sh
