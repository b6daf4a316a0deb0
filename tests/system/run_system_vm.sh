#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Boots Debian's stock kernel under qemu on the host's own root filesystem
# (shared read-only over 9p, a tmpfs overlay on top, so the guest may change
# anything) and runs one job script in it as root, plainly or under systemd
# as PID 1. The job's exit status is the verdict; its output and any files it
# writes to /vm-out come back in the output folder.
#
#   run_system_vm.sh --job SCRIPT --out DIR [--init plain|systemd]
#                    [--env NAME=VALUE]... [--timeout SECONDS] [--expect-fail]
#                    [--guest-package NAME]... [--hid-later]
#
# --hid-later boots with the HID modules (hid, hid-generic, uhid) not loaded
# but known to modprobe, as a host with no HID device at boot has them.
# --guest-package installs a Debian package in the guest only (with dpkg, in
# the overlay) where the host lacks it, in the version of the host's packages
# built from the same source (udev beside the host's systemd); the package is
# fetched once with apt-get download into the cache.
# Exit codes: 0 pass, 1 fail (a boot that reaches no verdict within the
# timeout fails too), 77 skipped (no qemu, busybox or kernel package; never
# when CI=true).
set -euo pipefail

readonly kSkip=77
readonly kProbeSeconds=40
readonly kModules=(virtio_pci 9pnet_virtio 9p overlay hid-generic uhid)
here=$(cd "$(dirname "$0")" && pwd)
cache=${GPSDO_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gpsdo-config/vm}

job=""
out=""
init=plain
timeout_seconds=600
expect_fail=0
kernel_args=""
envs=()
guest_packages=()
guest_debs=()

skip() {
  echo "SKIPPED: $*"
  [ "${CI:-}" != true ] || { echo "CI=true: a skip counts as a failure"; exit 1; }
  exit "$kSkip"
}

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
      --expect-fail) expect_fail=1; shift ;;
      --guest-package) guest_packages+=("$2"); shift 2 ;;
      --hid-later) kernel_args=" gpsdo.hid=later"; shift ;;
      *) die "unknown argument: $1" ;;
    esac
  done
  [ -f "$job" ] && [ -n "$out" ] || die "usage: $0 --job SCRIPT --out DIR [--init plain|systemd] [--env NAME=VALUE]..."
  case "$init" in plain | systemd) ;; *) die "--init is plain or systemd" ;; esac
}

need_tools() {
  command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 not installed (Debian package qemu-system-x86)"
  busybox_bin=$(command -v busybox || true)
  [ -n "$busybox_bin" ] || skip "busybox not installed (Debian package busybox-static)"
  command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null ||
    skip "apt-get and dpkg-deb are needed to fetch Debian's kernel"
  [ "$(id -u)" -eq 0 ] || skip "the guest runs the host's root as root: run as root (the guest's changes stay in its overlay)"
}

# The versioned kernel package behind the linux-image-amd64 metapackage.
kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null |
    awk '$1 == "Depends:" && $2 ~ /^linux-image-/ && !found { print $2; found = 1 }'
}

# Only the image and the module folders the guest loads from.
unpack_kernel() {
  local deb="$1" dest="$2"
  mkdir -p "$dest.tmp"
  dpkg-deb --fsys-tarfile "$deb" |
    tar -x -C "$dest.tmp" --wildcards './boot/vmlinuz-*' './lib/modules/*/modules.order' \
      './lib/modules/*/kernel/drivers/hid/*' './lib/modules/*/kernel/drivers/virtio/*' \
      './lib/modules/*/kernel/fs/9p/*' './lib/modules/*/kernel/fs/netfs/*' \
      './lib/modules/*/kernel/fs/fscache/*' './lib/modules/*/kernel/fs/overlayfs/*' \
      './lib/modules/*/kernel/net/9p/*'
  mv "$dest.tmp" "$dest"
}

fetch_kernel() {
  mkdir -p "$cache"
  exec 9>"$cache/lock"
  flock 9
  local package
  package=$(kernel_package)
  if [ -z "$package" ]; then
    apt-get update -qq >/dev/null 2>&1 || true
    package=$(kernel_package)
  fi
  [ -n "$package" ] || skip "cannot resolve linux-image-amd64 to a kernel package"
  kernel_root="$cache/$package"
  if [ ! -d "$kernel_root" ]; then
    echo "Fetching $package into $cache ..."
    rm -rf "$cache/download" "$kernel_root.tmp"
    mkdir -p "$cache/download"
    (cd "$cache/download" && apt-get download -q -o APT::Sandbox::User=root "$package" >/dev/null 2>&1) ||
      skip "apt-get download $package failed (offline?)"
    unpack_kernel "$cache"/download/*.deb "$kernel_root"
    rm -rf "$cache/download"
    find "$cache" -mindepth 1 -maxdepth 1 -name 'linux-image-*' ! -name "$package" -exec rm -rf {} +
  fi
  flock -u 9
  local images=("$kernel_root"/boot/vmlinuz-*) trees=("$kernel_root"/lib/modules/*)
  kernel_image="${images[0]}"
  module_tree="${trees[0]}"
}

# The version of the host's packages from the same source package as NAME.
host_source_version() {
  local source
  source=$(apt-cache show --no-all-versions "$1" 2>/dev/null | awk '$1 == "Source:" && !n++ { print $2 }')
  dpkg-query -W -f '${source:Package} ${Version} ${db:Status-Status}\n' 2>/dev/null |
    awk -v s="${source:-$1}" '$1 == s && $3 == "installed" && !n++ { print $2 }'
}

fetch_guest_packages() {
  local name version dir="$cache/debs"
  mkdir -p "$dir"
  for name in "${guest_packages[@]:-}"; do
    [ -n "$name" ] || continue
    dpkg-query -W -f '${db:Status-Status}' "$name" 2>/dev/null | grep -qx installed && continue
    version=$(host_source_version "$name")
    [ -n "$version" ] || skip "no version of $name matches the host's packages"
    local deb=("$dir/${name}_${version//:/%3a}_"*.deb)
    if [ ! -f "${deb[0]}" ]; then
      echo "Fetching $name $version for the guest ..."
      (cd "$dir" && apt-get download -q -o APT::Sandbox::User=root "$name=$version" >/dev/null 2>&1) ||
        skip "apt-get download $name=$version failed (offline?)"
      deb=("$dir/${name}_${version//:/%3a}_"*.deb)
    fi
    guest_debs+=("${deb[0]}")
  done
}

module_file() {
  local name="$1" path
  path=$(grep -E "/(${name//-/[-_]})\\.ko(\\.[a-z]+)?\$" "$module_tree/modules.order" | head -n1)
  [ -n "$path" ] && [ -e "$module_tree/$path" ] || die "kernel module $name not found in the package"
  echo "$module_tree/$path"
}

unpacked_module() {
  case "$1" in
    *.xz) xz -dc "$1" ;;
    *.zst) zstd -dcq "$1" ;;
    *.gz) gzip -dc "$1" ;;
    *) cat "$1" ;;
  esac
}

module_depends() {
  unpacked_module "$1" | tr '\0' '\n' | sed -n 's/^depends=//p' | tr ',' ' '
}

# Every module with its dependencies before it, each once.
load_order=()
add_module() {
  local name="${1//_/-}" dep
  for dep in "${load_order[@]:-}"; do [ "$dep" = "$name" ] && return; done
  for dep in $(module_depends "$(module_file "$name")"); do add_module "$dep"; done
  load_order+=("$name")
}

build_initramfs() {
  local root="$work/initramfs" name
  mkdir -p "$root"/{bin,dev,proc,sys,etc,modules}
  cp "$busybox_bin" "$root/bin/busybox"
  for name in "${kModules[@]}"; do add_module "$name"; done
  for name in "${load_order[@]}"; do
    unpacked_module "$(module_file "$name")" >"$root/modules/$name.ko"
  done
  echo "${load_order[*]}" >"$root/etc/modules"
  cp "$here/initramfs_init.sh" "$root/init"
  chmod +x "$root/init"
  (cd "$root" && find . | "$busybox_bin" cpio -o -H newc 2>/dev/null | gzip -1) >"$work/initramfs.gz"
}

qemu_run() {
  local seconds="$1" log="$2" accel="$3" cpu="$4" append="$5"
  timeout --foreground -k 5 "$seconds" qemu-system-x86_64 \
    -accel "$accel" -cpu "$cpu" -smp 2 -m 2048 -nographic -no-reboot -nic none -monitor none \
    -serial stdio -kernel "$kernel_image" -initrd "$work/initramfs.gz" \
    -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
    -virtfs "local,path=$out,mount_tag=vmout,security_model=none,multidevs=remap" \
    -append "console=ttyS0 panic=-1 quiet loglevel=4 $append" </dev/null 2>&1 |
    tr -d '\r' >"$log" || true
}

# KVM only where a short boot under it reaches the initramfs; the answer is
# kept per host kernel, qemu and guest kernel, as a probe that hangs costs
# its whole timeout.
choose_accel() {
  accel=tcg
  # With SMAP on, qemu 7.2's TCG faults wine's processes on iretq. Its AVX2
  # faults on vpmaskmovd's masked-off lanes, which Qt's blending reads past
  # a row's end: a page fault in Qt6Gui.dll whenever the row ends at a page.
  # Without AVX2, VAES goes too: Qt's hashing takes VAES to mean AVX2.
  cpu=max,-smap,-avx2,-vaes
  [ -r /dev/kvm ] && [ -w /dev/kvm ] || return 0
  local key answer
  key="$(uname -r)-$(qemu-system-x86_64 --version | head -n1 | tr -c 'a-zA-Z0-9.\n' _)-$(basename "$kernel_root")"
  answer="$cache/kvm-probe-$key"
  if [ ! -f "$answer" ]; then
    echo "Probing KVM with a boot of at most $kProbeSeconds s ..."
    qemu_run "$kProbeSeconds" "$work/probe.log" kvm host gpsdo.probe
    if grep -q '^PROBE: BOOTED' "$work/probe.log"; then echo works >"$answer"; else echo fails >"$answer"; fi
  fi
  if [ "$(cat "$answer")" = works ]; then
    accel=kvm
    cpu=host
  fi
}

write_job_env() {
  local pair
  {
    printf 'export GPSDO_VM_JOB=%q GPSDO_VM_INIT=%q GPSDO_VM_ACCEL=%q\n' "$job" "$init" "$accel"
    printf 'export GPSDO_VM_DEBS=%q\n' "${guest_debs[*]:-}"
    for pair in "${envs[@]:-}"; do
      if [ -n "$pair" ]; then printf 'export %s=%q\n' "${pair%%=*}" "${pair#*=}"; fi
    done
  } >"$out/job.env"
}

verdict() {
  local result=none
  [ -f "$out/verdict" ] && result=$(cat "$out/verdict")
  case "$result" in
    PASS)
      [ "$expect_fail" -eq 0 ] && return 0
      echo "The job passed, but it was expected to fail"
      return 1
      ;;
    FAIL)
      [ "$expect_fail" -eq 1 ] && echo "The job failed, as expected" && return 0
      return 1
      ;;
  esac
  echo "No verdict: the virtual machine did not run the job to its end within $timeout_seconds s"
  return 1
}

main() {
  parse_args "$@"
  need_tools
  fetch_kernel
  fetch_guest_packages
  rm -rf "$out"
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  work="$out/.vm"
  mkdir -p "$work"
  build_initramfs
  choose_accel
  write_job_env
  if [ "$accel" = kvm ]; then echo "Virtual machine: KVM"; else echo "Virtual machine: TCG, -cpu $cpu (KVM absent or its probe boot failed)"; fi
  local started=$SECONDS status=0
  qemu_run "$timeout_seconds" "$out/console.log" "$accel" "$cpu" "gpsdo.stage2=$here/guest_stage2.sh$kernel_args"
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
