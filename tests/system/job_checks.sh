# SPDX-License-Identifier: BSD-3-Clause
# Sourced by the guests' jobs: timed steps and named checks. A job sets
# planted_fault (empty, or the fault it planted) before its first check:
# with a planted fault one failed check is the verdict, and the rest would
# cost minutes.
started=$SECONDS
failures=0

step() { echo "[$((SECONDS - started)) s] $*"; }
check() {
  local what="$1"
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
    [ -z "${planted_fault:-}" ] || exit 1
  fi
}
