#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The window's shared UBX stream against the real GNSS tools: gpsd reads it
# from our TCP server on the simulated device, gpspipe shows its reports,
# ubxtool polls the receiver through it (writable mode), and the recorded
# file replays in gpsfake to the same fix. Everything runs on loopback, on
# free ports, and is stopped at the end.
# The command line's serve --ubx gets the same gpsd check.
# Usage: ubx_sharing_test.sh GPSDO_CONFIG GPSDO_CLI [RUNNER]
# RUNNER runs cross-built programs (wine-run for the Windows build).
set -euo pipefail
program=$1
cli=$2
runner=("${@:3}")
here=$(cd "$(dirname "$0")" && pwd)
check="python3 $here/ubx_sharing_check.py"

for tool in gpsd gpspipe ubxtool gpsfake python3; do
  if ! command -v "$tool" >/dev/null 2>&1 && ! [ -x "/usr/sbin/$tool" ]; then
    # CI must run it: scripts/setup.sh installs gpsd and gpsd-clients.
    [ "${CI:-}" = true ] && { echo "missing $tool" >&2; exit 1; }
    echo "SKIPPED: $tool is not installed (Debian packages gpsd, gpsd-clients)"
    exit 77
  fi
done
PATH=$PATH:/usr/sbin

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# The port that a server announced in the file $1 (within 10 s), in served_port.
wait_for_port() {
  for _ in $(seq 100); do
    served_port=$(sed -n 's/.*UBX stream on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1")
    [ -n "$served_port" ] && return 0
    sleep 0.1
  done
  cat "$work"/*.err >&2
  echo "no server announced in $1" >&2
  exit 1
}

# The window on the simulated device, serving on a port of its choosing.
# Its output file exists before it starts, so the first look at it cannot fail.
: >"$work/window.err"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "${runner[@]}" "$program" --simulate \
  --ubx-server 127.0.0.1:0 --ubx-server-writable --ubx-record "$work/stream.ubx" \
  --hid-trace "$work/trace.txt" 2>"$work/window.err" &
pids+=($!)
wait_for_port "$work/window.err"
port=$served_port
echo "window serving on port $port"

# gpsd on the server at port $1, its own control socket named $2; its port in gpsd_port.
start_gpsd() {
  gpsd_port=$(free_port)
  gpsd -N -n -F "$work/$2.sock" -S "$gpsd_port" "tcp://127.0.0.1:$1" >/dev/null 2>"$work/$2.err" &
  pids+=($!)
  # It takes a moment before it listens, and gpspipe does not wait for it.
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$gpsd_port") 2>/dev/null && break
    sleep 0.1
  done
}

# gpspipe on gpsd at port $1 until a 3D fix and the sky; the TPV goes to $2.
expect_fix() {
  echo "gpspipe: waiting for a 3D fix and the sky"
  $check tpv-sky < <(timeout 30 gpspipe -w "127.0.0.1:$1") >"$2" || {
    cat "$work"/*.err >&2
    exit 1
  }
  echo "live TPV: $(cat "$2")"
}

start_gpsd "$port" gpsd
expect_fix "$gpsd_port" "$work/tpv.json"

echo "ubxtool: MON-VER through gpsd and the writable server"
timeout 30 ubxtool -p MON-VER -w 5 "127.0.0.1:$gpsd_port" >"$work/ubxtool.out" 2>&1 || true
grep -q "SIMULATED 1.00" "$work/ubxtool.out" && grep -q "PROTVER=18.00" "$work/ubxtool.out" || {
  cat "$work/ubxtool.out" >&2
  echo "ubxtool did not get the simulated receiver's MON-VER" >&2
  exit 1
}
grep -q "setFeature .* 00 08 0A 04 00 00" "$work/trace.txt" || {
  echo "the poll did not go out as one PassUbx report" >&2
  exit 1
}

echo "gpsfake: the recording replays to the same TPV"
replay_port=$(free_port)
$check has-tpv "$work/tpv.json" < <(timeout 60 gpsfake -1 -q -p -P "$replay_port" "$work/stream.ubx" 2>"$work/gpsfake.err") || {
  cat "$work/gpsfake.err" >&2
  exit 1
}
echo "gpsdo-cli serve --ubx: the same for gpsd"
: >"$work/cli.out"
"${runner[@]}" "$cli" --simulate serve --ubx 127.0.0.1:0 >"$work/cli.out" 2>"$work/cli.err" &
pids+=($!)
wait_for_port "$work/cli.out"
start_gpsd "$served_port" cli-gpsd
expect_fix "$gpsd_port" "$work/cli-tpv.json"
echo "ubx sharing: gpsd, ubxtool and gpsfake all agree"
