#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The Windows stage: cross-builds the whole project with mingw-w64 against Qt,
# hidapi and GoogleTest built for Windows (once per machine: build_deps.sh)
# and runs all its tests under wine64, the zip's among them; it builds the
# Linux uhid simulator its virtual-machine tests need, so it stands alone.
# test.sh [LOG]: ctest's output goes to LOG too, where the stage runs.
# Skipped, saying so, where mingw-w64 or wine64 is missing (never in CI).
set -euo pipefail
cd "$(dirname "$0")/../.."
log=${1:-/dev/null}
jobs=$(nproc)

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows: ${missing[*]} not installed; the Windows stage is skipped"
  [ "${CI:-}" != true ]
  exit
fi

GPSDO_WINDOWS_PREFIX=$(bash scripts/windows/build_deps.sh)
export GPSDO_WINDOWS_PREFIX
cmake --preset windows >/dev/null

# One wine server and one set of wine services for every program of the
# stage, started with no output (a test's output pipe must end with the
# test), and ended with the stage.
export WINEPREFIX=$PWD/build-windows/wine-prefix
mkdir -p "$WINEPREFIX"  # wineserver starts in it, and a fresh clone has none
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
build-windows/wine-run cmd /c exit </dev/null >/dev/null 2>&1 # makes the prefix if it is new
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
build-windows/wine-run cmd /c exit </dev/null >/dev/null 2>&1

cmake --build --preset windows -j "$jobs"
# The virtual-machine tests run the Linux build's uhid simulator: built here
# (in build-ci, as the whole test command does), else they skip and say why.
cmake --preset ci >/dev/null && cmake --build --preset ci -j "$jobs" --target gpsdo-uhid-sim ||
  echo "windows: gpsdo-uhid-sim could not be built in build-ci; the virtual-machine tests skip"
ctest --preset windows -j "$jobs" | tee "$log"
