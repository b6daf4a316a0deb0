#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The harness's own tests: run_system_vm.sh on a run that must not pass,
# passing only when the harness fails for that run's own reason.
#   harness_fails.sh CASE OUT
#   no-verdict   a job that never ends: no verdict within the timeout
#   missing-job  a planted-fault run under systemd whose job script the guest
#                cannot see (in the host's /tmp, not shared): the guest's
#                FAIL verdict at once, not the planted check
#   other-check  a planted-fault run whose job fails another check than the
#                one named
set -euo pipefail
case_name="$1" out="$2"
here=$(cd "$(dirname "$0")" && pwd)
harness=(bash "$here/run_system_vm.sh" --out "$out" --cpus 1)
case "$case_name" in
  no-verdict)
    harness+=(--job "$here/hang_job.sh" --timeout 30)
    expected="^No verdict"
    ;;
  missing-job)
    hidden=$(mktemp -d /tmp/gpsdo-hidden-job.XXXXXX)
    trap 'rm -rf "$hidden"' EXIT
    cp "$here/two_checks_job.sh" "$here/job_checks.sh" "$hidden/"
    harness+=(--job "$hidden/two_checks_job.sh" --init systemd --timeout 240 --expect-fail first)
    expected="^The job failed: the job script .* is not in the guest"
    ;;
  other-check)
    harness+=(--job "$here/two_checks_job.sh" --timeout 240 --expect-fail first)
    expected="must fail the check first alone"
    ;;
  *) echo "unknown case: $case_name" >&2; exit 2 ;;
esac
status=0
"${harness[@]}" >"$out.log" 2>&1 || status=$?
cat "$out.log"
[ "$status" -ne 77 ] || exit 77
if [ "$status" -eq 1 ] && grep -qE "$expected" "$out.log"; then
  echo "PASS: the harness failed as it must ($expected)"
  exit 0
fi
echo "FAIL: the harness exited with $status, and must fail with \"$expected\""
exit 1
