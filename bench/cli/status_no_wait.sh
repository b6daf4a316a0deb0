#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# gpsdo-cli status --no-wait on the simulated device, from process start to
# exit: RUNS timed starts (default 50) after WARMUP untimed ones (default 5),
# with hyperfine where it is installed, otherwise a timed loop. Prints the
# mean, median, minimum and maximum in milliseconds.
# Usage: bench/cli/status_no_wait.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=${1:-build}
program=$(realpath "$build/src/cli/gpsdo-cli")
runs=${RUNS:-50}
warmup=${WARMUP:-5}
command=("$program" status --no-wait --simulate)

if command -v hyperfine >/dev/null; then
  exec hyperfine -N --warmup "$warmup" --runs "$runs" "${command[*]}"
fi

for _ in $(seq "$warmup"); do "${command[@]}" >/dev/null; done
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "${command[@]}" >/dev/null
  times+=($(( ($(date +%s%N) - start) / 1000 )))  # microseconds
done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" '
  { t[NR] = $1; sum += $1 }
  END {
    median = (runs % 2) ? t[(runs + 1) / 2] : (t[runs / 2] + t[runs / 2 + 1]) / 2
    printf "gpsdo-cli status --no-wait --simulate, %d runs: mean %.2f ms, median %.2f ms, min %.2f ms, max %.2f ms\n",
           runs, sum / runs / 1000, median / 1000, t[1] / 1000, t[runs] / 1000
  }'
