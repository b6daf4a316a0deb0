#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Packs the build's .deb files and boots them in the virtual machine under
# systemd (debian_system_job.sh). udev comes into the guest where the host
# lacks it.
#   run_debian_system.sh BUILD_DIR UHID_SIM OUT [FAULT CHECK]
# With FAULT (see debian_system_job.sh) it passes only when the check named
# CHECK fails, and no other; such a run stops at that check, and one
# processor serves it.
set -euo pipefail
build="$1" uhid_sim="$2" out="$3" fault="${4:-}" fails="${5:-}"
here=$(cd "$(dirname "$0")" && pwd)
debs="$out.debs"
rm -rf "$debs"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$debs" >"$debs.log" 2>&1 ||
  { cat "$debs.log"; echo "cpack did not make the packages"; exit 1; }
extra=()
[ -z "$fault" ] || extra=(--env "GPSDO_SYSTEM_FAULT=$fault" --expect-fail "$fails" --cpus 1)
exec bash "$here/run_system_vm.sh" --init systemd --job "$here/debian_system_job.sh" --out "$out" \
  --timeout 900 --guest-package udev --share "$build" --share "$(dirname "$uhid_sim")" \
  --env "GPSDO_DEBS=$debs" --env "GPSDO_UHID_SIM=$uhid_sim" "${extra[@]}"
