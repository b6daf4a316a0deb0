#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Debian packages of one commit twice, from checkouts in two
# folders of different names and depths made minutes apart, under umask 022
# and 027, in two time zones and two locales, and checks that the .deb and
# .ddeb files are bit-identical. Takes two full builds; kept out of the test run.
# usage: check_reproducible.sh [COMMIT]   (default HEAD; JOBS sets -j, default 4;
#   KEEP=1 keeps the two trees for a look)
set -euo pipefail
jobs=${JOBS:-4}
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
# Once, so that a commit made meanwhile does not reach the second tree.
commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
echo "commit $commit"

work=$(mktemp -d)
if [ -n "${KEEP:-}" ]; then
  echo "the trees stay in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
trees=("$work/one" "$work/second/tree-of-the-other-build")
# Per build: umask, time zone, locale.
builders=("022 UTC C.UTF-8" "027 Pacific/Kiritimati de_DE.UTF-8")
for i in 0 1; do
  tree=${trees[$i]}
  read -r mask zone locale <<<"${builders[$i]}"
  echo "build $((i + 1)): $tree, umask $mask, TZ=$zone, LANG=$locale"
  # A checkout, as a user would build: its files' times are those of the checkout.
  (umask "$mask" && git clone --quiet --shared --no-checkout "$repo" "$tree" &&
    git -C "$tree" checkout --quiet --detach "$commit")
  (umask "$mask" && export TZ=$zone LANG=$locale LC_ALL=$locale && cd "$tree" &&
    cmake --preset package >/dev/null && cmake --build --preset package -j"$jobs" >/dev/null &&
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
    command -v diffoscope >/dev/null && { diffoscope "$file" "$other" | head -40 || true; }
    status=1
  fi
done
exit $status
