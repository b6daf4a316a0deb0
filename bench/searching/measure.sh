#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# CPU cost of waiting for a device: with none of ours attached, the window
# (under Xvfb, on the real HID layer) beside a bare Qt window with the same
# 100 ms timer, and `gpsdo-cli serve --metrics` beside a bare Qt program with a
# 100 ms timer, all four side by side. After a warm-up, the CPU time of all
# threads of each over the same SECONDS is compared. Repeated ROUNDS times.
# Usage: bench/searching/measure.sh [BUILD_DIR]   (default: build)
# Needs Xvfb (xvfb-run) and python3; meaningful only where no supported
# device is attached.
set -euo pipefail

build=${1:-build}
window=$(realpath "$build/src/qt/gpsdo-config")
cli=$(realpath "$build/src/cli/gpsdo-cli")
bare_window=$(realpath "$build/bench/streaming/bare_window")
bare_timer=$(realpath "$build/bench/searching/bare_timer")
seconds=${SECONDS_PER_ROUND:-30}
rounds=${ROUNDS:-3}
warmup=${WARMUP_SECONDS:-3}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" "$@"
fi
unset QT_QPA_PLATFORM

python3 - "$window" "$cli" "$bare_window" "$bare_timer" "$seconds" "$rounds" "$warmup" <<'PY'
import glob, subprocess, sys, time

window, cli, bare_window, bare_timer = sys.argv[1:5]
seconds, rounds, warmup = float(sys.argv[5]), int(sys.argv[6]), float(sys.argv[7])

programs = {
    "window": [window],
    "bare window": [bare_window, "100"],
    "serve": [cli, "serve", "--metrics", "127.0.0.1:0"],
    "bare timer": [bare_timer],
}
pairs = [("window", "bare window"), ("serve", "bare timer")]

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

ratios = {pair: [] for pair in pairs}
for r in range(rounds):
    running = {name: subprocess.Popen(line, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
               for name, line in programs.items()}
    try:
        time.sleep(warmup)
        start = {name: cpu_ns(p.pid) for name, p in running.items()}
        time.sleep(seconds)
        used = {name: (cpu_ns(p.pid) - start[name]) / 1e6 for name, p in running.items()}
    finally:
        for p in running.values():
            p.terminate()
            p.wait()
    print(f"round {r + 1}: " + ", ".join(f"{name} {ms:.0f} ms" for name, ms in used.items()) +
          f" of CPU over {seconds:g} s")
    for pair in pairs:
        ratios[pair].append(used[pair[0]] / used[pair[1]])
for (program, floor), values in ratios.items():
    values.sort()
    print(f"ratio {program} / {floor}: median {values[len(values) // 2]:.2f} "
          f"(min {values[0]:.2f}, max {values[-1]:.2f}) over {rounds} rounds")
PY
