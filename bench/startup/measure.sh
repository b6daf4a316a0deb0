#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Startup and memory of the demo run under Xvfb:
#  - time from starting the process to its first painted window (the program
#    prints the monotonic time of that paint with --report-startup), in RUNS
#    rounds; each round starts the program, a bare Qt window of about as many
#    widgets (bench/startup/bare_startup_window) and, when OTHER_BUILD_DIR is
#    given, that build's program, one after another in an order that turns
#    each round, and takes the ratios within the round, so that a machine whose
#    speed drifts still compares like with like; the first round warms the
#    caches and is not counted; beside the time, the processor time each
#    start took up to then (its threads' run time, /proc/PID/schedstat), which
#    a loaded machine sways less;
#  - resident memory after STREAM_SECONDS of streaming from the simulated
#    device (VmRSS and the peak VmHWM), and GNU time's maximum resident size.
# Usage: bench/startup/measure.sh [BUILD_DIR [OTHER_BUILD_DIR]]   (default: build)
# Needs Xvfb (xvfb-run), python3 and /usr/bin/time.
set -euo pipefail

build=${1:-build}
program=$(realpath "$build/src/qt/gpsdo-config")
bare=$(realpath "$build/bench/startup/bare_startup_window")
other=""
[ $# -lt 2 ] || other=$(realpath "$2/src/qt/gpsdo-config")
runs=${RUNS:-10}
stream_seconds=${STREAM_SECONDS:-5}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" "$@"
fi
unset QT_QPA_PLATFORM

python3 - "$program" "$runs" "$stream_seconds" "$bare" "$other" <<'PY'
import os, statistics, subprocess, sys, time

program, runs, stream_seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
bare, other = sys.argv[4], sys.argv[5]

def run_time_ms(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
            total += int(schedstat.read().split()[0])
    return total / 1e6

# The time to the first paint and the processor time up to when it is told.
def first_paint_ms(command):
    start = time.monotonic_ns()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        for line in proc.stdout:
            if line.startswith("first paint at monotonic"):
                return (int(line.split()[4]) - start) / 1e6, run_time_ms(proc.pid)
        raise SystemExit(f"{command[0]} ended without painting")
    finally:
        proc.terminate()
        proc.wait()

commands = {"this build": [program, "--simulate", "--report-startup"], "bare window": [bare]}
if other:
    commands["other build"] = [other, "--simulate", "--report-startup"]
names = list(commands)
times = {name: [] for name in names}
cpu = {name: [] for name in names}
for round_ in range(runs + 1):
    order = names[round_ % len(names):] + names[:round_ % len(names)]
    measured = {name: first_paint_ms(commands[name]) for name in order}
    if round_ > 0:  # the first warms the caches
        for name in names:
            times[name].append(measured[name][0])
            cpu[name].append(measured[name][1])

def spread(values):
    values = sorted(values)
    quartiles = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return (f"median {statistics.median(values):.2f}, middle half {quartiles[0]:.2f} to "
            f"{quartiles[2]:.2f}, min {values[0]:.2f}, max {values[-1]:.2f}")

for figure, values in (("first painted window", times), ("processor time to it", cpu)):
    for name in names:
        print(f"{figure}, {name}: {spread(values[name])} ms over {runs} rounds")
    for name in names[1:]:
        ratios = [a / b for a, b in zip(values["this build"], values[name])]
        print(f"{figure}, ratio this build / {name}, round by round: {spread(ratios)}")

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
