#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Checks a udev rules file: every rule matches hidraw nodes, tags them for the
# logged-in user and gives them to the plugdev group (read and write, no one
# else); then udevadm verify where udev has it, otherwise line by line, every
# rule a list of known keys with operators and quoted values.
# usage: check_udev_rules.sh FILE
set -euo pipefail
rules=$1

fail() { echo "FAIL: $rules:$*" >&2; exit 1; }

count=0
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  [[ -z $line || $line == \#* ]] && continue
  for wanted in 'SUBSYSTEM=="hidraw"' 'TAG+="uaccess"' 'GROUP="plugdev"' 'MODE="0660"'; do
    [[ $line == *"$wanted"* ]] || fail "$number lacks $wanted: $line"
  done
  count=$((count + 1))
done <"$rules"
[ "$count" -gt 0 ] || fail " holds no rule"

if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  exec udevadm verify "$rules"
fi

keys='ACTION|DEVPATH|KERNEL|KERNELS|NAME|SYMLINK|SUBSYSTEM|SUBSYSTEMS|DRIVER|DRIVERS|ATTR|ATTRS'
keys+='|SYSCTL|ENV|CONST|TAG|TAGS|TEST|PROGRAM|RESULT|OWNER|GROUP|MODE|SECLABEL|RUN|LABEL'
keys+='|GOTO|IMPORT|OPTIONS'
pair="($keys)(\\{[^}\"]+\\})?(==|!=|\\+=|-=|:=|=)\"[^\"]*\""
rule="^$pair(, *$pair)*\$"
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  [[ -z $line || $line == \#* ]] && continue
  [[ $line =~ $rule ]] || fail "$number is no udev rule: $line"
done <"$rules"
