#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Debian packages from a build tree and inspects them without
# installing them: gpsdo-cli (command line, udev rule, services, alerting
# rules) with nothing of the desktop in its dependencies, gpsdo-config (the
# window) on top of it, and their debug symbols; the extracted programs, the
# desktop entry, the AppStream metadata, the udev rule, the units' sandbox,
# the alerting rules, the binaries' hardening and lintian's verdict on all
# four; and the same bytes when packed under another umask, TZ and LANG.
# usage: check_deb.sh BUILD_DIR WORK_DIR VERSION BUILT_CLI
# Exits 77 (skipped) where a tool is missing, except under CI, and after all
# other checks where the build has no debug information to package (Release).
set -euo pipefail
build=$1 work=$2 version=$3 built_cli=$4
here=$(dirname "$(realpath "$0")")

# Kept on purpose (see the README): the package is not uploaded to Debian
# (no ITP bug); cpack's strip leaves .comment; the services are systemd's
# only; lintian cannot see that a -dbgsym's doc link stays in its source.
lintian_kept=initial-upload-closes-no-bugs,binary-has-unneeded-section
lintian_kept+=,package-supports-alternative-init-but-no-init.d-script
lintian_kept+=,cannot-check-whether-usr-share-doc-symlink-points-to-foreign-package
# Nothing of a desktop may come with the command line.
desktop_packages='^(libqt6(gui|widgets|opengl|xcbqpa)|libx11|libxcb|libxkb|libgl1|libglx|libgles|libglvnd|libegl|libopengl|libgbm|libdrm|libwayland|libfontconfig|libfreetype|libharfbuzz|libpng|fonts-|qt6-qpa|mesa|libllvm)'

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps file help2man lintian desktop-file-validate appstreamcli \
  systemd-analyze promtool hardening-check readelf; do
  command -v "$tool" >/dev/null && continue
  [ "${CI:-}" = true ] && fail "$tool is not installed"
  echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
  exit 77
done

# A Release build has no debug information for the -dbgsym packages to hold.
debug_skipped=""
if ! readelf -S "$built_cli" 2>/dev/null | grep -q '\.debug_info'; then
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  debug_skipped="no debug information for gpsdo-cli (CMAKE_BUILD_TYPE=${build_type}): the -dbgsym packages were not checked"
fi

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not make the packages"; }
# The same bytes from a packer of another umask, time zone and locale (the
# build path and times: scripts/check_reproducible.sh).
(umask 027 && export TZ=Pacific/Kiritimati LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 &&
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out-027" >"$work/cpack-027.log" 2>&1) ||
  { cat "$work/cpack-027.log"; fail "cpack under umask 027 did not make the packages"; }
for file in "$work"/out/*.deb "$work"/out/*.ddeb; do
  cmp "$file" "$work/out-027/$(basename "$file")" ||
    fail "$(basename "$file") differs when packed under umask 027, TZ and LANG changed"
done
cli_deb=$work/out/gpsdo-cli_${version}-1_amd64.deb
window_deb=$work/out/gpsdo-config_${version}-1_amd64.deb
for deb in "$cli_deb" "$window_deb"; do
  [ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work/out")"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "$(basename "$deb") is not $version-1"
done
cli=$work/cli window=$work/window
dpkg-deb -x "$cli_deb" "$cli"
dpkg-deb -x "$window_deb" "$window"

# The files, by where a desktop, udev, systemd and Prometheus look for them;
# each package holds its own and none of the other's.
has() {
  local root=$1
  shift
  for file in "$@"; do [ -f "$root/$file" ] || fail "$(basename "$root") lacks $file"; done
}
has "$cli" usr/bin/gpsdo-cli usr/share/man/man1/gpsdo-cli.1.gz \
  usr/lib/udev/rules.d/70-gpsdo-config.rules \
  usr/lib/systemd/system/gpsdo-exporter.service usr/lib/systemd/system/gpsdo-ubx.service \
  etc/default/gpsdo-exporter etc/default/gpsdo-ubx \
  usr/share/doc/gpsdo-cli/copyright usr/share/doc/gpsdo-cli/changelog.Debian.gz \
  usr/share/doc/gpsdo-cli/cli.md \
  usr/share/doc/gpsdo-cli/examples/gpsd.service.d/gpsdo.conf \
  usr/share/doc/gpsdo-cli/examples/chrony/gpsdo.conf \
  usr/share/doc/gpsdo-cli/examples/prometheus/gpsdo-alerts.yml
has "$window" usr/bin/gpsdo-config usr/share/man/man1/gpsdo-config.1.gz \
  usr/share/doc/gpsdo-config/copyright usr/share/doc/gpsdo-config/changelog.Debian.gz
for size in 16 32 48 64 128 256; do
  has "$window" "usr/share/icons/hicolor/${size}x${size}/apps/gpsdo-config.png"
done
[ -z "$(cd "$cli" && find usr/share/applications usr/share/icons usr/share/metainfo \
  usr/bin/gpsdo-config 2>/dev/null)" ] || fail "gpsdo-cli holds files of the window"
[ -z "$(cd "$window" && find etc usr/lib usr/bin/gpsdo-cli 2>/dev/null)" ] ||
  fail "gpsdo-config holds files of gpsdo-cli"
dpkg-deb --ctrl-tarfile "$cli_deb" | tar -xO ./conffiles | sort |
  cmp - <(printf '/etc/default/gpsdo-exporter\n/etc/default/gpsdo-ubx\n') ||
  fail "the environment files are not gpsdo-cli's conffiles"

metainfos=("$window"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} -eq 1 ] && [ -f "${metainfos[0]}" ] || fail "expected one metainfo file"
metainfo=${metainfos[0]}
desktop_id=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
desktop=$window/usr/share/applications/$desktop_id
[ -f "$desktop" ] || fail "the metainfo launches $desktop_id, which the package lacks"
for size in 16 32 48 64 128 256; do
  file "$window/usr/share/icons/hicolor/${size}x${size}/apps/gpsdo-config.png" |
    grep -q "PNG image data, $size x $size" || fail "the $size px icon is not $size x $size"
done

# Dependencies: the libraries' from dpkg-shlibdeps, the window on this very
# command line, and nothing of a desktop for the command line, not even
# through what it depends on (where apt knows the packages).
depends_on() { grep -Eq "(^|, )$2( |,|$)" <<<"$1" || fail "Depends lacks $2: $1"; }
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
for package in libc6 libhidapi-hidraw0 libqt6core6 libqt6network6; do
  depends_on "$cli_depends" "$package"
done
names=$(sed -E 's/ *\([^)]*\)//g; s/ *\|[^,]*//g; s/, */\n/g' <<<"$cli_depends")
if apt-cache show libc6 >/dev/null 2>&1; then
  # shellcheck disable=SC2086 # one package name a word
  names=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $names | grep -v '^ ' | sed 's/:.*//' | sort -u)
else
  echo "NOTE: apt knows no packages (apt-get update); the desktop check covers gpsdo-cli's own Depends only"
fi
desktop_found=$(grep -E "$desktop_packages" <<<"$names" || true)
[ -z "$desktop_found" ] || fail "gpsdo-cli pulls in the desktop: $(tr "\n" " " <<<"$desktop_found")"
window_depends=$(dpkg-deb -f "$window_deb" Depends)
for package in "gpsdo-cli \\(= $version-1\\)" libqt6core6 libqt6gui6 libqt6widgets6; do
  depends_on "$window_depends" "$package"
done
# The xcb platform plugin is in libqt6gui6 on Debian 12: no qt6-qpa-plugins.
! grep -q qt6-qpa-plugins <<<"$window_depends" || fail "gpsdo-config depends on qt6-qpa-plugins"
[ "$(dpkg-deb -f "$window_deb" Recommends)" = fonts-liberation2 ] ||
  fail "gpsdo-config does not recommend fonts-liberation2"

# Debug symbols: a .ddeb with the debug information of each packaged binary,
# by build ID. Every package's md5sums check its files, as dpkg --verify would.
debug=$work/debug
if [ -z "$debug_skipped" ]; then
  for ddeb in "$work"/out/*-dbgsym_*.ddeb; do
    [ -f "$ddeb" ] || fail "cpack made no -dbgsym package"
    dpkg-deb -x "$ddeb" "$debug"
  done
else
  echo "NOTE: $debug_skipped"
fi
packages=("$cli_deb:$cli" "$window_deb:$window")
[ -n "$debug_skipped" ] || packages+=("$work/out/gpsdo-cli-dbgsym_${version}-1_amd64.ddeb:$debug"
  "$work/out/gpsdo-config-dbgsym_${version}-1_amd64.ddeb:$debug")
for package in "${packages[@]}"; do
  sums=$(dpkg-deb --ctrl-tarfile "${package%%:*}" | tar -xO ./md5sums)
  ! grep -q '^[0-9a-f]*  /' <<<"$sums" &&
    (cd "${package#*:}" && md5sum --check --quiet --strict <<<"$sums") ||
    fail "the md5sums of $(basename "${package%%:*}") are wrong: $sums"
done
for program in "$cli/usr/bin/gpsdo-cli" "$window/usr/bin/gpsdo-config"; do
  id=$(readelf -n "$program" 2>/dev/null | sed -n 's/.*Build ID: *//p')
  symbols=$debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  if [ -z "$debug_skipped" ]; then
    [ -f "$symbols" ] && readelf -S "$symbols" 2>/dev/null | grep -q '\.debug_info' ||
      fail "no debug information for $(basename "$program") (build ID $id)"
  fi
  ! readelf -S "$program" | grep -q '\.debug_info' || fail "$(basename "$program") is not stripped"
done

# Hardening: position independent, stack protector, fortified functions,
# relocations read-only and bound at start. Not control flow protection: no
# program on Debian 12 has it, its C start files lack the marking.
for program in "$cli/usr/bin/gpsdo-cli" "$window/usr/bin/gpsdo-config"; do
  hardening-check --nocfprotection "$program" || fail "hardening-check refuses $(basename "$program")"
  readelf -d "$program" | grep -Eq 'FLAGS.*(BIND_NOW| NOW)' || fail "$program: no BIND_NOW"
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program: no stack protector"
  grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || fail "$program: no fortified functions"
done

# The programs as extracted, with no display.
program=$window/usr/bin/gpsdo-config
rules=$cli/usr/lib/udev/rules.d/70-gpsdo-config.rules
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version)" = "gpsdo-config $version" ] ||
  fail "--version does not say gpsdo-config $version"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help | grep -q -- '--print-udev-rules' ||
  fail "--help does not list --print-udev-rules"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --print-udev-rules | cmp - "$rules" ||
  fail "--print-udev-rules differs from the installed rules"
grep -qF 'print\-udev\-rules' <(zcat "$window/usr/share/man/man1/gpsdo-config.1.gz") ||
  fail "the manual page lacks --print-udev-rules"
[ "$("$cli/usr/bin/gpsdo-cli" --version)" = "gpsdo-cli $version" ] ||
  fail "gpsdo-cli --version does not say gpsdo-cli $version"
# A host with the command line alone has the rule's text too.
"$cli/usr/bin/gpsdo-cli" --print-udev-rules | cmp - "$rules" ||
  fail "gpsdo-cli --print-udev-rules differs from the installed rules"
cli_page=$(zcat "$cli/usr/share/man/man1/gpsdo-cli.1.gz")
# The global options and every command's own, and the package's own docs.
for option in 'print\-udev\-rules' 'json' 'no\-wait' 'interval' 'count' 'metrics' 'ubx' \
  'ubx\-writable'; do
  grep -qF "\\-\\-$option\\fR" <<<"$cli_page" || fail "gpsdo-cli's manual page lacks --$option"
done
grep -qF /usr/share/doc/gpsdo-cli <<<"$cli_page" || fail "gpsdo-cli's manual page names other docs"

# The metadata's modaliases name the same devices as the udev rules.
rules_ids=$(sed -n 's/.*KERNELS=="0003:\([0-9A-F]*\):\([0-9A-F]*\)\.\*".*/\1:\2/p' "$rules" | sort)
modalias_ids=$(sed -n 's/.*<modalias>usb:v\([0-9A-F]*\)p\([0-9A-F]*\)d\*<.*/\1:\2/p' "$metainfo" | sort)
[ "$(wc -l <<<"$rules_ids")" -eq 2 ] && [ "$rules_ids" = "$modalias_ids" ] ||
  fail "udev rules for [$rules_ids] but modaliases for [$modalias_ids]"
# ... and the postinst re-triggers those devices' nodes, and no others.
postinst=$(dpkg-deb --ctrl-tarfile "$cli_deb" | tar -xO ./postinst)
[ "$(grep -o '/sys/bus/hid/devices/0003:[0-9A-F]*:[0-9A-F]*\.\*' <<<"$postinst" |
  sed 's|.*/0003:\(.*\)\.\*|\1|' | sort)" = "$rules_ids" ] ||
  fail "the postinst re-triggers other devices than the rules': $postinst"

desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop_id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"
bash "$here/check_udev_rules.sh" "$rules"
bash "$here/check_units.sh" "$cli"

# The alerting rules as packaged, and a fixture in which each alert fires and clears.
cp "$cli/usr/share/doc/gpsdo-cli/examples/prometheus/gpsdo-alerts.yml" "$here/gpsdo-alerts_test.yml" \
  "$work/"
promtool check rules "$work/gpsdo-alerts.yml" || fail "promtool refuses the alerting rules"
promtool test rules "$work/gpsdo-alerts_test.yml" || fail "the alerting rules fail their fixture"

ddebs=()
[ -n "$debug_skipped" ] || ddebs=("$work"/out/*-dbgsym_*.ddeb)
lintian --pedantic --fail-on error,warning,info,pedantic --suppress-tags "$lintian_kept" \
  "$cli_deb" "$window_deb" "${ddebs[@]}" || fail "lintian reports tags"
if [ -n "$debug_skipped" ]; then
  echo "SKIP: $debug_skipped; every other check passed"
  exit 77
fi
echo "PASS: $(basename "$cli_deb") $(basename "$window_deb") and their -dbgsym"
