#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# CPU cost of streaming, under Xvfb: the program on the simulated device and
# a bare Qt window with the same empty 10 ms timer run side by side; after a
# warm-up, the CPU time of all threads of each over the same SECONDS is
# compared. The timer's own wakeups are the floor, so the ratio is what the
# streaming costs on top of them. Repeated ROUNDS times.
# Usage: bench/streaming/measure.sh [BUILD_DIR]   (default: build)
# Needs Xvfb (xvfb-run) and python3.
set -euo pipefail

build=${1:-build}
program=$(realpath "$build/src/qt/gpsdo-config")
bare=$(realpath "$build/bench/streaming/bare_window")
seconds=${SECONDS_PER_ROUND:-20}
rounds=${ROUNDS:-3}
warmup=${WARMUP_SECONDS:-3}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" "$@"
fi
unset QT_QPA_PLATFORM

python3 - "$program" "$bare" "$seconds" "$rounds" "$warmup" <<'PY'
import glob, subprocess, sys, time

program, bare, seconds, rounds, warmup = sys.argv[1], sys.argv[2], float(sys.argv[3]), \
    int(sys.argv[4]), float(sys.argv[5])

def cpu_ns(pid):
    # schedstat's first field: nanoseconds on a CPU, per thread.
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total

ratios = []
for r in range(rounds):
    window = subprocess.Popen([program, "--simulate"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    floor = subprocess.Popen([bare], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(warmup)
        w0, f0 = cpu_ns(window.pid), cpu_ns(floor.pid)
        time.sleep(seconds)
        w1, f1 = cpu_ns(window.pid), cpu_ns(floor.pid)
    finally:
        for p in (window, floor):
            p.terminate()
            p.wait()
    w, f = (w1 - w0) / 1e6, (f1 - f0) / 1e6
    ratios.append(w / f)
    print(f"round {r + 1}: window {w:.0f} ms, bare window {f:.0f} ms of CPU over {seconds:g} s, "
          f"ratio {w / f:.2f}")
ratios.sort()
print(f"ratio window / bare window: median {ratios[len(ratios) // 2]:.2f} "
      f"(min {ratios[0]:.2f}, max {ratios[-1]:.2f}) over {rounds} rounds")
PY
