#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# What installing Debian packages pulls into a minimal Debian 12 root: the new
# packages, the download size and the installed size, as apt reports them,
# with and without recommended packages. Needs root, mmdebstrap and Debian's
# mirror; kept out of the test run.
# usage: measure_install_closure.sh LABEL=DEB[,DEB...] ...   (LIST=1 names the packages)
#   e.g. measure_install_closure.sh cli=build/gpsdo-cli_0.1.0-1_amd64.deb
set -euo pipefail
[ $# -gt 0 ] || { sed -n 's/^# usage: //p' "$0" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mirror=http://deb.debian.org/debian
mmdebstrap --quiet --variant=apt --skip=cleanup/apt/lists bookworm "$work/root" \
  "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
  "deb $mirror-security bookworm-security main" >&2

for set in "$@"; do
  label=${set%%=*}
  IFS=, read -r -a files <<<"${set#*=}"
  # Each set in a folder of its own: two versions may share a file name.
  mkdir -p "$work/root/debs/$label"
  inside=()
  for file in "${files[@]}"; do
    cp "$file" "$work/root/debs/$label/"
    inside+=("/debs/$label/$(basename "$file")")
  done
  for recommends in yes no; do
    # apt answers no to its own question and exits 1: the report is all we want.
    report=$(chroot "$work/root" env LC_ALL=C apt-get install --assume-no \
      -o APT::Install-Recommends=$recommends "${inside[@]}" 2>&1 || true)
    new=$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' <<<"$report")
    download=$(sed -n "s/^Need to get \(.*\) of archives.*/\1/p" <<<"$report")
    installed=$(sed -n 's/^After this operation, \([^ ]* [^ ]*\) .*/\1/p' <<<"$report")
    printf '%s (recommends %s): %s new packages (%s of them from the mirror), %s to download, %s installed\n' \
      "$label" "$recommends" "$new" "$((new - ${#files[@]}))" "${download:-0 B}" "$installed"
    if [ -n "${LIST:-}" ]; then
      sed -n '/NEW packages will be installed/,/newly installed/p' <<<"$report" | sed '1d;$d' |
        tr -s ' \n' ' ' | fold -s -w 100 | sed 's/^/    /'
      echo
    fi
  done
done
