#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Debian package from a build tree and inspects it without installing
# it: its files and dependencies, the extracted program, the desktop entry, the
# AppStream metadata, the udev rules and lintian's verdict.
# usage: check_deb.sh BUILD_DIR WORK_DIR VERSION
# Exits 77 (skipped) where a tool is missing, except under CI.
set -euo pipefail
build=$1 work=$2 version=$3

# Kept on purpose (see the README): the package is not uploaded to Debian.
lintian_kept=initial-upload-closes-no-bugs

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps file help2man lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null && continue
  [ "${CI:-}" = true ] && fail "$tool is not installed"
  echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
  exit 77
done

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not make the package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, got: ${debs[*]}"
deb=${debs[0]}
root=$work/root
dpkg-deb -x "$deb" "$root"

# The files, by where a desktop and udev look for them.
expected=(
  usr/bin/gpsdo-config
  usr/bin/gpsdo-cli
  usr/share/man/man1/gpsdo-cli.1.gz
  usr/lib/udev/rules.d/70-gpsdo-config.rules
  usr/share/man/man1/gpsdo-config.1.gz
  usr/share/doc/gpsdo-config/copyright
  usr/share/doc/gpsdo-config/changelog.Debian.gz
  usr/share/doc/gpsdo-config/cli.md
)
for size in 16 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/gpsdo-config.png")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "the package lacks $file"
done
metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} -eq 1 ] && [ -f "${metainfos[0]}" ] || fail "expected one metainfo file"
metainfo=${metainfos[0]}
desktop_id=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
desktop=$root/usr/share/applications/$desktop_id
[ -f "$desktop" ] || fail "the metainfo launches $desktop_id, which the package lacks"
for size in 16 32 48 64 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/gpsdo-config.png" |
    grep -q "PNG image data, $size x $size" || fail "the $size px icon is not $size x $size"
done

# Dependencies: the libraries' from dpkg-shlibdeps, and what is loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libhidapi-hidraw0 libqt6core6 libqt6widgets6 fonts-liberation2 \
  qt6-qpa-plugins; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "package version is not $version-1"

# The program as extracted, with no display.
program=$root/usr/bin/gpsdo-config
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version)" = "gpsdo-config $version" ] ||
  fail "--version does not say gpsdo-config $version"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help | grep -q -- '--print-udev-rules' ||
  fail "--help does not list --print-udev-rules"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --print-udev-rules |
  cmp - "$root/usr/lib/udev/rules.d/70-gpsdo-config.rules" ||
  fail "--print-udev-rules differs from the installed rules"
grep -qF 'print\-udev\-rules' <(zcat "$root/usr/share/man/man1/gpsdo-config.1.gz") ||
  fail "the manual page lacks --print-udev-rules"
[ "$("$root/usr/bin/gpsdo-cli" --version)" = "gpsdo-cli $version" ] ||
  fail "gpsdo-cli --version does not say gpsdo-cli $version"

# The metadata's modaliases name the same devices as the udev rules.
rules_ids=$(sed -n 's/.*KERNELS=="0003:\([0-9A-F]*\):\([0-9A-F]*\)\.\*".*/\1:\2/p' \
  "$root/usr/lib/udev/rules.d/70-gpsdo-config.rules" | sort)
modalias_ids=$(sed -n 's/.*<modalias>usb:v\([0-9A-F]*\)p\([0-9A-F]*\)d\*<.*/\1:\2/p' "$metainfo" | sort)
[ "$(wc -l <<<"$rules_ids")" -eq 2 ] && [ "$rules_ids" = "$modalias_ids" ] ||
  fail "udev rules for [$rules_ids] but modaliases for [$modalias_ids]"

desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop_id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"
bash "$(dirname "$0")/check_udev_rules.sh" "$root/usr/lib/udev/rules.d/70-gpsdo-config.rules"

lintian --fail-on error,warning --suppress-tags "$lintian_kept" "$deb" ||
  fail "lintian reports errors or warnings"
echo "PASS: $(basename "$deb")"
