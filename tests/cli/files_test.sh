#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# gpsdo-cli's files on a real file system, with real FIFOs and signals: a
# full disk, FIFOs with and without a reader, links, a recording to a pipe and
# recordings ended by SIGINT, and replays of traces taken on real time.
set -u
set -m  # background jobs keep SIGINT, as started from a terminal
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sim=--simulate=dual:1.09:A
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A full disk (EFBIG under a file size limit of 0, SIGXFSZ ignored): exit 1,
# the old file as it was, nothing left beside it.
echo old >"$work/s.json"
status=$(bash -c 'trap "" XFSZ; ulimit -f 0; "$1" settings save "$2" "$3" >/dev/null 2>&1; echo $?' \
  bash "$cli" "$work/s.json" "$sim")
[ "$status" = 1 ] || fail "full disk: exit $status, expected 1"
[ "$(cat "$work/s.json")" = old ] || fail "full disk: the old file changed"
[ "$(ls "$work")" = s.json ] || fail "full disk: left $(ls "$work")"

# A symbolic link is refused, and what it names kept.
ln -s s.json "$work/link.json"
message=$("$cli" settings save "$work/link.json" "$sim" 2>&1)
[ $? = 1 ] || fail "link: not refused"
case $message in *"symbolic link"*) ;; *) fail "link: said $message" ;; esac
[ "$(cat "$work/s.json")" = old ] || fail "link: the file it names changed"

# Reading follows links: a link, /dev/stdin, /dev/fd/N and - for the files
# that are only read, a settings file and a replayed trace.
"$cli" settings save "$work/saved.json" "$sim" || fail "settings save"
ln -s saved.json "$work/saved-link.json"
for source in "$work/saved-link.json" /dev/stdin /dev/fd/0 -; do
  "$cli" settings load "$source" "$sim" >/dev/null <"$work/saved.json" ||
    fail "settings load $source: exit $?"
done
"$cli" settings load <(cat "$work/saved.json") "$sim" >/dev/null || fail "settings load <(...)"
"$cli" status --no-wait "$sim" --hid-trace "$work/status.txt" >"$work/status.out" || fail "traced status"
ln -s status.txt "$work/status-link.txt"
for source in "$work/status-link.txt" /dev/stdin -; do
  "$cli" status --no-wait --replay "$source" <"$work/status.txt" >"$work/replayed.out" 2>&1 ||
    fail "replay of $source: exit $?"
  cmp -s "$work/status.out" "$work/replayed.out" || fail "replay of $source: $(cat "$work/replayed.out")"
done

# A FIFO without a reader (or writer) is an error at once, never a wait.
mkfifo "$work/fifo"
for command in "settings save $work/fifo" "settings load $work/fifo" "record $work/fifo" \
  "status --no-wait --hid-trace $work/fifo"; do
  # shellcheck disable=SC2086 # the words of the command
  timeout 20 "$cli" $command "$sim" >/dev/null 2>&1
  status=$?
  [ "$status" = 1 ] || fail "$command on a FIFO without its other end: exit $status"
done
[ -p "$work/fifo" ] || fail "the FIFO was replaced"

# A FIFO with a reader is written through, not replaced.
exec 3<>"$work/fifo"
"$cli" settings save "$work/fifo" "$sim" || fail "save to a FIFO with a reader"
saved=
while IFS= read -t 1 -r line <&3; do saved+=$line; done
exec 3<&-
case $saved in *'"format": "gpsdo-settings"'*) ;; *) fail "FIFO read: $saved" ;; esac
[ -p "$work/fifo" ] || fail "the FIFO with a reader was replaced"

# record -: the standard output, here a pipe.
first=$(timeout -s INT 10 "$cli" record - "$sim" | head -c 2 | od -An -tx1 | tr -d ' \n')
[ "$first" = b562 ] || fail "record -: began with '$first'"
[ ! -e ./- ] || fail "record - wrote a file named -"

# Three recordings ended by SIGINT, appended to one file: whole frames only.
for wait in 1.2 1.5 1.9; do
  "$cli" record "$work/r.ubx" "$sim" &
  pid=$!
  sleep "$wait"
  kill -INT "$pid"
  wait "$pid" || fail "record ended by SIGINT: exit $?"
done
od -An -v -tu1 "$work/r.ubx" | awk '
  { for (i = 1; i <= NF; i++) b[n++] = $i }
  END {
    at = 0; frames = 0
    while (at < n) {
      if (b[at] != 181 || b[at + 1] != 98) { print "junk at " at; exit 1 }
      len = b[at + 4] + 256 * b[at + 5]
      if (at + 8 + len > n) { print "a cut frame at " at; exit 1 }
      ca = 0; cb = 0
      for (i = at + 2; i < at + 6 + len; i++) { ca = (ca + b[i]) % 256; cb = (cb + ca) % 256 }
      if (ca != b[at + 6 + len] || cb != b[at + 7 + len]) { print "bad checksum at " at; exit 1 }
      at += 8 + len; frames++
    }
    if (frames == 0) { print "no frames"; exit 1 }
  }' || fail "appended recordings are not whole frames"

# A trace taken on real time replays the same every time; one asked for more
# than it holds stops, and the command fails.
"$cli" watch --count 3 --interval 0.5 "$sim" --hid-trace "$work/t.txt" >"$work/traced.txt" ||
  fail "traced watch"
for run in 1 2 3 4; do
  "$cli" watch --count 3 --interval 0.5 --replay "$work/t.txt" >"$work/replayed.txt" 2>&1 ||
    fail "replay $run: exit $?"
  cmp -s "$work/traced.txt" "$work/replayed.txt" || fail "replay $run: $(cat "$work/replayed.txt")"
done
"$cli" watch --count 4 --interval 0.5 --replay "$work/t.txt" >/dev/null 2>&1
status=$?
[ "$status" = 1 ] || fail "a replay that stopped early: exit $status"

# serve replays its own trace, taken on real time and ended by SIGTERM, the
# same every time: it stops where the traced run was stopped, and exits 0. A
# trace cut short stops the replay early: exit 1, as for status.
for mode in metrics ubx; do
  "$cli" serve "--$mode" 127.0.0.1:0 "$sim" --hid-trace "$work/serve-$mode.txt" >/dev/null &
  pid=$!
  for _ in $(seq 200); do
    grep -q ' readInput .* -> ok [1-9]' "$work/serve-$mode.txt" 2>/dev/null && break
    sleep 0.05
  done
  sleep 1
  kill -TERM "$pid"
  wait "$pid" || fail "traced serve --$mode: exit $?"
  for run in 1 2 3 4 5; do
    timeout 60 "$cli" serve "--$mode" 127.0.0.1:0 --replay "$work/serve-$mode.txt" \
      >/dev/null 2>"$work/replay.err" || fail "serve --$mode replay $run: exit $?: $(cat "$work/replay.err")"
  done
  head -n 40 "$work/serve-$mode.txt" >"$work/cut.txt"
  timeout 60 "$cli" serve "--$mode" 127.0.0.1:0 --replay "$work/cut.txt" >/dev/null 2>&1
  status=$?
  [ "$status" = 1 ] || fail "serve --$mode replay cut short: exit $status"
done
"$cli" status --no-wait "$sim" --hid-trace "$work/status-cut.txt" >/dev/null
head -n 12 "$work/status-cut.txt" >"$work/cut.txt"
"$cli" status --no-wait --replay "$work/cut.txt" >/dev/null 2>&1
status=$?
[ "$status" = 1 ] || fail "status replay cut short: exit $status"

exit $((failures > 0))
