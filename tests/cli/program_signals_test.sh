#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# SIGTERM, SIGINT and SIGHUP end gpsdo-cli's long-running commands with their
# normal ending: exit status 0, whole output lines, and the device closed in
# order (the HID trace ends with both handles of the open device closed).
# Usage: program_signals_test.sh PROGRAM
set -uo pipefail
set -m  # background jobs keep SIGINT, as started from a terminal

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# command | its arguments (FILE: a file in the work folder)
cases=(
  "serve|--metrics 127.0.0.1:0"
  "serve|--ubx 127.0.0.1:0"
  "watch|--interval 0.1"
  "record|FILE"
)

for entry in "${cases[@]}"; do
  command=${entry%%|*}
  arguments=${entry#*|}
  for signal in TERM INT HUP; do
    name="$command-${arguments//[^a-z]/}-$signal"
    trace="$work/$name.trace"
    out="$work/$name.out"
    recording="$work/$name.ubx"
    # shellcheck disable=SC2086 # the arguments are words
    "$program" "$command" ${arguments//FILE/$recording} --simulate=dual:1.09:SN0001 \
      --hid-trace "$trace" >"$out" 2>"$work/err" &
    pid=$!
    # Streaming: the receiver's bytes arrive (and are recorded).
    for _ in $(seq 200); do
      grep -q ' readInput .* -> ok [1-9]' "$trace" 2>/dev/null &&
        { [ "$command" != record ] || [ -s "$recording" ]; } && break
      sleep 0.05
    done
    sleep 0.2
    kill -s "$signal" "$pid"
    wait "$pid"
    status=$?
    ending=$(grep -v '^#' "$trace" | tail -n 2 | cut -d' ' -f2 | tr '\n' ' ')
    problem=""
    [ "$status" -eq 0 ] || problem="exit status $status"
    [ "$ending" = "close close " ] || problem="$problem; the trace ends with: $ending"
    [ -s "$out" ] && [ -n "$(tail -c 1 "$out")" ] && problem="$problem; output ends mid-line"
    if [ "$command" = record ] && [ ! -s "$recording" ]; then problem="$problem; nothing recorded"; fi
    if [ "$command" = watch ] && [ ! -s "$out" ]; then problem="$problem; no line printed"; fi
    if [ -n "$problem" ]; then
      echo "FAIL: $command $arguments, SIG$signal: $problem"
      cat "$work/err"
      failures=$((failures + 1))
    fi
  done
done

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
