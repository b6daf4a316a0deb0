# SPDX-License-Identifier: BSD-3-Clause
# shellcheck shell=bash
# Sourced by the guests' jobs: timed steps and named checks.
#   check NAME "what it shows" COMMAND...
# NAME is a word (a-z, 0-9, -) that a planted-fault test names with
# run_system_vm.sh --expect-fail NAME; a failed check's name goes to
# $GPSDO_VM_FAILED_CHECKS. A job sets planted_fault (empty, or the fault it
# planted) before its first check: with a planted fault one failed check is
# the verdict, and the rest would cost minutes.
started=$SECONDS
failures=0

step() { echo "[$((SECONDS - started)) s] $*"; }
check() {
  local name="$1" what="$2"
  [[ "$name" =~ ^[a-z0-9][a-z0-9-]*$ ]] || { echo "check \"$name\" has no name"; exit 2; }
  shift 2
  if "$@"; then
    echo "ok [$name]: $what"
  else
    echo "FAILED [$name]: $what"
    echo "$name" >>"${GPSDO_VM_FAILED_CHECKS:-/dev/null}"
    failures=$((failures + 1))
    [ -z "${planted_fault:-}" ] || exit 1
  fi
}
