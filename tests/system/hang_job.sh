#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# A job that never ends: the harness must give up on it at its timeout and fail.
echo "waiting for ever"
exec sleep infinity
