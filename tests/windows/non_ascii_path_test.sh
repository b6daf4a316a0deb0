#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Both programs under wine with their files in a folder named outside every
# ANSI code page (as C:\Users\José is outside most): the HID trace, a settings
# file saved, saved over and loaded, the window's UBX recording. Checked from
# the Linux side.
#   non_ascii_path_test.sh WINE_RUN GPSDO_CLI_EXE GPSDO_CONFIG_EXE
set -euo pipefail
wine_run="$1" cli="$2" window="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir="$work/José-Ωμέγα-日本"
mkdir "$dir"
windows_dir="Z:${dir//\//\\}"

# Both carry the manifest that puts them in the UTF-8 code page.
for program in "$cli" "$window"; do
  grep -q '<activeCodePage[^>]*>UTF-8<' "$program" ||
    { echo "$(basename "$program") has no UTF-8 code page in its manifest"; exit 1; }
done

run() { # name program arguments...
  local name=$1 status=0
  shift
  "$wine_run" "$@" >"$work/$name.out" 2>&1 </dev/null || status=$?
  echo "$name: exit $status"
  tr -d '\r' <"$work/$name.out"
  return "$status"
}

run status "$cli" --simulate --hid-trace "$windows_dir\\trace.txt" status --no-wait
grep -q . "$dir/trace.txt" || { echo "no HID trace in $dir"; exit 1; }

run save "$cli" --simulate settings save "$windows_dir\\settings.json"
cp "$dir/settings.json" "$work/first.json"
run save-again "$cli" --simulate settings save "$windows_dir\\settings.json"
cmp "$work/first.json" "$dir/settings.json"
run load "$cli" --simulate settings load "$windows_dir\\settings.json"

export WINEQT_QPA_PLATFORM=offscreen
run window "$window" --simulate --hid-trace "$windows_dir\\window-trace.txt" \
  --ubx-record "$windows_dir\\stream.ubx" --screenshot "$windows_dir\\window.png"
for file in window-trace.txt stream.ubx window.png; do
  [ -s "$dir/$file" ] || { echo "no $file in $dir"; exit 1; }
done

# Nothing else: no temporary file left behind, no name mangled.
expected=$(printf '%s\n' settings.json stream.ubx trace.txt window-trace.txt window.png)
found=$(cd "$dir" && LC_ALL=C ls)
[ "$found" = "$expected" ] || { echo "in $dir:"; echo "$found"; exit 1; }
echo "every file is where it was asked for"
