#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# record's progress line, from the program itself: on a terminal (a pty made
# by script) stderr gets one line rewritten in place; with stderr a file,
# nothing at all.
# Usage: record_progress_test.sh PROGRAM
set -uo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# On the pty, stdout and stderr are the terminal; the recording goes to a file.
command=$(printf '%q ' timeout -s INT 3 "$program" record "$work/tty.ubx" --simulate)
script -qec "$command" /dev/null >"$work/terminal" </dev/null
if ! grep -qaE $'\rrecording: [1-9][0-9]* frames, [1-9][0-9]* bytes, 0:00:0[23]' "$work/terminal"; then
  fail "no progress line on the terminal:"
  cat -v "$work/terminal"
fi
[ -s "$work/tty.ubx" ] || fail "nothing recorded under the terminal"

timeout -s INT 3 "$program" record "$work/log.ubx" --simulate >"$work/out" 2>"$work/err"
[ -s "$work/err" ] && { fail "stderr, a file, got:"; cat -v "$work/err"; }
[ -s "$work/log.ubx" ] || fail "nothing recorded with stderr a file"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
