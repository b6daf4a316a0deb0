#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# shellcheck source-path=SCRIPTDIR
# Boots Debian's stock kernel under qemu with a tiny busybox initramfs, runs
# the uhid face of the simulated device and the HID stack check inside it, and
# reads the verdict from the serial console.
#
# Exit codes: 0 pass, 1 fail, 77 skipped (no qemu, busybox or kernel package;
# never when CI=true). The kernel comes from the cache of guest_kernel.sh.
#
#   run_vm_test.sh --uhid-sim PROG --check PROG --simulate VALUE
#                  [--fault NAME] [--expect-fail CHECK] [--recorder PROG --trace-out FILE]
#                  [--cli PROG]
#
# --expect-fail CHECK inverts the verdict for a planted fault: the run passes
# only when the check program's first failed check is CHECK (its name, the
# text of its "FAIL name: detail" line before the colon; what fails after it
# may follow from it). A FAIL elsewhere, or a boot that never reaches a
# verdict, fails the run. --recorder runs the
# window's core on the devices through hidapi after the check, with a HID
# trace that comes out through the second serial port into FILE. --cli sets
# OUT1 with gpsdo-cli after the check and reads it back with its status; the
# test then also needs that round trip's "CLI: PASS".
set -euo pipefail

readonly kBootTimeoutSeconds=240
readonly kModules=(hid hid-generic uhid)
# shellcheck source=guest_kernel.sh
. "$(dirname "$0")/guest_kernel.sh"

uhid_sim=""
check=""
simulate=""
fault=""
expect_fail=""
recorder=""
trace_out=""
cli=""

die() {
  echo "ERROR: $*" >&2
  exit 1
}

parse_args() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --uhid-sim) uhid_sim="$2"; shift 2 ;;
      --check) check="$2"; shift 2 ;;
      --simulate) simulate="$2"; shift 2 ;;
      --fault) fault="$2"; shift 2 ;;
      --expect-fail) expect_fail="$2"; shift 2 ;;
      --recorder) recorder="$2"; shift 2 ;;
      --trace-out) trace_out="$2"; shift 2 ;;
      --cli) cli="$2"; shift 2 ;;
      *) die "unknown argument: $1" ;;
    esac
  done
  if [ ! -x "$uhid_sim" ] || [ ! -x "$check" ] || [ -z "$simulate" ]; then
    die "usage: $0 --uhid-sim PROG --check PROG --simulate VALUE [--fault NAME] [--expect-fail CHECK]"
  fi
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
  vm_pack_modules "$root" "${kModules[@]}"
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
  (cd "$root" && find . | "$busybox_bin" cpio -o -H newc 2>/dev/null | gzip -1) >"$work/initramfs.gz"
}

boot() {
  timeout --foreground -k 5 "$kBootTimeoutSeconds" qemu-system-x86_64 \
    -accel "$vm_accel" -cpu "$vm_cpu" -m 512 -nographic -no-reboot -nic none -monitor none -serial stdio \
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
    [ -z "$expect_fail" ] && return 0
    echo "The check passed, but $expect_fail was expected to fail (fault: ${fault:-none})"
    return 1
  fi
  if grep -qx 'VERDICT: FAIL' "$work/console.log"; then
    [ -n "$expect_fail" ] || return 1
    local first
    first=$(sed -n 's/^FAIL \([^:]*\).*/\1/p' "$work/console.log" | head -n1)
    [ "$first" = "$expect_fail" ] && echo "The check failed first at $first, as planted with fault $fault" && return 0
    echo "The planted fault $fault must fail \"$expect_fail\" first, but the first failed check is \"$first\""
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
  vm_need_tools
  vm_fetch_kernel
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  build_initramfs
  vm_choose_accel "$work"
  vm_accel_said
  local started=$SECONDS
  boot
  echo "Virtual machine ran for $((SECONDS - started)) s"
  verdict
  [ -z "$trace_out" ] || copy_trace
}

main "$@"
