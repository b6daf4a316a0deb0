#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The alerting rules as promtool reads them, and their fixture: each alert
# quiet before its "for:", firing, and clearing.
# usage: check_alert_rules.sh RULES FIXTURE
# Exits 77 (skipped) without promtool, except under CI.
set -euo pipefail
rules=$1 fixture=$2

if ! command -v promtool >/dev/null; then
  [ "${CI:-}" = true ] && { echo "FAIL: promtool is not installed"; exit 1; }
  echo "SKIP: promtool is not installed (Debian package prometheus; scripts/setup.sh installs it)"
  exit 77
fi
# The fixture names the rules beside it, as the package installs them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$rules" "$work/gpsdo-alerts.yml"
cp "$fixture" "$work/gpsdo-alerts_test.yml"
promtool check rules "$work/gpsdo-alerts.yml"
promtool test rules "$work/gpsdo-alerts_test.yml"
