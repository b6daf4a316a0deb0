#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Startup and memory of the demo run under Xvfb:
#  - time from starting the process to its first painted window (the program
#    prints the monotonic time of that paint with --report-startup), over RUNS
#    starts; the first start warms the caches and is not counted;
#  - resident memory after STREAM_SECONDS of streaming from the simulated
#    device (VmRSS and the peak VmHWM), and GNU time's maximum resident size.
# Usage: bench/startup/measure.sh [BUILD_DIR]   (default: build)
# Needs Xvfb (xvfb-run), python3 and /usr/bin/time.
set -euo pipefail

build=${1:-build}
program=$(realpath "$build/src/qt/gpsdo-config")
runs=${RUNS:-10}
stream_seconds=${STREAM_SECONDS:-5}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" "$@"
fi
unset QT_QPA_PLATFORM

python3 - "$program" "$runs" "$stream_seconds" <<'PY'
import statistics, subprocess, sys, time

program, runs, stream_seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])

def first_paint_ms():
    start = time.monotonic_ns()
    proc = subprocess.Popen([program, "--simulate", "--report-startup"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        for line in proc.stdout:
            if line.startswith("first paint at monotonic"):
                return (int(line.split()[4]) - start) / 1e6
        raise SystemExit("the program ended without painting")
    finally:
        proc.terminate()
        proc.wait()

first_paint_ms()  # warm-up
samples = sorted(first_paint_ms() for _ in range(runs))
print(f"first painted window: median {statistics.median(samples):.1f} ms, "
      f"min {samples[0]:.1f} ms, max {samples[-1]:.1f} ms over {runs} starts")

proc = subprocess.Popen([program, "--simulate"], stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
time.sleep(stream_seconds)
with open(f"/proc/{proc.pid}/status") as status:
    fields = dict(line.split(":", 1) for line in status)
proc.terminate()
proc.wait()
print(f"resident after {stream_seconds:g} s of streaming: VmRSS {fields['VmRSS'].strip()}, "
      f"peak VmHWM {fields['VmHWM'].strip()}")
PY

report=$(mktemp)
trap 'rm -f "$report"' EXIT
/usr/bin/time -v -o "$report" timeout -s TERM "$stream_seconds" "$program" --simulate \
  >/dev/null 2>&1 || true
echo "GNU time, maximum resident set size over ${stream_seconds} s:" \
  "$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report") kB"
