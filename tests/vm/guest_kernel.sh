# SPDX-License-Identifier: BSD-3-Clause
# shellcheck shell=bash
# Sourced by both virtual-machine harnesses (tests/vm/run_vm_test.sh and
# tests/system/run_system_vm.sh): the one skip rule, Debian's stock kernel
# fetched once into one cache per user, its modules in load order, and the
# accelerator (KVM where a probe boot under it works, else TCG).
#
# After vm_need_tools, vm_fetch_kernel and vm_choose_accel: busybox_bin,
# kernel_image, module_tree, vm_accel and vm_cpu are set. GPSDO_VM_CACHE
# moves the cache; GPSDO_VM_ACCEL=tcg keeps KVM out (as on a CI runner
# without it).

readonly vm_skip_code=77
readonly vm_probe_seconds=40
vm_cache=${GPSDO_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gpsdo-config/vm}

# A skip says why; under CI=true nothing may be skipped.
vm_skip() {
  echo "SKIPPED: $*"
  [ "${CI:-}" != true ] || { echo "CI=true: a skip counts as a failure"; exit 1; }
  exit "$vm_skip_code"
}

vm_need_tools() {
  command -v qemu-system-x86_64 >/dev/null || vm_skip "qemu-system-x86_64 not installed (Debian package qemu-system-x86)"
  busybox_bin=$(command -v busybox || true)
  [ -n "$busybox_bin" ] || vm_skip "busybox not installed (Debian package busybox-static)"
  command -v apt-get >/dev/null || vm_skip "apt-get is needed to fetch Debian's kernel"
  command -v dpkg-deb >/dev/null || vm_skip "dpkg-deb is needed to unpack Debian's kernel"
}

# The versioned kernel package behind the linux-image-amd64 metapackage.
vm_kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null |
    awk '$1 == "Depends:" && $2 ~ /^linux-image-/ && !found { print $2; found = 1 }'
}

# Only the image and the module folders either guest loads from.
vm_unpack_kernel() {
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

vm_fetch_kernel() {
  mkdir -p "$vm_cache"
  exec 9>"$vm_cache/lock"
  flock 9
  local package
  package=$(vm_kernel_package)
  if [ -z "$package" ] && [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq >/dev/null 2>&1 || true
    package=$(vm_kernel_package)
  fi
  [ -n "$package" ] || vm_skip "cannot resolve linux-image-amd64 to a kernel package (apt-get update first)"
  kernel_root="$vm_cache/$package"
  if [ ! -d "$kernel_root" ]; then
    echo "Fetching $package into $vm_cache ..."
    rm -rf "$vm_cache/download" "$kernel_root.tmp"
    mkdir -p "$vm_cache/download"
    (cd "$vm_cache/download" && apt-get download -q -o APT::Sandbox::User=root "$package" >/dev/null 2>&1) ||
      vm_skip "apt-get download $package failed (offline?)"
    vm_unpack_kernel "$vm_cache"/download/*.deb "$kernel_root"
    rm -rf "$vm_cache/download"
    # A newer kernel replaces the one cached before.
    find "$vm_cache" -mindepth 1 -maxdepth 1 -name 'linux-image-*' ! -name "$package" -exec rm -rf {} +
  fi
  flock -u 9
  local images=("$kernel_root"/boot/vmlinuz-*) trees=("$kernel_root"/lib/modules/*)
  kernel_image="${images[0]}"
  module_tree="${trees[0]}"
}

vm_module_file() {
  local name="$1" path
  path=$(grep -E "/(${name//-/[-_]})\\.ko(\\.[a-z]+)?\$" "$module_tree/modules.order" | head -n1)
  if [ -z "$path" ] || [ ! -e "$module_tree/$path" ]; then
    echo "ERROR: kernel module $name not found in the package" >&2
    exit 1
  fi
  echo "$module_tree/$path"
}

vm_unpacked_module() {
  case "$1" in
    *.xz) xz -dc "$1" ;;
    *.zst) zstd -dcq "$1" ;;
    *.gz) gzip -dc "$1" ;;
    *) cat "$1" ;;
  esac
}

# Every module with its dependencies before it, each once.
vm_load_order=()
vm_add_module() {
  local name="${1//_/-}" dep
  for dep in "${vm_load_order[@]:-}"; do [ "$dep" = "$name" ] && return; done
  for dep in $(vm_unpacked_module "$(vm_module_file "$name")" | tr '\0' '\n' | sed -n 's/^depends=//p' | tr ',' ' '); do
    vm_add_module "$dep"
  done
  vm_load_order+=("$name")
}

# The modules NAME... and theirs into an initramfs tree at ROOT: ROOT/modules
# holds them, ROOT/etc/modules their load order, one a line.
vm_pack_modules() {
  local root="$1" name
  shift
  mkdir -p "$root/modules" "$root/etc"
  for name in "$@"; do vm_add_module "$name"; done
  for name in "${vm_load_order[@]}"; do
    vm_unpacked_module "$(vm_module_file "$name")" >"$root/modules/$name.ko"
  done
  printf '%s\n' "${vm_load_order[@]}" >"$root/etc/modules"
}

# KVM only where a short boot under it reaches an initramfs; the answer is
# kept per host kernel, qemu and guest kernel, as a probe that hangs costs
# its whole timeout.
vm_choose_accel() {
  local work="$1" key answer
  vm_accel=tcg
  # With SMAP on, qemu 7.2's TCG faults wine's processes on iretq. Its AVX2
  # faults on vpmaskmovd's masked-off lanes, which Qt's blending reads past
  # a row's end: a page fault in Qt6Gui.dll whenever the row ends at a page.
  # Without AVX2, VAES goes too: Qt's hashing takes VAES to mean AVX2.
  vm_cpu=max,-smap,-avx2,-vaes
  [ "${GPSDO_VM_ACCEL:-}" != tcg ] && [ -r /dev/kvm ] && [ -w /dev/kvm ] || return 0
  key="$(uname -r)-$(qemu-system-x86_64 --version | head -n1 | tr -c 'a-zA-Z0-9.\n' _)-$(basename "$kernel_root")"
  answer="$vm_cache/kvm-probe-$key"
  exec 9>"$vm_cache/lock"
  flock 9
  if [ ! -f "$answer" ]; then
    echo "Probing KVM with a boot of at most $vm_probe_seconds s ..."
    mkdir -p "$work/probe/bin"
    cp "$busybox_bin" "$work/probe/bin/busybox"
    printf '#!/bin/busybox sh\n/bin/busybox echo "PROBE: BOOTED"\n/bin/busybox poweroff -f\n' >"$work/probe/init"
    chmod +x "$work/probe/init"
    (cd "$work/probe" && find . | "$busybox_bin" cpio -o -H newc 2>/dev/null | gzip -1) >"$work/probe.gz"
    timeout --foreground -k 5 "$vm_probe_seconds" qemu-system-x86_64 -accel kvm -cpu host -m 256 \
      -nographic -no-reboot -nic none -monitor none -serial stdio -kernel "$kernel_image" \
      -initrd "$work/probe.gz" -append "console=ttyS0 panic=-1 quiet" </dev/null 2>&1 |
      tr -d '\r' >"$work/probe.log" || true
    if grep -q '^PROBE: BOOTED' "$work/probe.log"; then echo works >"$answer.tmp"; else echo fails >"$answer.tmp"; fi
    mv "$answer.tmp" "$answer"
    rm -rf "$work/probe" "$work/probe.gz"
  fi
  flock -u 9
  if [ "$(cat "$answer")" = works ]; then
    vm_accel=kvm
    vm_cpu=host
  fi
}

vm_accel_said() {
  if [ "$vm_accel" = kvm ]; then
    echo "Virtual machine: KVM"
  else
    echo "Virtual machine: TCG, -cpu $vm_cpu (KVM absent, kept out, or its probe boot failed)"
  fi
}
