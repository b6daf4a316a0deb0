#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs what the build and the tests need on Debian 12, from Debian's packages.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libhidapi-dev qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev locales
  clang libclang-rt-14-dev clang-format shellcheck
  fonts-liberation2 xvfb xauth x11-apps imagemagick xdotool
  qemu-system-x86 busybox-static cpio kmod udev
  appstream desktop-file-utils dpkg-dev file help2man lintian devscripts systemd
  curl prometheus
  gpsd gpsd-clients
  fonts-dejavu-core g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# The Windows stage builds Qt, hidapi and GoogleTest from Debian's source packages.
sources_added=$(bash "$(dirname "$0")/windows/enable_deb_src.sh")
if [ ${#missing[@]} -gt 0 ] || [ -n "$sources_added" ]; then
  $sudo apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A decimal-comma locale for the number formatting tests.
locale -a 2>/dev/null | grep -qix 'de_DE.utf8' || $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
