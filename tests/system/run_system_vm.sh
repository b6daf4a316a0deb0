#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# shellcheck source-path=SCRIPTDIR
# Boots Debian's stock kernel under qemu on the host's own root filesystem
# (shared read-only over 9p, a tmpfs overlay on top, so the guest may change
# anything) and runs one job script in it as root, plainly or under systemd
# as PID 1. The job's output and any files it writes to /vm-out come back in
# the output folder.
#
#   run_system_vm.sh --job SCRIPT --out DIR [--init plain|systemd]
#                    [--env NAME=VALUE]... [--timeout SECONDS]
#                    [--expect-fail CHECK] [--guest-package NAME]...
#                    [--share DIR]... [--needs FILE]... [--cpus N] [--hid-later]
#
# --hid-later leaves the HID modules unloaded at boot, for whatever loads
# them later, as on a host where no HID device has appeared yet.
#
# The guest's /tmp is a fresh tmpfs (the host's own is not the guest's), so
# the checkout that holds this script and each --share DIR come in at their
# own paths by their own 9p tags, each under an overlay of its own: the guest
# sees them wherever they are (/tmp, a path with spaces, a read-only clone)
# and changes none of them. A job, and anything it reads, lies in one of them.
#
# The verdict: the guest writes /vm-out/verdict, "PASS", or "FAIL" and a line
# with the reason: the job's exit status, a job script it cannot see, or the
# job's unit ending without one (then the guest powers off at once). Jobs
# name their checks (job_checks.sh); each failed check's name goes to
# /vm-out/failed-checks.
#
# A planted fault: the test plants it through --env (the job reads it) and
# names, with --expect-fail CHECK, the one check it must fail. The run passes
# only when the job failed and CHECK is the only failed check: a job that
# fails another check, cannot start, or reaches no verdict fails the test.
# So a new planted fault is a fault mode in the job plus the name of the
# check it must fail.
#
# --guest-package installs a Debian package in the guest only (with dpkg, in
# the overlay) where the host lacks it, in the version of the host's packages
# built from the same source (udev beside the host's systemd); the package is
# fetched once with apt-get download into the cache. --needs FILE skips the
# run, saying so, where FILE (built elsewhere) is missing. --cpus gives the
# guest N processors (2 unless said): a run that mostly waits takes one, and
# its ctest test PROCESSORS 1, so that two such run side by side on two cores.
# Exit codes: 0 pass, 1 fail (a boot that reaches no verdict within the
# timeout fails too), 77 skipped (no qemu, busybox or kernel package, not
# root, or a --needs FILE missing; never when CI=true).
set -euo pipefail

readonly kModules=(virtio_pci 9pnet_virtio 9p overlay hid-generic uhid)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../vm/guest_kernel.sh
. "$here/../vm/guest_kernel.sh"

job=""
out=""
init=plain
timeout_seconds=600
cpus=2
expect_fail=""
kernel_args=""
envs=()
guest_packages=()
guest_debs=()
shares=("$(cd "$here/../.." && pwd)")

die() {
  echo "ERROR: $*" >&2
  exit 1
}

parse_args() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --job) job=$(readlink -f "$2"); shift 2 ;;
      --out) out="$2"; shift 2 ;;
      --init) init="$2"; shift 2 ;;
      --env) envs+=("$2"); shift 2 ;;
      --timeout) timeout_seconds="$2"; shift 2 ;;
      --expect-fail) expect_fail="${2:-}"; shift 2 ;;
      --guest-package) guest_packages+=("$2"); shift 2 ;;
      --share) shares+=("$(cd "$2" && pwd)"); shift 2 ;;
      --cpus) cpus="$2"; shift 2 ;;
      --hid-later) kernel_args=" gpsdo.hid=later"; shift ;;
      --needs) [ -e "$2" ] || vm_skip "$2 is missing (build it first)"; shift 2 ;;
      *) die "unknown argument: $1" ;;
    esac
  done
  if [ ! -f "$job" ] || [ -z "$out" ]; then
    die "usage: $0 --job SCRIPT --out DIR [--init plain|systemd] [--env NAME=VALUE]..."
  fi
  case "$init" in plain | systemd) ;; *) die "--init is plain or systemd" ;; esac
  [[ -z "$expect_fail" || "$expect_fail" =~ ^[a-z0-9][a-z0-9-]*$ ]] ||
    die "--expect-fail takes the name of the check that must fail, not \"$expect_fail\""
}

need_root() {
  [ "$(id -u)" -eq 0 ] || vm_skip "the guest runs the host's root as root: run as root (the guest's changes stay in its overlay)"
}

# The version of the host's packages from the same source package as NAME.
host_source_version() {
  local source
  source=$(apt-cache show --no-all-versions "$1" 2>/dev/null | awk '$1 == "Source:" && !n++ { print $2 }')
  dpkg-query -W -f '${source:Package} ${Version} ${db:Status-Status}\n' 2>/dev/null |
    awk -v s="${source:-$1}" '$1 == s && $3 == "installed" && !n++ { print $2 }'
}

fetch_guest_packages() {
  local name version dir="$vm_cache/debs"
  mkdir -p "$dir"
  for name in "${guest_packages[@]:-}"; do
    [ -n "$name" ] || continue
    dpkg-query -W -f '${db:Status-Status}' "$name" 2>/dev/null | grep -qx installed && continue
    version=$(host_source_version "$name")
    [ -n "$version" ] || vm_skip "no version of $name matches the host's packages"
    local deb=("$dir/${name}_${version//:/%3a}_"*.deb)
    if [ ! -f "${deb[0]}" ]; then
      echo "Fetching $name $version for the guest ..."
      (cd "$dir" && apt-get download -q -o APT::Sandbox::User=root "$name=$version" >/dev/null 2>&1) ||
        vm_skip "apt-get download $name=$version failed (offline?)"
      deb=("$dir/${name}_${version//:/%3a}_"*.deb)
    fi
    guest_debs+=("${deb[0]}")
  done
}

# The shares as qemu options and as the initramfs's list ("TAG PATH" lines),
# leaving out a folder inside another one.
share_options=()
list_shares() {
  local dir other n=0
  for dir in "${shares[@]}"; do
    for other in "${shares[@]}"; do
      [ "$other" = "$dir" ] || [[ "$dir/" != "$other/"* ]] || continue 2
    done
    grep -qxF "share$n $dir" "$1" 2>/dev/null && continue
    share_options+=(-virtfs "local,path=${dir//,/,,},mount_tag=share$n,security_model=none,readonly=on,multidevs=remap")
    echo "share$n $dir" >>"$1"
    n=$((n + 1))
  done
}

build_initramfs() {
  local root="$work/initramfs"
  mkdir -p "$root"/{bin,dev,proc,sys,etc}
  cp "$busybox_bin" "$root/bin/busybox"
  vm_pack_modules "$root" "${kModules[@]}"
  : >"$root/etc/shares"
  list_shares "$root/etc/shares"
  cp "$here/initramfs_init.sh" "$root/init"
  chmod +x "$root/init"
  (cd "$root" && find . | "$busybox_bin" cpio -o -H newc 2>/dev/null | gzip -1) >"$work/initramfs.gz"
}

qemu_run() {
  timeout --foreground -k 5 "$timeout_seconds" qemu-system-x86_64 \
    -accel "$vm_accel" -cpu "$vm_cpu" -smp "$cpus" -m 2048 -nographic -no-reboot -nic none -monitor none \
    -serial stdio -kernel "$kernel_image" -initrd "$work/initramfs.gz" \
    -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
    -virtfs "local,path=${out//,/,,},mount_tag=vmout,security_model=none,multidevs=remap" \
    "${share_options[@]}" -append "console=ttyS0 panic=-1 quiet loglevel=4$kernel_args" </dev/null 2>&1 |
    tr -d '\r' >"$out/console.log" || true
}

# The guest's side, where it finds it whatever the checkout's path.
write_job_env() {
  local pair
  cp "$here/guest_stage2.sh" "$work/guest_stage2.sh"
  {
    printf 'export GPSDO_VM_JOB=%q GPSDO_VM_INIT=%q GPSDO_VM_ACCEL=%q\n' "$job" "$init" "$vm_accel"
    printf 'GPSDO_VM_DEBS=('
    [ ${#guest_debs[@]} -eq 0 ] || printf '%q ' "${guest_debs[@]}"
    printf ')\n'
    for pair in "${envs[@]:-}"; do
      if [ -n "$pair" ]; then printf 'export %s=%q\n' "${pair%%=*}" "${pair#*=}"; fi
    done
  } >"$out/job.env"
}

failed_checks() { [ ! -f "$out/failed-checks" ] || tr '\n' ' ' <"$out/failed-checks" | sed 's/ $//'; }

verdict() {
  local result=none reason="" failed
  [ -f "$out/verdict" ] && { result=$(head -n1 "$out/verdict"); reason=$(sed -n 2p "$out/verdict"); }
  failed=$(failed_checks)
  case "$result" in
    PASS)
      [ -z "$expect_fail" ] && return 0
      echo "The job passed, but its check $expect_fail was expected to fail"
      ;;
    FAIL)
      echo "The job failed: $reason${failed:+ (failed checks: $failed)}"
      [ -n "$expect_fail" ] || return 1
      [ "$failed" = "$expect_fail" ] && echo "... at $expect_fail alone, as planted" && return 0
      echo "... but the planted fault must fail the check $expect_fail alone"
      ;;
    *) echo "No verdict: the virtual machine did not run the job to its end within $timeout_seconds s" ;;
  esac
  return 1
}

main() {
  parse_args "$@"
  vm_need_tools
  need_root
  vm_fetch_kernel
  fetch_guest_packages
  rm -rf "$out"
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  work="$out/.vm"
  mkdir -p "$work"
  build_initramfs
  vm_choose_accel "$work"
  write_job_env
  vm_accel_said
  local started=$SECONDS status=0
  qemu_run
  echo "Virtual machine ran for $((SECONDS - started)) s ($init)"
  if [ -f "$out/job.log" ]; then
    echo "--- the job's output"
    cat "$out/job.log"
  fi
  verdict || status=1
  if [ "$status" -ne 0 ]; then
    echo "--- the console"
    tail -n 60 "$out/console.log"
  fi
  rm -rf "$work"
  return "$status"
}

main "$@"
