#!/bin/busybox sh
# PID 1 of the test virtual machine: load the HID modules, start the uhid face
# of the simulated device, run the HID stack check against it, power off.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp

. /etc/vm-test.conf

for module in $(cat /etc/modules); do
  insmod "/modules/$module.ko" || echo "insmod $module failed"
done

log=/tmp/set-reports.log
# Another maker's device beside ours, whose node discovery must never open.
unrelated="--unrelated=UNRELATED1 --open-log=/tmp/opened-nodes.log"
if [ -n "$fault" ]; then
  "/bin/$uhid_sim" --simulate="$simulate" --log="$log" $unrelated --fault="$fault" &
else
  "/bin/$uhid_sim" --simulate="$simulate" --log="$log" $unrelated &
fi
sim_pid=$!

"/bin/$check" --simulate="$simulate" --log="$log" --sim-pid="$sim_pid" $unrelated
echo "check exited with $?"

if [ -n "$recorder" ]; then
  "/bin/$recorder" --ticks=500 /tmp/golden.trace
  echo "recorder exited with $?"
  cat /tmp/golden.trace >/dev/ttyS1
fi

kill "$sim_pid" 2>/dev/null
poweroff -f
