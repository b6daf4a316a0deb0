#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Adds source-package entries beside Debian's binary ones, so that
# "apt-get source" can fetch what the Windows build compiles. Prints "added"
# when it wrote a new list (the caller then refreshes apt's lists).
set -euo pipefail
dir=/etc/apt/sources.list.d
shopt -s nullglob

if grep -qsE '^Types:.*deb-src' "$dir"/*.sources ||
  grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list "$dir"/*.list; then
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# deb822 stanzas of Debian's archives, with their type turned to deb-src.
stanzas=$(for f in "$dir"/*.sources; do
  awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
done)
if [ -n "$stanzas" ]; then
  printf '%s\n' "$stanzas" | $sudo tee "$dir/gpsdo-deb-src.sources" >/dev/null
  echo added
  exit 0
fi

lines=$(sed -n 's/^[[:space:]]*deb[[:space:]]\(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list "$dir"/*.list 2>/dev/null || true)
if [ -n "$lines" ]; then
  printf '%s\n' "$lines" | $sudo tee "$dir/gpsdo-deb-src.list" >/dev/null
  echo added
fi
