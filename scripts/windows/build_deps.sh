#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Cross-builds Qt (Core, Gui, Widgets, Network, Test), hidapi and GoogleTest
# for Windows from Debian's source packages of the versions installed here.
# The result is cached per user, keyed by those versions, so only the first
# run on a machine pays. Prints the prefix that holds them.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
cores=$(nproc)
jobs=${GPSDO_WINDOWS_JOBS:-$((cores < 8 ? cores : 8))}

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
qt=$(source_version qt6-base-dev)
hidapi=$(source_version libhidapi-dev)
gtest=$(source_version libgtest-dev)
# Raise when the recipe below changes what it builds.
recipe=1

cache=${XDG_CACHE_HOME:-$HOME/.cache}/gpsdo-config/windows
prefix=$cache/$(echo "qt-$qt-hidapi-$hidapi-gtest-$gtest-r$recipe" | tr ':~' '__')
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }

# Everything happens in a scratch folder and moves into place only when whole.
work=$(mktemp -d "$cache/.build.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$cache/build.log
dest=$work/dest
echo "building Qt $qt, hidapi $hidapi and GoogleTest $gtest for Windows (log: $log)" >&2

fail() {
  tail -n 40 "$log" >&2
  echo "windows: building the dependencies failed; see $log" >&2
  exit 1
}

build() { # source-dir build-dir cmake-options...
  local src=$1 bld=$2
  shift 2
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >>"$log" 2>&1 || fail
  cmake --build "$bld" -j "$jobs" >>"$log" 2>&1 || fail
  DESTDIR=$dest cmake --install "$bld" >>"$log" 2>&1 || fail
}

: >"$log"
cd "$work"
apt-get source -q "qt6-base=$qt" "hidapi=$hidapi" "googletest=$gtest" >>"$log" 2>&1 || fail

# Qt's build tools (moc, rcc, uic) come from Debian's own Qt of the same version.
build qt6-base-*/ qt \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF \
  -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_testlib=ON
build hidapi-*/ hidapi -DBUILD_SHARED_LIBS=ON
build googletest-*/ gtest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF

mv "$dest$prefix" "$prefix.part"
touch "$prefix.part/.complete"
mv "$prefix.part" "$prefix"
echo "$prefix"
