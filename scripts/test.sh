#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build, and a
# bounded fuzzing run where clang is available.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset ci >/dev/null
cmake --build build-ci -j "$jobs"
ctest --test-dir build-ci --output-on-failure -j "$jobs"

cmake --preset asan >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE vm

# --- Fuzzing of the UBX parser: about a minute, only where clang++ exists. ---
if command -v clang++ >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
  cmake --build build-fuzz -j "$jobs" --target ubx_parser_fuzz
  fuzz_corpus=$(mktemp -d)
  trap 'rm -rf "$fuzz_corpus"' EXIT
  ./build-fuzz/fuzz/ubx_parser_fuzz -max_total_time=60 -print_final_stats=1 \
    "$fuzz_corpus" fuzz/corpus/ubx_parser
fi
