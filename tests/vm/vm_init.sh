#!/bin/busybox sh
# SPDX-License-Identifier: BSD-3-Clause
# shellcheck shell=dash disable=SC2154
# (the variables come from /etc/vm-test.conf, which the runner writes)
# PID 1 of the test virtual machine: load the HID modules, start the uhid face
# of the simulated device, run the HID stack check against it, power off.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp

# shellcheck source=/dev/null
. /etc/vm-test.conf

while read -r module; do
  insmod "/modules/$module.ko" || echo "insmod $module failed"
done </etc/modules

log=/tmp/set-reports.log
# Another maker's device beside ours, whose node discovery must never open.
unrelated=--unrelated=UNRELATED1
opened=--open-log=/tmp/opened-nodes.log
if [ -n "$fault" ]; then
  "/bin/$uhid_sim" --simulate="$simulate" --log="$log" "$unrelated" "$opened" --fault="$fault" &
else
  "/bin/$uhid_sim" --simulate="$simulate" --log="$log" "$unrelated" "$opened" &
fi
sim_pid=$!

"/bin/$check" --simulate="$simulate" --log="$log" --sim-pid="$sim_pid" "$unrelated" "$opened"
echo "check exited with $?"

if [ -n "$recorder" ]; then
  "/bin/$recorder" --ticks=500 /tmp/golden.trace
  echo "recorder exited with $?"
  cat /tmp/golden.trace >/dev/ttyS1
fi

# gpsdo-cli through the real kernel: set OUT1, then status reads it back exactly.
if [ -n "$cli" ]; then
  "/bin/$cli" set --serial VM0001 pps=off out1=12345.678
  set_status=$?
  "/bin/$cli" status --serial VM0001 --no-wait >/tmp/cli-status.txt
  status_status=$?
  cat /tmp/cli-status.txt
  if [ "$set_status" -eq 0 ] && [ "$status_status" -eq 0 ] &&
    grep -q '^OUT1: *12345.6780000001 Hz (exact 12345.67800000007264316082000732421875 Hz' /tmp/cli-status.txt; then
    echo "CLI: PASS"
  else
    echo "CLI: FAIL (set exited with $set_status, status with $status_status)"
  fi
fi

kill "$sim_pid" 2>/dev/null
poweroff -f
