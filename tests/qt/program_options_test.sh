#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The program's answers to odd command lines and files, without a display:
# usage errors and their exit status, a trace to replay that cannot be read
# and a HID trace that cannot be written.
# Usage: program_options_test.sh PROGRAM
set -uo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS TEXT ARGUMENTS...: the exit status, and TEXT on exactly one line of stderr.
expect() {
  local status=$1 text=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$program" "$@" >/dev/null 2>"$work/err"
  local got=$?
  local lines
  lines=$(grep -cF -- "$text" "$work/err")
  if [ "$got" -ne "$status" ] || [ "$lines" -ne 1 ]; then
    echo "FAIL: $* gave status $got (not $status), '$text' on $lines lines of:"
    cat "$work/err"
    failures=$((failures + 1))
  fi
}

# Usage errors end with status 2, as gpsdo-cli's do, and explain '=' as it does.
expect 2 "gpsdo-config: Unknown option 'bogus'." --bogus
expect 2 "gpsdo-config: Unknown option 'bogus'." -platform offscreen --bogus
expect 2 "gpsdo-config: Missing value after '--hid-trace'." --hid-trace
expect 2 "gpsdo-config: unexpected argument \"stray\" (see --help)" stray
expect 2 "gpsdo-config: --simulate: device 1 (\"bogus\"): unknown model" --simulate=bogus
expect 2 "gpsdo-config: --replay and --simulate exclude each other" --simulate --replay t.txt
expect 2 "gpsdo-config: --simulate takes its devices after '=': --simulate=dual:1.07 (see --help)" \
  --simulate dual:1.07
expect 2 "gpsdo-config: --ubx-server needs its [ADDRESS:]PORT after it, not the option --simulate" \
  --ubx-server --simulate
expect 1 "gpsdo-config: cannot read the trace $work/none.txt: No such file or directory" \
  --replay "$work/none.txt"

# File names are shown with their control characters escaped: the error of a
# name holding an escape sequence cannot take over the terminal.
esc=$(printf '\033')
for option in --replay --hid-trace --ubx-record --screenshot; do
  simulate=(--simulate)
  [ "$option" = --replay ] && simulate=()
  expect 1 "$work/no\\x1B[2J/f" -platform offscreen "${simulate[@]}" "$option" "$work/no${esc}[2J/f"
  if grep -qF "$esc" "$work/err"; then
    echo "FAIL: $option's error holds a raw escape:"
    cat -v "$work/err"
    failures=$((failures + 1))
  fi
done

# --help: the program's name on the usage line (not the path it was started
# by), and --simulate written as it is taken.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$program" --help)
for text in "Usage: gpsdo-config [options]" "--simulate[=DEVICES]"; do
  grep -qF -- "$text" <<<"$help" || { echo "FAIL: --help lacks '$text'"; failures=$((failures + 1)); }
done

# --help-all adds the window system's options, still without a display.
if help_all=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$program" --help-all); then
  for text in "Usage: gpsdo-config [options]" "-platform NAME"; do
    grep -qF -- "$text" <<<"$help_all" || { echo "FAIL: --help-all lacks '$text'"; failures=$((failures + 1)); }
  done
else
  echo "FAIL: --help-all failed without a display"
  failures=$((failures + 1))
fi

# A full disk: reported once, and the run ends with a failure status.
if [ -w /dev/full ]; then
  expect 1 "cannot write the HID trace /dev/full: No space left on device" \
    -platform offscreen --simulate --hid-trace /dev/full --screenshot "$work/shot.png"
fi

# A planted link is not followed, and nothing is created where it points.
ln -s "$work/elsewhere" "$work/trace.txt"
expect 1 "cannot write the HID trace $work/trace.txt: it is a symbolic link" \
  -platform offscreen --simulate --hid-trace "$work/trace.txt"
[ -e "$work/elsewhere" ] && { echo "FAIL: the trace followed the link"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
