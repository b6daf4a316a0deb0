#!/usr/bin/env bash
# Builds and runs every test: the normal build (with the virtual-machine test of
# the real HID stack), the sanitizer build, and a bounded fuzzing run where
# clang is available. Ends with one line counting the tests of both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# ctest's summary line, "N% tests passed, F tests failed out of T", as "T F".
summary() { sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$1"; }

cmake --preset ci >/dev/null
cmake --build build-ci -j "$jobs"
ctest --test-dir build-ci --output-on-failure -j "$jobs" | tee "$logs/ci.log"

cmake --preset asan >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE vm | tee "$logs/asan.log"

# --- Fuzzing of the UBX parser: about a minute, only where clang++ exists. ---
if command -v clang++ >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
  cmake --build build-fuzz -j "$jobs" --target ubx_parser_fuzz
  mkdir "$logs/corpus"
  ./build-fuzz/fuzz/ubx_parser_fuzz -max_total_time=60 -print_final_stats=1 \
    "$logs/corpus" fuzz/corpus/ubx_parser
fi

read -r ci_total ci_failed < <(summary "$logs/ci.log")
read -r asan_total asan_failed < <(summary "$logs/asan.log")
total=$((ci_total + asan_total))
failed=$((ci_failed + asan_failed))
echo
echo "tests: $((total - failed)) passed, $failed failed"
