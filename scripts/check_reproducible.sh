#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Debian packages of one commit twice, from copies in two folders
# of different names and depths, and checks that the .deb and .ddeb files are
# bit-identical. Takes two full builds; kept out of the test run.
# usage: check_reproducible.sh [COMMIT]   (default HEAD; JOBS sets -j, default 4)
set -euo pipefail
commit=${1:-HEAD}
jobs=${JOBS:-4}
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trees=("$work/one" "$work/second/tree-of-the-other-build")
for tree in "${trees[@]}"; do
  mkdir -p "$tree"
  git -C "$repo" archive "$commit" | tar -x -C "$tree"
  (cd "$tree" && cmake --preset package >/dev/null && cmake --build --preset package -j"$jobs" >/dev/null &&
    cd build-package && cpack -G DEB >/dev/null) || { echo "FAIL: the build in $tree failed" >&2; exit 1; }
done

status=0
for file in "${trees[0]}"/build-package/*.deb "${trees[0]}"/build-package/*.ddeb; do
  name=$(basename "$file")
  other=${trees[1]}/build-package/$name
  if [ ! -f "$other" ]; then
    echo "FAIL: only the first build made $name"
    status=1
  elif cmp -s "$file" "$other"; then
    echo "same: $name $(sha256sum <"$file" | cut -c1-16)"
  else
    echo "FAIL: $name differs"
    command -v diffoscope >/dev/null && diffoscope "$file" "$other" | head -40
    status=1
  fi
done
exit $status
