#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The window replays its own trace, left unchanged, the same way every time:
# it closes itself where the traced window was closed, and exits 0. A replay
# that stops early (a trace cut short) says so, and the window exits 1 when
# it is closed.
# Usage: window_replay_test.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits up to 30 s for a pattern in a file.
await() {
  for _ in $(seq 600); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Waits up to 30 s for the program to end: status is its exit status, or 124.
ended() {
  status=124
  for _ in $(seq 600); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      status=$?
      return
    fi
    sleep 0.05
  done
  kill -KILL "$1"
  wait "$1"
}

"$program" --simulate=dual:1.09:SN0001 --hid-trace "$work/window.trace" >/dev/null 2>&1 &
pid=$!
await ' readInput .* -> ok [1-9]' "$work/window.trace" || fail "the window never streamed"
sleep 1
kill -TERM "$pid"
ended "$pid"
[ "$status" = 0 ] || fail "the traced window exited $status"

for run in 1 2 3; do
  "$program" --replay "$work/window.trace" >/dev/null 2>"$work/replay.err" &
  ended $!
  [ "$status" = 0 ] || fail "replay $run: exit $status: $(cat "$work/replay.err")"
  grep -q "replay stopped" "$work/replay.err" && fail "replay $run: $(cat "$work/replay.err")"
done

head -n "$(($(grep -c . "$work/window.trace") / 2))" "$work/window.trace" >"$work/cut.trace"
"$program" --replay "$work/cut.trace" >/dev/null 2>"$work/cut.err" &
pid=$!
await "replay stopped: the trace ended" "$work/cut.err" || fail "cut replay: $(cat "$work/cut.err")"
kill -TERM "$pid"
ended "$pid"
[ "$status" = 1 ] || fail "a window whose replay stopped early exited $status"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
