#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# shellcheck source-path=SCRIPTDIR
# In the virtual machine, under systemd as PID 1 (run_system_vm.sh --init
# systemd --hid-later, as root, no HID module loaded): the built packages
# installed with dpkg, both services started, only then the clock plugged in
# through gpsdo-uhid-sim, then what a headless host relies on: the services
# reaching it at once, udevd applying the installed rule, a user in plugdev
# and one outside it, the exporter through unplugging, gpsd on
# gpsdo-ubx.service, both services stopped cleanly; then the packages'
# life: enabled, upgraded while running, removed, installed again with the
# clock attached, purged.
# Environment: GPSDO_DEBS and GPSDO_DEBS_UPGRADE (folders of the .deb files,
# release 1 and 2), GPSDO_UHID_SIM, and GPSDO_SYSTEM_FAULT (empty, or a
# fault planted in the installed files: rule-without-group,
# unit-without-hidraw, unit-without-modprobe; or in the packages by
# run_debian_system.sh: without-maintainer-scripts).
set -euo pipefail
export SYSTEMD_PAGER="" LC_ALL=C.UTF-8
readonly devices="dual:1.09:SY0001,single:1.07:SY0002"
files=/vm-out/system
mkdir -p "$files"
fault=${GPSDO_SYSTEM_FAULT:-}
planted_fault=$fault
# shellcheck source=job_checks.sh
. "$(dirname "$0")/job_checks.sh"
# Polls COMMAND for up to SECONDS.
within() {
  local until=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.5
  done
}

units=(gpsdo-exporter gpsdo-ubx)
# A daemon-reload shows in the job's own unit: its file touched, it needs
# one until then.
own_unit=$(sed -n 's|^0::.*/||p' /proc/self/cgroup)
needs_reload() { [ "$(systemctl show -p NeedDaemonReload --value "$own_unit")" = yes ]; }
# dpkg ACTION PACKAGES..., checking that it made systemd reload.
dpkg_reloading() {
  local name=$1
  shift
  touch "$(systemctl show -p FragmentPath --value "$own_unit")"
  needs_reload || { echo "touching $own_unit's file did not make it need a daemon-reload"; exit 1; }
  dpkg "$@" >>"$files/dpkg.log" 2>&1 || { cat "$files/dpkg.log"; exit 1; }
  check "$name" "dpkg $1 made systemd reload its units" not needs_reload
}
states() { for unit in "${units[@]}"; do systemctl is-enabled "$unit.service" 2>&1 || true; done | tr '\n' ' '; }
actives() { for unit in "${units[@]}"; do systemctl is-active "$unit.service" || true; done | tr '\n' ' '; }
main_pids() { for unit in "${units[@]}"; do systemctl show -p MainPID --value "$unit.service"; done | tr '\n' ' '; }
restarted() { [ "$(actives)" = "active active " ] && [ "$(main_pids)" != "$1" ]; }
not() { ! "$@"; }

# The host's container image may forbid maintainer scripts to start or
# stop services (Docker's policy-rc.d); a booted system does not.
rm -f /usr/sbin/policy-rc.d

step "installing the packages"
dpkg_reloading install-reloads -i "$GPSDO_DEBS"/gpsdo-cli_*.deb "$GPSDO_DEBS"/gpsdo-config_*.deb
check units-not-enabled "both services are installed but not enabled ($(states))" test "$(states)" = "disabled disabled "
rule=/usr/lib/udev/rules.d/70-gpsdo-config.rules
case "$fault" in
  rule-without-group)
    sed -i 's/, GROUP="plugdev"//' "$rule"
    udevadm control --reload
    ;;
  unit-without-hidraw)
    for unit in "${units[@]}"; do
      mkdir -p "/etc/systemd/system/$unit.service.d"
      printf '[Service]\nDeviceAllow=\n' >"/etc/systemd/system/$unit.service.d/fault.conf"
    done
    systemctl daemon-reload
    ;;
  unit-without-modprobe)
    sed -i '/^Wants=modprobe@hid.service$/d; s/^After=\(.*\) modprobe@hid.service$/After=\1/' \
      /usr/lib/systemd/system/gpsdo-exporter.service /usr/lib/systemd/system/gpsdo-ubx.service
    systemctl daemon-reload
    ;;
esac

# Services' HID traces, in the folders their units make.
sed -i 's|^GPSDO_EXPORTER_ARGS="\(.*\)"|GPSDO_EXPORTER_ARGS="\1 --hid-trace /var/log/gpsdo-exporter/hid-trace.txt"|' /etc/default/gpsdo-exporter
sed -i 's|^GPSDO_UBX_ARGS="\(.*\)"|GPSDO_UBX_ARGS="\1 --serial SY0001 --hid-trace /var/log/gpsdo-ubx/hid-trace.txt"|' /etc/default/gpsdo-ubx
port=$(sed -n 's/^GPSDO_EXPORTER_ARGS=".*--metrics [0-9.]*:\([0-9]*\).*/\1/p' /etc/default/gpsdo-exporter)
step "the exporter's port from /etc/default/gpsdo-exporter: $port"

step "both services started before any HID device"
hidraw_known() { grep -qw hidraw /proc/devices; }
check no-hidraw-major "no HID module is loaded: the kernel knows no hidraw major" not hidraw_known
systemctl start gpsdo-exporter gpsdo-ubx
step "hidraw in /proc/devices once they started: $(grep -w hidraw /proc/devices || echo none)"

step "plugging the clock in"
modprobe uhid
"$GPSDO_UHID_SIM" --simulate="$devices" &
sim_pid=$!
both_there() { [ "$(grep -lE 'HID_ID=0003:00001209:0000(7D50|7D51)' /sys/class/hidraw/*/device/uevent 2>/dev/null | wc -l)" -eq 2 ]; }
within 30 both_there || { echo "the devices did not appear"; exit 1; }
udevadm settle --timeout=60
nodes=()
while read -r uevent; do
  nodes+=("/dev/$(basename "$(dirname "$(dirname "$uevent")")")")
done < <(grep -lE 'HID_ID=0003:00001209:0000(7D50|7D51)' /sys/class/hidraw/*/device/uevent)
# node_modes NAME "what made them so: "
node_modes() {
  for node in "${nodes[@]}"; do
    stat -c '%n %U:%G %a' "$node"
    check "$1" "${2}$node is plugdev's, mode 0660" test "$(stat -c '%G %a' "$node")" = "plugdev 660"
  done
}
node_modes node-group "udevd applied the rule: "
scrape() { curl -s --max-time 5 "http://127.0.0.1:$port/metrics" >"$files/metrics.txt" 2>/dev/null; }
connected() { scrape && grep -qE "^gpsdo_connected\\{[^}]*serial=\"SY0001\"[^}]*\\} $1\$" "$files/metrics.txt"; }
check exporter-connected "the exporter started before the clock shows gpsdo_connected 1 within 2 s" within 2 connected 1
ubx_port=$(sed -n 's/^GPSDO_UBX_ARGS=".*--ubx [0-9.]*:\([0-9]*\).*/\1/p' /etc/default/gpsdo-ubx)
ubx_frames() {
  (exec 3<>"/dev/tcp/127.0.0.1/$ubx_port" && timeout 5 head -c 512 <&3) 2>/dev/null |
    od -An -tx1 | tr -d ' \n' >"$files/ubx-stream.hex"
  grep -q 'b562' "$files/ubx-stream.hex"
}
check ubx-frames "the UBX stream started before the clock serves UBX frames" within 10 ubx_frames

step "a user in plugdev and one outside it"
useradd -m -G plugdev clockuser
useradd -m outsider
status=0
runuser -u clockuser -- gpsdo-cli status --serial SY0001 --no-wait >"$files/status-plugdev.txt" 2>&1 || status=$?
check plugdev-user-status "gpsdo-cli status as a user in plugdev succeeds (exit $status)" test "$status" -eq 0
check plugdev-user-sees-device "... and shows the device" grep -q '^Serial number: *SY0001' "$files/status-plugdev.txt"
status=0
runuser -u outsider -- gpsdo-cli status --serial SY0001 --no-wait >"$files/status-outsider.txt" 2>&1 || status=$?
check outsider-exit-5 "gpsdo-cli status as a user outside plugdev exits 5 (exit $status)" test "$status" -eq 5

# The window as the outsider, on an X server it may use.
Xvfb :5 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -ac >/dev/null 2>&1 &
xvfb_pid=$!
sleep 2
runuser -u outsider -- env DISPLAY=:5 HOME=/home/outsider timeout 120 gpsdo-config \
  --hid-trace /home/outsider/window.trace --screenshot /home/outsider/window.png \
  >"$files/window-outsider.log" 2>&1 || true
kill "$xvfb_pid" 2>/dev/null || true
cp /home/outsider/window.trace /home/outsider/window.png "$files/" 2>/dev/null || true
check window-refused "the window as the outsider is refused the device, with the system's words" \
  grep -qE ' open "/dev/hidraw[0-9]+" Synchronous -> -1 .*[Pp]ermission denied' /home/outsider/window.trace

step "gpsdo-exporter.service"
kill -USR1 "$sim_pid"
check exporter-unplugged "unplugged: gpsdo_connected 0" within 60 connected 0
kill -USR1 "$sim_pid"
check exporter-replugged "plugged back in: gpsdo_connected 1" within 60 connected 1
cp "$files/metrics.txt" "$files/metrics-replugged.txt"

step "gpsdo-ubx.service and gpsd with the shipped drop-in"
mkdir -p /etc/systemd/system/gpsd.service.d
cp /usr/share/doc/gpsdo-cli/examples/gpsd.service.d/gpsdo.conf /etc/systemd/system/gpsd.service.d/
systemctl daemon-reload
# gpsd drops a tcp:// device it cannot reach as it starts, and the unit
# counts as started once it runs (Type=exec), before it listens: started
# together on a slow machine, gpsd lost that race and never read the stream.
systemctl start gpsdo-ubx
listening() { ss -ltnH 'sport = :2948' | grep -q .; }
check ubx-listening "gpsdo-ubx.service listens on port 2948" within 60 listening
systemctl start gpsd
tpv_mode3() {
  timeout 20 gpspipe -w -n 30 >"$files/gpspipe.txt" 2>&1 || true
  grep -q '"class":"TPV".*"mode":3' "$files/gpspipe.txt"
}
check gpsd-tpv "gpspipe -w shows TPV mode 3" within 120 tpv_mode3

# serve ends a session by closing both its handles (the one it reads and its
# overlapped twin) after its last read, and ends the trace with them.
closes() {
  local handle after
  handle=$(grep ' readInput ' "$1" | tail -n 1 | cut -d' ' -f3)
  after=$(awk '/ readInput /{ n = NR } { line[NR] = $0 } END { for (i = n + 1; i <= NR; ++i) print line[i] }' "$1" |
    grep -v '^#' | cut -d' ' -f2- | tr '\n' '|')
  echo "  after the last read (handle $handle): $after"
  [ -n "$handle" ] && [[ "|$after" == *"|close $handle|"* ]] &&
    [[ "|$after" == *"|close $((handle + 1))|"* ]] && [[ "$after" =~ close\ [0-9]+\|$ ]]
}

step "stopping both services"
systemctl stop gpsdo-exporter gpsdo-ubx
for unit in gpsdo-exporter gpsdo-ubx; do
  shown=$(systemctl show -p Result -p ExecMainStatus "$unit" | sort | tr '\n' ' ')
  check "$unit-stopped" "$unit stopped cleanly ($shown)" test "$shown" = "ExecMainStatus=0 Result=success "
  trace=/var/log/$unit/hid-trace.txt
  cp "$trace" "$files/$unit-hid-trace.txt" 2>/dev/null || true
  check "$unit-trace-closed" "$unit's HID trace ends with the closing sequence" closes "$trace"
done

# The services' package alone from here on: the window has no part in it.
dpkg -r gpsdo-config >>"$files/dpkg.log" 2>&1 || { cat "$files/dpkg.log"; exit 1; }

step "enabled, then upgraded to release 2 while running"
systemctl enable gpsdo-exporter gpsdo-ubx 2>>"$files/dpkg.log"
systemctl start gpsdo-exporter gpsdo-ubx
before=$(main_pids)
dpkg_reloading upgrade-reloads -i "$GPSDO_DEBS_UPGRADE"/gpsdo-cli_*.deb
check upgrade-restarts "the upgrade restarted both running services (main PIDs $before-> $(main_pids), $(actives))" \
  restarted "$before"
check upgrade-keeps-enabled "both are still enabled ($(states))" test "$(states)" = "enabled enabled "

step "removed"
dpkg_reloading remove-reloads -r gpsdo-cli
check remove-stops "the removal stopped both services ($(actives))" test "$(actives)" = "inactive inactive "
# The nodes as before any rule of the package, for the install to mend.
for node in "${nodes[@]}"; do chgrp root "$node" && chmod 0600 "$node"; done

step "installed again with the clock attached"
dpkg_reloading reinstall-reloads -i "$GPSDO_DEBS_UPGRADE"/gpsdo-cli_*.deb
udevadm settle --timeout=60
node_modes reinstall-node-group "the install applied the rule without a replug: "

step "purged, enabled as they were"
dpkg --purge gpsdo-cli >>"$files/dpkg.log" 2>&1 || { cat "$files/dpkg.log"; exit 1; }
left=$(find /etc/systemd /var/lib/systemd/deb-systemd-helper-enabled \( -name 'gpsdo-exporter*' -o \
  -name 'gpsdo-ubx*' \) 2>/dev/null | tr '\n' ' ')
check purge-clean "the purge left nothing of the units in /etc/systemd or deb-systemd-helper's state ($left)" test -z "$left"
dangling=$(find -L /etc/systemd -type l | tr '\n' ' ')
check purge-no-dangling "no dangling link in /etc/systemd ($dangling)" test -z "$dangling"

journalctl -b --no-pager >"$files/journal.txt" 2>&1 || true
kill "$sim_pid" 2>/dev/null || true
step "done, $failures failed"
[ "$failures" -eq 0 ]
