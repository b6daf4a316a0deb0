#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Packs the build's .deb files twice, as release 1 and as release 2 to
# upgrade to, and boots them in the virtual machine under systemd with no
# HID module loaded (debian_system_job.sh). udev comes into the guest where
# the host lacks it.
#   run_debian_system.sh BUILD_DIR UHID_SIM OUT [FAULT CHECK]
# With FAULT (see debian_system_job.sh) it passes only when the check named
# CHECK fails, and no other; such a run stops at that check, and one
# processor serves it.
set -euo pipefail
build="$1" uhid_sim="$2" out="$3" fault="${4:-}" fails="${5:-}"
here=$(cd "$(dirname "$0")" && pwd)

# pack FOLDER RELEASE
pack() {
  rm -rf "$1"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$1" -D "CPACK_DEBIAN_PACKAGE_RELEASE=$2" \
    >"$1.log" 2>&1 || { cat "$1.log"; echo "cpack did not make the packages"; exit 1; }
}
# The packages as they were before they had maintainer scripts.
without_scripts() {
  local deb tree
  for deb in "$1"/gpsdo-cli_*.deb; do
    tree=$(mktemp -d)
    dpkg-deb -R "$deb" "$tree"
    rm "$tree"/DEBIAN/{postinst,prerm,postrm}
    dpkg-deb -b "$tree" "$deb" >/dev/null
    rm -rf "$tree"
  done
}

debs="$out.debs"
pack "$debs" 1
pack "$debs-upgrade" 2
if [ "$fault" = without-maintainer-scripts ]; then
  without_scripts "$debs"
  without_scripts "$debs-upgrade"
fi
extra=()
[ -z "$fault" ] || extra=(--env "GPSDO_SYSTEM_FAULT=$fault" --expect-fail "$fails" --cpus 1)
exec bash "$here/run_system_vm.sh" --init systemd --hid-later --job "$here/debian_system_job.sh" \
  --out "$out" --timeout 900 --guest-package udev --share "$build" --share "$(dirname "$uhid_sim")" \
  --env "GPSDO_DEBS=$debs" --env "GPSDO_DEBS_UPGRADE=$debs-upgrade" \
  --env "GPSDO_UHID_SIM=$uhid_sim" "${extra[@]}"
