#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# The guest after switch_root: the host's own system under a tmpfs overlay.
# Runs the job named in /vm-out/job.env itself (init "plain"), or hands PID 1
# to systemd (init "systemd"), which runs it as a unit once udev has settled.
# Either way the verdict goes to /vm-out/verdict ("PASS", or "FAIL" and the
# reason on a second line) and the machine powers off: at once when the job
# script is missing or its unit ends without a verdict.
#   guest_stage2.sh             as PID 1, from the initramfs
#   guest_stage2.sh --run-job   the job itself (systemd's unit runs this)
#   guest_stage2.sh --job-ended after the job's unit, whatever became of it
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8
self=$(readlink -f "$0")
# shellcheck disable=SC1091
. /vm-out/job.env
export GPSDO_VM_FAILED_CHECKS=/vm-out/failed-checks

power_off() {
  sync
  echo o >/proc/sysrq-trigger
  sleep 60
}

# The verdict, once: PASS, or FAIL and why.
give_verdict() {
  [ -f /vm-out/verdict ] || printf '%s\n' "$@" >/vm-out/verdict
  echo "VERDICT: $(tr '\n' ' ' </vm-out/verdict)"
  power_off
}

run_job() {
  local status
  echo "JOB: $GPSDO_VM_JOB"
  [ -f "$GPSDO_VM_JOB" ] ||
    give_verdict FAIL "the job script $GPSDO_VM_JOB is not in the guest (is its folder shared?)"
  bash "$GPSDO_VM_JOB" >/vm-out/job.log 2>&1
  status=$?
  echo "job exited with $status"
  if [ "$status" -eq 0 ]; then give_verdict PASS; else give_verdict FAIL "the job exited with $status"; fi
}

job_ended() {
  give_verdict FAIL "the job's unit ended without a verdict: $(systemctl show -p Result -p ExecMainStatus \
    gpsdo-vm-job.service | tr '\n' ' ')"
}

# A unit file for systemd, and the target the guest boots into: sysinit
# (udevd and its trigger, journald, tmpfiles) and the job, nothing else, and
# after the job, whatever became of it, the unit that gives a verdict where
# the job gave none.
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
  cat >/etc/systemd/system/gpsdo-vm-verdict.service <<UNIT
[Unit]
Description=Verdict of the virtual machine where its job gave none
After=gpsdo-vm-job.service

[Service]
Type=oneshot
ExecStart=/bin/bash $self --job-ended
StandardOutput=tty
TTYPath=/dev/console
UNIT
  cat >/etc/systemd/system/gpsdo-vm.target <<UNIT
[Unit]
Description=Test boot of the virtual machine
Requires=sysinit.target gpsdo-vm-job.service
Wants=gpsdo-vm-verdict.service
After=sysinit.target
AllowIsolate=yes
UNIT
  # The host's fstab and its network time have no place in the guest, nor a
  # tmpfs over the /tmp that holds the shared folders, nor a cleaning of it.
  : >/etc/fstab
  echo 'd /tmp 1777 root root -' >/etc/tmpfiles.d/tmp.conf
  local unit
  for unit in systemd-timesyncd.service systemd-pstore.service systemd-firstboot.service \
    getty@tty1.service serial-getty@ttyS0.service tmp.mount; do
    ln -sf /dev/null "/etc/systemd/system/$unit"
  done
}

case "${1:-}" in
  --run-job) run_job ;;
  --job-ended) job_ended ;;
esac

hostname gpsdo-vm
# The host may be a container; the guest is not one.
rm -f /.dockerenv /run/.containerenv
# man-db's trigger would rebuild its whole index after each dpkg run: minutes under TCG.
rm -f /var/lib/man-db/auto-update
if [ ${#GPSDO_VM_DEBS[@]} -gt 0 ]; then
  dpkg -i "${GPSDO_VM_DEBS[@]}" >/vm-out/guest-packages.log 2>&1 || echo "dpkg -i ${GPSDO_VM_DEBS[*]} failed"
fi
case "$GPSDO_VM_INIT" in
  systemd)
    systemd_units
    exec /lib/systemd/systemd --unit=gpsdo-vm.target --log-target=console --show-status=false
    ;;
  *)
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
