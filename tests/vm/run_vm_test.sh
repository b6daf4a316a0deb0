#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Boots Debian's stock kernel under qemu with a tiny busybox initramfs, runs
# the uhid face of the simulated device and the HID stack check inside it, and
# reads the verdict from the serial console.
#
# Exit codes: 0 pass, 1 fail, 77 skipped (no qemu, busybox or kernel package).
#
#   run_vm_test.sh --cache DIR --uhid-sim PROG --check PROG --simulate VALUE
#                  [--fault NAME] [--expect-fail] [--recorder PROG --trace-out FILE]
#                  [--cli PROG]
#
# --expect-fail inverts the verdict of the check (a FAIL verdict passes); a
# boot that never reaches a verdict fails either way. --recorder runs the
# window's core on the devices through hidapi after the check, with a HID
# trace that comes out through the second serial port into FILE. --cli sets
# OUT1 with gpsdo-cli after the check and reads it back with its status; the
# test then also needs that round trip's "CLI: PASS".
set -euo pipefail

readonly kSkip=77
readonly kBootTimeoutSeconds=240
readonly kModules=(hid hid-generic uhid)

cache=""
uhid_sim=""
check=""
simulate=""
fault=""
expect_fail=0
recorder=""
trace_out=""
cli=""

skip() {
  echo "SKIPPED: $*"
  exit "$kSkip"
}

die() {
  echo "ERROR: $*" >&2
  exit 1
}

parse_args() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --cache) cache="$2"; shift 2 ;;
      --uhid-sim) uhid_sim="$2"; shift 2 ;;
      --check) check="$2"; shift 2 ;;
      --simulate) simulate="$2"; shift 2 ;;
      --fault) fault="$2"; shift 2 ;;
      --expect-fail) expect_fail=1; shift ;;
      --recorder) recorder="$2"; shift 2 ;;
      --trace-out) trace_out="$2"; shift 2 ;;
      --cli) cli="$2"; shift 2 ;;
      *) die "unknown argument: $1" ;;
    esac
  done
  [ -n "$cache" ] && [ -x "$uhid_sim" ] && [ -x "$check" ] && [ -n "$simulate" ] ||
    die "usage: $0 --cache DIR --uhid-sim PROG --check PROG --simulate VALUE [--fault NAME] [--expect-fail]"
}

need_tools() {
  command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 not installed (Debian package qemu-system-x86)"
  busybox_bin=$(command -v busybox || true)
  [ -n "$busybox_bin" ] || skip "busybox not installed (Debian package busybox-static)"
  command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null ||
    skip "apt-get and dpkg-deb are needed to fetch Debian's kernel"
}

# The versioned kernel package behind the linux-image-amd64 metapackage.
kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null |
    awk '$1 == "Depends:" && $2 ~ /^linux-image-/ && !found { print $2; found = 1 }'
}

has_candidate() {
  local policy
  policy=$(apt-cache policy linux-image-amd64 2>/dev/null || true)
  [[ "$policy" =~ Candidate:\ [0-9] ]]
}

# Unpacks only the kernel image and the HID modules from the package.
unpack_kernel() {
  local deb="$1" dest="$2"
  mkdir -p "$dest.tmp"
  dpkg-deb --fsys-tarfile "$deb" |
    tar -x -C "$dest.tmp" --wildcards './boot/vmlinuz-*' './lib/modules/*/kernel/drivers/hid/*'
  mv "$dest.tmp" "$dest"
}

fetch_kernel() {
  mkdir -p "$cache"
  exec 9>"$cache/lock"
  flock 9
  if ! has_candidate; then
    [ "$(id -u)" -eq 0 ] || skip "no package lists for linux-image-amd64 and not root to run apt-get update"
    apt-get update -qq >/dev/null 2>&1 || true
    has_candidate || skip "linux-image-amd64 has no candidate in the package lists"
  fi
  local package
  package=$(kernel_package)
  [ -n "$package" ] || skip "cannot resolve linux-image-amd64 to a kernel package"
  kernel_root="$cache/$package"
  if [ ! -d "$kernel_root" ]; then
    echo "Fetching $package ..."
    rm -rf "$cache/download" "$kernel_root.tmp"
    mkdir -p "$cache/download"
    (cd "$cache/download" && apt-get download -q -o APT::Sandbox::User=root "$package" >/dev/null 2>&1) ||
      skip "apt-get download $package failed (offline?)"
    unpack_kernel "$cache"/download/*.deb "$kernel_root"
    rm -rf "$cache/download"
    # A newer kernel replaces the one cached before.
    find "$cache" -mindepth 1 -maxdepth 1 -name 'linux-image-*' ! -name "$package" -exec rm -rf {} +
  fi
  flock -u 9
  local images=("$kernel_root"/boot/vmlinuz-*) trees=("$kernel_root"/lib/modules/*/kernel)
  kernel_image="${images[0]}"
  module_dir="${trees[0]}"
}

module_file() {
  local name="$1" file
  for file in "$module_dir"/drivers/hid/"$name".ko*; do
    [ -e "$file" ] && echo "$file" && return
  done
  die "kernel module $name not found in the package"
}

module_depends() {
  unpacked_module "$1" | tr '\0' '\n' | sed -n 's/^depends=//p' | tr ',' ' '
}

unpacked_module() {
  case "$1" in
    *.xz) xz -dc "$1" ;;
    *.zst) zstd -dcq "$1" ;;
    *.gz) gzip -dc "$1" ;;
    *) cat "$1" ;;
  esac
}

# Every module with its dependencies before it, each once.
load_order=()
add_module() {
  local name="${1//_/-}" dep
  for dep in "${load_order[@]:-}"; do [ "$dep" = "$name" ] && return; done
  for dep in $(module_depends "$(module_file "$name")"); do add_module "$dep"; done
  load_order+=("$name")
}

copy_program() {
  local program="$1" root="$2" lib
  cp "$program" "$root/bin/"
  for lib in $({ ldd "$program" 2>/dev/null || true; } | grep -o '/[^ ]*'); do
    mkdir -p "$root$(dirname "$lib")"
    cp -L "$lib" "$root$lib"
  done
}

build_initramfs() {
  local root="$work/root" name
  mkdir -p "$root"/{bin,dev,proc,sys,tmp,etc,modules}
  copy_program "$busybox_bin" "$root"
  for name in "${kModules[@]}"; do add_module "$name"; done
  for name in "${load_order[@]}"; do
    unpacked_module "$(module_file "$name")" >"$root/modules/$name.ko"
  done
  echo "${load_order[*]}" >"$root/etc/modules"
  copy_program "$uhid_sim" "$root"
  copy_program "$check" "$root"
  [ -z "$recorder" ] || copy_program "$recorder" "$root"
  [ -z "$cli" ] || copy_program "$cli" "$root"
  {
    printf 'simulate=%q\n' "$simulate"
    printf 'fault=%q\n' "$fault"
    printf 'uhid_sim=%q\n' "$(basename "$uhid_sim")"
    printf 'check=%q\n' "$(basename "$check")"
    printf 'recorder=%q\n' "$(basename "${recorder:-}")"
    printf 'cli=%q\n' "$(basename "${cli:-}")"
  } >"$root/etc/vm-test.conf"
  cp "$(dirname "$0")/vm_init.sh" "$root/init"
  chmod +x "$root/init"
  (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$work/initramfs.gz"
}

boot() {
  timeout --foreground -k 5 "$kBootTimeoutSeconds" qemu-system-x86_64 \
    -accel tcg -m 512 -nographic -no-reboot -nic none -monitor none -serial stdio \
    -serial "file:$work/ttyS1.out" \
    -kernel "$kernel_image" -initrd "$work/initramfs.gz" \
    -append "console=ttyS0 panic=-1 quiet" </dev/null 2>&1 | tr -d '\r' | tee "$work/console.log" || true
}

verdict() {
  if grep -qx 'VERDICT: PASS' "$work/console.log"; then
    if [ -n "$cli" ] && ! grep -qx 'CLI: PASS' "$work/console.log"; then
      echo "The command line's round trip through the kernel did not pass"
      return 1
    fi
    [ "$expect_fail" -eq 0 ] && return 0
    echo "The check passed, but it was expected to fail (fault: ${fault:-none})"
    return 1
  fi
  if grep -qx 'VERDICT: FAIL' "$work/console.log"; then
    [ "$expect_fail" -eq 1 ] && echo "The check failed, as expected with fault ${fault}" && return 0
    return 1
  fi
  echo "No verdict on the console: the virtual machine did not run the check to its end"
  return 1
}

# The recorder's trace, as the guest's second serial port wrote it.
copy_trace() {
  tr -d '\r' <"$work/ttyS1.out" >"$trace_out"
  [ -s "$trace_out" ] || die "the recorder's HID trace did not come out of the virtual machine"
  echo "HID trace of the recorder: $trace_out ($(wc -l <"$trace_out") lines)"
}

main() {
  parse_args "$@"
  need_tools
  fetch_kernel
  work=$(mktemp -d "$cache/run.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  build_initramfs
  local started=$SECONDS
  boot
  echo "Virtual machine ran for $((SECONDS - started)) s"
  verdict
  [ -z "$trace_out" ] || copy_trace
}

main "$@"
