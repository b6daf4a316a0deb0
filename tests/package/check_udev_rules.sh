#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Checks a udev rules file: with udevadm verify where udev has it, otherwise
# line by line, every rule a list of known keys with operators and quoted
# values, matching hidraw nodes and tagging them for the logged-in user.
# usage: check_udev_rules.sh FILE
set -euo pipefail
rules=$1

if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  exec udevadm verify "$rules"
fi

keys='ACTION|DEVPATH|KERNEL|KERNELS|NAME|SYMLINK|SUBSYSTEM|SUBSYSTEMS|DRIVER|DRIVERS|ATTR|ATTRS'
keys+='|SYSCTL|ENV|CONST|TAG|TAGS|TEST|PROGRAM|RESULT|OWNER|GROUP|MODE|SECLABEL|RUN|LABEL'
keys+='|GOTO|IMPORT|OPTIONS'
pair="($keys)(\\{[^}\"]+\\})?(==|!=|\\+=|-=|:=|=)\"[^\"]*\""
rule="^$pair(, *$pair)*\$"
count=0
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  [[ -z $line || $line == \#* ]] && continue
  [[ $line =~ $rule ]] || { echo "FAIL: $rules:$number is no udev rule: $line" >&2; exit 1; }
  [[ $line == *'SUBSYSTEM=="hidraw"'* && $line == *'TAG+="uaccess"'* ]] ||
    { echo "FAIL: $rules:$number does not tag a hidraw node for uaccess" >&2; exit 1; }
  count=$((count + 1))
done <"$rules"
[ "$count" -gt 0 ] || { echo "FAIL: $rules holds no rule" >&2; exit 1; }
