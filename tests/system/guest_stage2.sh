#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# The guest after switch_root: the host's own system under a tmpfs overlay.
# Runs the job named in /vm-out/job.env itself (init "plain"), or hands PID 1
# to systemd (init "systemd"), which runs it as a unit once udev has settled.
# Either way the job's exit status becomes the verdict in /vm-out/verdict,
# and the machine powers off.
#   guest_stage2.sh            as PID 1, from the initramfs
#   guest_stage2.sh --run-job  the job itself (systemd's unit runs this)
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8
self=$(readlink -f "$0")
# shellcheck disable=SC1091
. /vm-out/job.env

power_off() {
  sync
  echo o >/proc/sysrq-trigger
  sleep 60
}

run_job() {
  local status
  echo "JOB: $GPSDO_VM_JOB"
  bash "$GPSDO_VM_JOB" >/vm-out/job.log 2>&1
  status=$?
  echo "job exited with $status"
  if [ "$status" -eq 0 ]; then echo PASS >/vm-out/verdict; else echo FAIL >/vm-out/verdict; fi
  echo "VERDICT: $(cat /vm-out/verdict)"
  power_off
}

# A unit file for systemd, and the target the guest boots into: sysinit
# (udevd and its trigger, journald, tmpfiles) and the job, nothing else.
systemd_units() {
  cat >/etc/systemd/system/gpsdo-vm-job.service <<UNIT
[Unit]
Description=Test job of the virtual machine
Requires=systemd-udevd.service
After=sysinit.target systemd-udev-trigger.service systemd-udevd.service

[Service]
Type=oneshot
ExecStart=/bin/bash $self --run-job
StandardOutput=tty
TTYPath=/dev/console
TimeoutStartSec=infinity
UNIT
  cat >/etc/systemd/system/gpsdo-vm.target <<UNIT
[Unit]
Description=Test boot of the virtual machine
Requires=sysinit.target gpsdo-vm-job.service
After=sysinit.target
AllowIsolate=yes
UNIT
  # The host's fstab and its network time have no place in the guest.
  : >/etc/fstab
  local unit
  for unit in systemd-timesyncd.service systemd-pstore.service systemd-firstboot.service \
    getty@tty1.service serial-getty@ttyS0.service; do
    ln -sf /dev/null "/etc/systemd/system/$unit"
  done
}

if [ "${1:-}" = --run-job ]; then
  run_job
fi

hostname gpsdo-vm
# The host may be a container; the guest is not one.
rm -f /.dockerenv /run/.containerenv
# man-db's trigger would rebuild its whole index after each dpkg run: minutes under TCG.
rm -f /var/lib/man-db/auto-update
if [ -n "$GPSDO_VM_DEBS" ]; then
  # shellcheck disable=SC2086
  dpkg -i $GPSDO_VM_DEBS >/vm-out/guest-packages.log 2>&1 || echo "dpkg -i $GPSDO_VM_DEBS failed"
fi
case "$GPSDO_VM_INIT" in
  systemd)
    systemd_units
    exec /lib/systemd/systemd --unit=gpsdo-vm.target --log-target=console --show-status=false
    ;;
  *)
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    mount -t tmpfs -o mode=755 tmpfs /run
    mkdir -p /dev/pts /dev/shm /run/lock
    mount -t devpts devpts /dev/pts
    mount -t tmpfs -o mode=1777 tmpfs /dev/shm
    ln -sf /proc/self/fd /dev/fd
    ln -sf /proc/self/fd/0 /dev/stdin
    ln -sf /proc/self/fd/1 /dev/stdout
    ln -sf /proc/self/fd/2 /dev/stderr
    ip link set lo up 2>/dev/null
    run_job
    ;;
esac
