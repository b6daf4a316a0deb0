#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The README's command-line example block (the first under "## The command
# line"), run as written on the simulated devices in a scratch folder: each
# line must exit 0; serve, which runs until interrupted, gets SIGINT after 2 s
# and listens on a free port instead of the one written.
# usage: readme_examples_test.sh README GPSDO_CLI
set -euo pipefail
readme=$(realpath "$1") cli=$(realpath "$2")
readonly prefix=./build/src/cli/gpsdo-cli

fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

block=$(awk '/^## The command line/ { seen = 1 }
  seen && inside && /^```$/ { exit }
  inside { print }
  seen && /^```sh$/ { inside = 1 }' "$readme")
[ -n "$block" ] || fail "no example block under \"## The command line\" in $readme"

count=0
while IFS= read -r line; do
  [[ $line == "$prefix "* ]] || fail "not a gpsdo-cli line: $line"
  # The line's own words, as the shell would split them (the comment goes).
  arguments=()
  eval "arguments=(${line#"$prefix "}
  )"
  stop=()
  if [ "${arguments[0]}" = serve ]; then
    stop=(timeout --preserve-status -s INT 2)
    for i in "${!arguments[@]}"; do
      case ${arguments[i]} in --metrics | --ubx) arguments[i + 1]=0 ;; esac
    done
  fi
  status=0
  "${stop[@]}" "$cli" "${arguments[@]}" >output.txt 2>&1 </dev/null || status=$?
  [ "$status" -eq 0 ] || { cat output.txt; fail "exit $status: $line"; }
  echo "ok: $line"
  count=$((count + 1))
done <<<"$block"
echo "PASS: $count lines"
