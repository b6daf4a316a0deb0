#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# shellcheck source-path=SCRIPTDIR
# A job with a planted fault whose check "first" passes and "second" fails:
# a run that names "first" as the planted check must fail.
set -euo pipefail
planted_fault=second
# shellcheck source=job_checks.sh
. "$(dirname "$0")/job_checks.sh"
check first "a check that passes" true
check second "a check that fails" false
