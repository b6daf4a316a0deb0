#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# gpsdo-cli serve --metrics scraped by a real Prometheus server: two simulated
# devices, both servers on free loopback ports, then Prometheus's HTTP API is
# asked for the devices' values.
#
#   prometheus_scrape_test.sh [RUNNER] GPSDO_CLI
#
# RUNNER runs a cross-built GPSDO_CLI (wine-run for the Windows build).
#
# Exit codes: 0 pass, 1 fail, 77 skipped (no prometheus or curl).
set -euo pipefail

readonly kSkip=77
readonly kWaitSeconds=60
cli=("$@")

command -v prometheus >/dev/null || { echo "SKIPPED: prometheus not installed (Debian package prometheus)"; exit "$kSkip"; }
command -v curl >/dev/null || { echo "SKIPPED: curl not installed (Debian package curl)"; exit "$kSkip"; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/prometheus.log" ] && tail -20 "$work/prometheus.log"
  exit 1
}

# A port that nothing on loopback answers on now, below Linux's ephemeral
# range (32768 up), where an outgoing connection may hold it unseen.
free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 12000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  fail "no free port found"
}

"${cli[@]}" serve --simulate=dual:1.09:PA,single:1.07:PB --metrics 127.0.0.1:0 >"$work/serve.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  grep -q '^metrics on ' "$work/serve.log" && break
  sleep 0.1
done
# (A Windows build ends its lines with CR LF.)
target=$(tr -d '\r' <"$work/serve.log" | sed -n 's|^metrics on http://\(127\.0\.0\.1:[0-9]*\)/metrics$|\1|p')
[ -n "$target" ] || fail "gpsdo-cli serve did not say where it listens: $(cat "$work/serve.log")"

cat >"$work/prometheus.yml" <<CONFIG
global:
  scrape_interval: 1s
  evaluation_interval: 1s
scrape_configs:
  - job_name: gpsdo
    static_configs:
      - targets: ['$target']
CONFIG

web=127.0.0.1:$(free_port)
prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/data" \
  --web.listen-address="$web" >"$work/prometheus.log" 2>&1 &
pids+=($!)

# The value of an instant query's only sample, or nothing yet.
value() {
  curl -sfG "http://$web/api/v1/query" --data-urlencode "query=$1" 2>/dev/null |
    sed -n 's/.*"value":\[[0-9.]*,"\([^"]*\)"\].*/\1/p' || true
}

expect() {
  local query="$1" wanted="$2" got=""
  for _ in $(seq $((kWaitSeconds * 2))); do
    got=$(value "$query")
    [ "$got" = "$wanted" ] && echo "ok: $query = $got" && return
    sleep 0.5
  done
  fail "$query: expected $wanted, got '${got}'"
}

expect 'gpsdo_connected{serial="PA"}' 1
expect 'gpsdo_connected{serial="PB"}' 1
expect 'gpsdo_gnss_lock{serial="PA"}' 1
expect 'gpsdo_output_frequency_hertz{serial="PA",output="out1"}' 10000000
expect 'gpsdo_output_frequency_hertz{serial="PB",output="out1"}' 10000000
# The single-output model has no OUT2 of its own.
expect 'count(gpsdo_output_frequency_hertz{serial="PB"})' 1
expect 'count(gpsdo_satellites > 0)' 2
expect 'gpsdo_device_info{serial="PB",model="single",firmware="1.07"}' 1
expect 'up{job="gpsdo"}' 1
# The exporter's own series, which the alerting rules look for.
expect 'gpsdo_devices_connected{job="gpsdo"}' 2
expect 'count(gpsdo_exporter_build_info{job="gpsdo"})' 1
# The page keeps Prometheus's naming rules too, as its own linter reads them.
curl -sf "http://$target/metrics" | promtool check metrics || fail "promtool check metrics refuses the page"
echo "PASS"
