#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# hidapi cannot start under wine 8.0 without the cfgmgr32 stand-in (wine's
# cfgmgr32 lacks CM_Get_Device_Interface_PropertyW): gpsdo-cli must say so,
# with hidapi's words, and exit 1 rather than report no device. With the
# stand-in it starts and, wine having no devices here, finds none (exit 3).
#   hid_start_test.sh WINE_RUN GPSDO_CLI_EXE CFGMGR32_DLL
set -euo pipefail
wine_run="$1" cli="$2" stand_in="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$cli" "$stand_in" "$work/"
overrides="mscoree,mshtml=;winemenubuilder.exe=d"

run() {
  local status=0
  WINEDLLOVERRIDES="$1" "$wine_run" "$work/gpsdo-cli.exe" list >"$work/out" 2>&1 </dev/null || status=$?
  tr -d '\r' <"$work/out"
  return "$status"
}

status=0
said=$(run "$overrides;cfgmgr32=b") || status=$?
echo "without the stand-in: exit $status: $said"
[ "$status" -eq 1 ] && [[ "$said" == *"gpsdo-cli: HID could not start: resolve DLL functions"* ]]

status=0
said=$(run "$overrides;cfgmgr32=n,b") || status=$?
echo "with the stand-in: exit $status: $said"
[ "$status" -eq 3 ] && [[ "$said" == *"no supported device is attached"* ]]
