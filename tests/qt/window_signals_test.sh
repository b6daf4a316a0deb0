#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# SIGTERM, SIGINT and SIGHUP close the window as its close box does: the
# program, streaming from a simulated device on the offscreen platform, exits
# 0 and its HID trace ends with the closing requests of a window left alone
# from start to close (the golden trace's last requests after its last read:
# the three rate-0 CFG-MSG and the two handles closed).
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

for signal in TERM INT HUP; do
  trace="$work/$signal.trace"
  QT_QPA_PLATFORM=offscreen "$program" --simulate=dual:1.09:SN0001 --hid-trace "$trace" \
    >/dev/null 2>"$work/err" &
  pid=$!
  # Streaming: the settings were loaded and the ticks read the receiver's reports.
  for _ in $(seq 200); do
    grep -q ' readInput .* -> ok [1-9]' "$trace" 2>/dev/null && break
    sleep 0.05
  done
  kill -s "$signal" "$pid"
  wait "$pid"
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

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
