#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Packs the Windows zip, unpacks it into an empty folder and runs the program
# from there under wine, with nothing else on its DLL path: --version, then a
# screenshot of the window on the simulated device under Xvfb.
# zip_test.sh BUILD_DIR WINE WINE_RUN PICTURE_CHECK VERSION
set -euo pipefail
build=$1 wine=$2 wine_run=$3 check=$4 version=$5
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; exit 1; }
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$work/pack/gpsdo-config-$version-windows-x64.zip")
program=$work/unpacked/gpsdo-config-$version-windows-x64/gpsdo-config.exe
echo "packed:"
(cd "$(dirname "$program")" && find . -type f | sort)

export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH
"$wine_run" cmd /c exit >/dev/null 2>&1 # makes the prefix if it is new

printed=$("$wine" "$program" --version 2>&1 | tr -d '\r')
echo "--version: $printed"
[ "$printed" = "gpsdo-config $version" ]

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  timeout 120 "$wine" "$program" --simulate --screenshot "$work/window.png"
"$wine_run" "$check" "$work/window.png"
echo "the window shows time, position and satellite bars"
