#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# SIGTERM, SIGINT and SIGHUP close the window as its close box does: the
# program, streaming from a simulated device on the offscreen platform, exits
# 0 and its HID trace ends with the closing requests of a window left alone
# from start to close (the golden trace's last requests after its last read:
# the three rate-0 CFG-MSG and the two handles closed). A signal while the
# load's message box waits for its OK answers it, then closes the window.
# Usage: window_signals_test.sh PROGRAM GOLDEN_TRACE
set -uo pipefail
set -m  # background jobs keep SIGINT, as started from a terminal

program=$1
golden=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The requests after the last input read, without their timestamps.
closing_requests() {
  grep -v '^#' "$1" | awk '/ readInput /{n=NR} {line[NR]=$0} END{for(i=n+1;i<=NR;i++) print line[i]}' |
    cut -d' ' -f2-
}

expected=$(closing_requests "$golden")
if [ -z "$expected" ]; then
  echo "FAIL: no closing requests in $golden"
  exit 1
fi

# Waits up to 10 s for the program to end; its exit status, or 124 (killed).
ended() {
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$1" 2>/dev/null && kill -KILL "$1"
  wait "$1"
  local status=$?
  [ "$status" -eq 137 ] && status=124
  return "$status"
}

# start SIMULATE TRACE PATTERN: the program, once PATTERN is in its trace.
start() {
  QT_QPA_PLATFORM=offscreen "$program" "--simulate=$1" --hid-trace "$2" >/dev/null 2>"$work/err" &
  pid=$!
  for _ in $(seq 200); do
    grep -q "$3" "$2" 2>/dev/null && break
    sleep 0.05
  done
}

for signal in TERM INT HUP; do
  trace="$work/$signal.trace"
  # Streaming: the settings were loaded and the ticks read the receiver's reports.
  start dual:1.09:SN0001 "$trace" ' readInput .* -> ok [1-9]'
  kill -s "$signal" "$pid"
  ended "$pid"
  status=$?
  got=$(closing_requests "$trace")
  if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
    echo "FAIL: SIG$signal: exit status $status, closing requests:"
    echo "$got"
    echo "expected:"
    echo "$expected"
    cat "$work/err"
    failures=$((failures + 1))
  fi
done

# Firmware 2.00 is refused with a message box during the load: nothing was
# subscribed, so the close only closes both handles.
trace="$work/refused.trace"
start dual:2.00:SN0001 "$trace" ' getString .* Product '
sleep 0.3
kill -s TERM "$pid"
ended "$pid"
status=$?
got=$(grep -v '^#' "$trace" | tail -n 2 | cut -d' ' -f2-)
if [ "$status" -ne 0 ] || [ "$got" != $'close 2\nclose 3' ]; then
  echo "FAIL: SIGTERM at the message box: exit status $status, trace ends with:"
  echo "$got"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
