#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Records the golden HID traces again (from the simulator, and on the real
# kernel through uhid in the virtual machine) and writes the window state that
# replaying each one gives. Review the difference before committing it.
#
#   tests/golden/regenerate.sh [BUILD_DIR]      (default: build-ci, built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build-ci}" && pwd)
recorder="$build/tests/golden/golden-trace-recorder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# NAME HEADER: the trace in $work/NAME, with the header lines before it. A
# kept trace that differs only in its timestamps stays as it is.
keep() {
  local name="$1" header="$2" kept="$here/$1.trace"
  { printf '%s\n' "$header"; cat "$work/$name"; } >"$work/$name.trace"
  if [ -f "$kept" ] && cmp -s <(cut -d' ' -f2- "$kept") <(cut -d' ' -f2- "$work/$name.trace"); then
    return
  fi
  mv "$work/$name.trace" "$kept"
}

simulated() {
  local name="$1"
  shift
  "$recorder" "$@" "$work/$name"
  keep "$name" "# Recorded from the simulator (simulated time) by regenerate.sh:
# golden-trace-recorder $*"
}

simulated sim-dual --ticks=400 --simulate=dual:1.09:SN0001
simulated sim-two-devices-older-firmware --ticks=400 --simulate=single:1.07:SN0002,dual:1.05:SN0001
simulated sim-unplug-and-back --ticks=400 --unplug=150 --simulate=dual:1.09:SN0001

ctest --test-dir "$build" -R '^vm_hid_stack$' --output-on-failure
cp "$build/tests/vm/vm-uhid.trace" "$work/vm-uhid"
keep vm-uhid "# Recorded on the real kernel in the virtual machine (tests/vm, vm_hid_stack) by
# regenerate.sh: golden-trace-recorder --ticks=500 through hidapi and hidraw, on
# gpsdo-uhid-sim --simulate=dual:1.09:VM0001,single:1.07:VM0002 --unrelated=UNRELATED1
# through /dev/uhid"

GPSDO_UPDATE_GOLDEN=1 "$build/tests/golden/golden_replay_tests"
git -C "$here" status --short -- .
