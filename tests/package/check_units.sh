#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Checks the service units in an extracted gpsdo-cli package: systemd-analyze
# verify finds no fault, each unit is rated at exposure 2.0 or lower, runs the
# packaged program with its options from its environment file (loopback by
# default, and the same should the file be gone), as a dynamic user in
# plugdev that reaches hidraw devices only (the hid module loaded before it
# starts, so that the hidraw major is known), and nothing enables it.
# usage: check_units.sh ROOT
set -euo pipefail
root=$1
units=$root/usr/lib/systemd/system
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

[ ! -d "$root/etc/systemd" ] || fail "the package enables units: $(find "$root/etc/systemd")"
for unit in gpsdo-exporter gpsdo-ubx; do
  file=$units/$unit.service
  variable=$(tr a-z- A-Z_ <<<"$unit")_ARGS
  for line in "ExecStart=/usr/bin/gpsdo-cli serve \$$variable" \
    "EnvironmentFile=-/etc/default/$unit" DynamicUser=yes SupplementaryGroups=plugdev \
    DevicePolicy=closed "DeviceAllow=char-hidraw rw" "LogsDirectory=$unit" \
    Wants=modprobe@hid.service "After=network.target modprobe@hid.service"; do
    grep -qxF "$line" "$file" || fail "$unit.service lacks $line"
  done
  options=$(sed -n "s/^$variable=\"\(.*\)\"\$/\1/p" "$root/etc/default/$unit")
  [[ $options =~ ^--(metrics|ubx)\ 127\.0\.0\.1:[0-9]+$ ]] ||
    fail "/etc/default/$unit does not serve on loopback: $options"
  grep -qxF "Environment=\"$variable=$options\"" "$file" ||
    fail "$unit.service's default differs from /etc/default/$unit"

  # verify wants the program where ExecStart names it: a copy names the package's.
  sed "s:^ExecStart=/usr/bin/:ExecStart=$root/usr/bin/:" "$file" >"$check/$unit.service"
  report=$(systemd-analyze verify --man=no "$check/$unit.service" 2>&1) ||
    { echo "$report"; fail "$unit.service is faulty"; }
  [ -z "$report" ] || { echo "$report"; fail "$unit.service has warnings"; }
  rating=$(systemd-analyze security --offline=true "$file" 2>&1) ||
    { echo "$rating"; fail "systemd-analyze security cannot rate $unit.service"; }
  exposure=$(sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p' <<<"$rating")
  [ -n "$exposure" ] && awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' ||
    { grep '✗' <<<"$rating" || true; fail "$unit.service is exposed at ${exposure:-?} (over 2.0)"; }
  echo "$unit.service: exposure $exposure"
done
