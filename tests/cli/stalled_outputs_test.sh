#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# No output the programs write while running can hold them up: a HID trace
# onto a FIFO whose reader stalls, a recording piped into a program that never
# reads, a full disk. The scrapes, the signals and the device work go on; the
# output alone stops, with one line on stderr.
# Usage: stalled_outputs_test.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
sim=--simulate=dual:1.09:SN0001
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The first line of a metrics page, over a real socket, within 5 s.
scrape() {
  local port=$1 line
  exec 5<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET /metrics HTTP/1.0\r\nHost: x\r\n\r\n' >&5
  IFS= read -r -t 5 line <&5
  exec 5<&-
  printf '%s' "$line"
}

# Waits up to 10 s for a pattern in a file.
await() {
  for _ in $(seq 200); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Waits up to 5 s for a process to end: status is its exit status, or "running".
ended() {
  local pid=$1
  status=running
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return
    fi
    sleep 0.05
  done
}

# A FIFO whose reader holds it open and never reads, filled before the start.
mkfifo "$work/fifo"
exec 7<>"$work/fifo"
timeout 1 cat /dev/zero >&7  # full, whatever its size
"$program" serve --metrics 127.0.0.1:0 "$sim" --hid-trace "$work/fifo" >"$work/serve.out" \
  2>"$work/serve.err" &
pids+=($!)
await "metrics on" "$work/serve.out" || fail "stalled trace: serve did not start"
port=$(sed -n 's|.*127.0.0.1:\([0-9]*\)/metrics|\1|p' "$work/serve.out")
sleep 1  # the device found and traced: lines wait for the reader
for run in 1 2 3; do
  status_line=$(scrape "$port")
  case $status_line in "HTTP/1.0 200"* | "HTTP/1.1 200"*) ;;
  *) fail "stalled trace: scrape $run answered '$status_line'" ;;
  esac
done
kill -TERM "${pids[0]}"
ended "${pids[0]}"
[ "$status" = 1 ] || fail "stalled trace: SIGTERM gave '$status', expected exit 1"
grep -q "cannot write the HID trace .*fifo: its reader did not take the last [0-9]* bytes; tracing stopped" \
  "$work/serve.err" || fail "stalled trace: stderr: $(cat "$work/serve.err")"
[ "$(grep -c . "$work/serve.err")" = 1 ] || fail "stalled trace: not one line: $(cat "$work/serve.err")"
exec 7<&-

# A recording into a pipe whose reader sleeps (the pipe full from the start):
# the recording waits, the command ends at once on SIGTERM.
# shellcheck disable=SC2216 # a reader that never reads
{
  timeout 1 cat /dev/zero
  echo "$BASHPID" >"$work/record.pid"
  exec "$program" record - "$sim" 2>"$work/record.err"
} | sleep 60 &
sleeper=$!
pids+=("$sleeper")
sleep 2.5
recorder=$(cat "$work/record.pid")
kill -TERM "$recorder"
for _ in $(seq 100); do
  kill -0 "$recorder" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$recorder" 2>/dev/null && fail "pipe into sleep: SIGTERM did not end record"
grep -q "recording to - stopped: its reader did not take the last [0-9]* bytes" \
  "$work/record.err" || fail "pipe into sleep: stderr: $(cat "$work/record.err")"
kill "$sleeper" 2>/dev/null

# A full disk: the output stops at once with the system's reason, the command
# goes on until it is told to stop.
"$program" record /dev/full "$sim" 2>"$work/full.err" &
pids+=($!)
await "No space left on device" "$work/full.err" || fail "full disk: $(cat "$work/full.err")"
ended "${pids[-1]}"
[ "$status" = 1 ] || fail "full disk: record gave '$status', expected exit 1"
"$program" serve --metrics 127.0.0.1:0 "$sim" --hid-trace /dev/full >"$work/full.out" \
  2>"$work/full-trace.err" &
pids+=($!)
await "metrics on" "$work/full.out" || fail "full disk trace: serve did not start"
port=$(sed -n 's|.*127.0.0.1:\([0-9]*\)/metrics|\1|p' "$work/full.out")
status_line=$(scrape "$port")
case $status_line in "HTTP/1.0 200"* | "HTTP/1.1 200"*) ;;
*) fail "full disk trace: scrape answered '$status_line'" ;;
esac
kill -TERM "${pids[-1]}"
ended "${pids[-1]}"
[ "$status" = 1 ] || fail "full disk trace: SIGTERM gave '$status', expected exit 1"
[ "$(grep -c "No space left on device; tracing stopped" "$work/full-trace.err")" = 1 ] ||
  fail "full disk trace: stderr: $(cat "$work/full-trace.err")"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
