#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# shellcheck source-path=SCRIPTDIR
# In the virtual machine (run_system_vm.sh, plain init, as root): the Windows
# programs under wine64 on kernel HID devices. gpsdo-uhid-sim makes two
# hidraw devices before wine starts; wine's winebus finds them through its
# hidraw backend once SDL and udevd are off in its registry; the test's
# cfgmgr32 stand-in lets hidapi start (see tests/windows/cfgmgr32).
# The environment names the programs: GPSDO_UHID_SIM, GPSDO_WINDOWS_BUILD
# (its wine-run, gpsdo-cli.exe, gpsdo-config.exe, the stand-in and
# window_picture_check.exe), GPSDO_UHID_FAULT (a fault for the simulator,
# or empty) and GPSDO_WINDOWS_REPLUG (1: unplugging under the window too).
# Files for a look afterwards go to /vm-out/windows.
set -euo pipefail

build=$GPSDO_WINDOWS_BUILD
readonly devices="dual:1.09:WN0001,single:1.07:WN0002"
files=/vm-out/windows
win=/tmp/win
mkdir -p "$files" "$win"
planted_fault=${GPSDO_UHID_FAULT:-}
# shellcheck source=job_checks.sh
. "$(dirname "$0")/job_checks.sh"

fault=()
[ -z "${GPSDO_UHID_FAULT:-}" ] || fault=(--fault="$GPSDO_UHID_FAULT")
"$GPSDO_UHID_SIM" --simulate="$devices" "${fault[@]}" &
sim_pid=$!
for _ in $(seq 100); do
  [ "$(find /dev -maxdepth 1 -name 'hidraw*' | wc -l)" -ge 2 ] && break
  sleep 0.1
done
step "hidraw nodes: $(find /dev -maxdepth 1 -name 'hidraw*' | sort | tr '\n' ' ')"

# The Windows stage's prefix, changed only in the guest's overlay: winebus
# with its SDL bus off (without libSDL2 it fails, and wine then never starts
# the hidraw bus) and scanning /dev/hidraw* itself instead of asking udevd.
export WINEPREFIX=$build/wine-prefix
[ -f "$WINEPREFIX/system.reg" ] || { echo "no wine prefix in $WINEPREFIX: run the Windows stage first"; exit 1; }
awk '{ print }
  /^\[System\\\\CurrentControlSet\\\\Services\\\\winebus\]/ { found = 1; next }
  found && /^#time=/ { print "\"DisableUdevd\"=dword:00000001"; print "\"Enable SDL\"=dword:00000000"; found = 0 }' \
  "$WINEPREFIX/system.reg" >"$win/system.reg"
grep -q '"Enable SDL"=dword:00000000' "$win/system.reg" || { echo "winebus has no key in system.reg"; exit 1; }
cp "$win/system.reg" "$WINEPREFIX/system.reg"

cp "$build/src/cli/gpsdo-cli.exe" "$build/src/qt/gpsdo-config.exe" \
  "$build/tests/windows/cfgmgr32/cfgmgr32.dll" "$win/"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;cfgmgr32=n,b"
wine_run="$build/wine-run"
cli() { timeout 300 "$wine_run" "$win/gpsdo-cli.exe" "$@" </dev/null 2>&1 | tr -d '\r'; }

step "wine's services"
timeout 300 "$wine_run" cmd /c exit </dev/null >/dev/null 2>&1 || true

step "gpsdo-cli.exe set out1=12345.678, then status"
cli set --serial WN0001 pps=off out1=12345.678 | tee "$files/set.txt" || true
cli status --serial WN0001 --no-wait | tee "$files/status-after-set.txt" || true
check cli-set-out1 "status reads OUT1 back exactly" \
  grep -q '^OUT1: .*exact 12345.67800000007264316082000732421875 Hz' "$files/status-after-set.txt"

step "gpsdo-cli.exe list"
cli list | tee "$files/list.txt" || true
check list-dual "list shows the dual-output model WN0001" grep -q $'^WN0001\tdual\t' "$files/list.txt"
check list-single "list shows the single-output model WN0002" grep -q $'^WN0002\tsingle\t' "$files/list.txt"

step "gpsdo-cli.exe status --no-wait --json"
cli status --serial WN0001 --no-wait --json >"$files/status.json" || true
check status-settings "status reads the settings block" python3 -c '
import json, sys
status = json.load(open(sys.argv[1]))
settings = status["settings"]
assert status["serial"] == "WN0001" and status["model"] == "dual", status
assert settings["out1"]["exact"] and settings["out2"]["exact"], settings
assert "dynmodel" in settings and "gnss" in settings, settings
# What wine can show: no USB parent, so no release number and its own maker name.
assert status["firmware"] == "0.00", status["firmware"]
assert status["manufacturer"] == "hidraw", status["manufacturer"]
' "$files/status.json"

# Closing as the close box does: the three message rates to 0, both handles closed.
window_closed() {
  local rate='setFeature [0-9]+ \[64\] 00 08 06 01 08 00 01 (35|22|07) 00'
  grep -v readInput "$1" | tail -n 5 | cut -d' ' -f2- | cut -c1-45 | tr '\n' '|' |
    grep -qE "^($rate ?\|){3}close [0-9]+\|close [0-9]+\|\$"
}

step "gpsdo-config.exe under Xvfb"
Xvfb :7 -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 2
# Under wine on TCG the window does not always quit after its screenshot:
# it is ended once the picture is there and the receiver's stream has come
# in, or after 300 s.
DISPLAY=:7 "$wine_run" "$win/gpsdo-config.exe" --hid-trace 'Z:\tmp\win\window.trace' \
  --screenshot 'Z:\tmp\win\window.png' </dev/null >"$files/window.log" 2>&1 &
window_pid=$!
# Input reports read (the screenshot's 10 s may end the window before the
# receiver's first NAV-PVT under TCG).
streamed() { grep -qE ' readInput [0-9]+ \[[0-9]+\] -> ok [1-9][0-9]*: 00 ' "$win/window.trace" 2>/dev/null; }
size=-1
for _ in $(seq 60); do
  kill -0 "$window_pid" 2>/dev/null || break
  now=$(stat -c %s "$win/window.png" 2>/dev/null || echo -1)
  [ "$now" -gt 0 ] && [ "$now" = "$size" ] && streamed && break
  size=$now
  sleep 5
done
quit_itself=0
if kill "$window_pid" 2>/dev/null; then
  step "the window was ended after its screenshot"
elif wait "$window_pid"; then
  quit_itself=1
else
  step "the window exited with $?"
fi
kill "$xvfb_pid" 2>/dev/null || true
cp "$win/window.trace" "$win/window.png" "$files/" 2>/dev/null || true
trace=$win/window.trace
check window-opens "the window opens a device" grep -qE ' open "[^"]*" Synchronous -> [0-9]+$' "$trace"
check window-report-lengths "the window learns the report lengths" grep -q ' getReportLengths [0-9]* -> ok input 64 feature 64$' "$trace"
check window-settings "the window loads the settings" grep -qE ' getFeature [0-9]+ \[64\] -> ok 00 01 ' "$trace"
for message in 07 35; do # NAV-PVT, NAV-SAT on the receiver's port
  check "window-subscribes-$message" "the window subscribes NAV message 01 $message" \
    grep -qE " setFeature [0-9]+ \\[64\\] 00 08 06 01 08 00 01 $message 0A " "$trace"
done
check window-reads "the window reads input reports" streamed
check window-no-crash "the window did not crash" bash -c "! grep -q 'Unhandled' '$files/window.log'"
if [ "$quit_itself" -eq 1 ]; then
  check window-trace-closed "the window's trace ends with its closing sequence" window_closed "$trace"
fi
check screenshot-device "the screenshot shows the device in the serial number list" \
  timeout 300 "$wine_run" "$build/tests/windows/window_picture_check.exe" --device 'Z:\tmp\win\window.png'

# Unplugging under wine (GPSDO_WINDOWS_REPLUG=1): winebus watches /dev for
# hidraw nodes when udevd is off. The window, left running, must lose the
# device and open it again.
[ "${GPSDO_WINDOWS_REPLUG:-}" != 1 ] || {
  step "unplugging and plugging back in under the window"
  Xvfb :7 -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 2
  replug=$win/replug.trace
  DISPLAY=:7 "$wine_run" "$win/gpsdo-config.exe" --hid-trace 'Z:\tmp\win\replug.trace' \
    </dev/null >"$files/replug.log" 2>&1 &
  window_pid=$!
  opens() { grep -cE ' getFeature [0-9]+ \[64\] -> ok 00 01 ' "$replug" 2>/dev/null || true; }
  reads() { grep -qE ' readInput [0-9]+ \[[0-9]+\] -> ok [1-9][0-9]*: 00 ' "$replug" 2>/dev/null; }
  lost() { grep -qE ' readInput [0-9]+ \[[0-9]+\] -> failed' "$replug" 2>/dev/null; }
  back() { [ "$(opens)" -ge 2 ]; }
  wait_for() {
    local seconds="$1"
    shift
    for _ in $(seq "$seconds"); do "$@" && return 0; sleep 1; done
    return 1
  }
  check replug-reads "the window reads the device" wait_for 240 reads
  kill -USR1 "$sim_pid"
  check replug-lost "unplugged: the window loses the device" wait_for 60 lost
  kill -USR1 "$sim_pid"
  check replug-back "plugged back in: the window loads its settings again" wait_for 120 back
  kill "$window_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  cp "$replug" "$files/" 2>/dev/null || true
}

kill "$sim_pid" 2>/dev/null || true
step "done, $failures failed"
[ "$failures" -eq 0 ]
