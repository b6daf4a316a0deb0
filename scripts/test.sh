#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds and runs every test through the CMake presets: the static checks
# (clang-format, shellcheck), the normal build (with the virtual-machine test
# of the real HID stack), the sanitizer build, and a bounded fuzzing run where
# clang is available. Ends with one line counting the tests of the builds and
# saying whether the static checks passed, and fails if anything failed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0

# --- The static checks: seconds, and a finding fails the run. ---
static=passed
bash scripts/check_static.sh || { static=failed status=1; }

# ctest's summary line, "N% tests passed, F tests failed out of T", as "T F".
summary() { sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$1"; }

for preset in ci asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" | tee "$logs/$preset.log" || status=1
done

# --- The Windows program, cross-built and tested under wine. ---
bash scripts/windows/test.sh "$logs/windows.log" || status=1

# --- Fuzzing of every parser of untrusted bytes: about a minute in all, only
# where clang++ exists. ---
if command -v clang++ >/dev/null 2>&1; then
  targets=(ubx_parser client_frames http_request hid_replay settings_file report_descriptor)
  cmake --preset fuzz >/dev/null
  cmake --build build-fuzz -j "$jobs" --target "${targets[@]/%/_fuzz}"
  for target in "${targets[@]}"; do
    mkdir "$logs/$target"
    ./build-fuzz/fuzz/"$target"_fuzz -max_total_time=10 -print_final_stats=1 \
      "$logs/$target" fuzz/corpus/"$target" || status=1
  done
fi

total=0
failed=0
for preset in ci asan windows; do
  [ "$preset" != windows ] || [ -f "$logs/windows.log" ] || continue # the stage was skipped
  read -r run lost < <(summary "$logs/$preset.log") || { run=0 lost=0 status=1; }
  total=$((total + run))
  failed=$((failed + lost))
done
echo
echo "tests: $((total - failed)) passed, $failed failed; static checks $static"
exit "$status"
