#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Checks gpsd's JSON reports on the shared stream of the simulated device.

tpv-sky: reads gpspipe -w output from stdin until a TPV with mode 3 at the
simulated position and time, and a SKY with the simulated satellites, have
both come; prints the first such TPV as one JSON line.
has-tpv FILE: reads JSON reports from stdin and succeeds when the TPV in FILE
(time, mode, position) is among them.
"""
import json
import sys
import time

LATITUDE, LONGITUDE, ALTITUDE_MSL = 51.4779, -0.0015, 46.0
SYSTEMS = {0, 1, 2, 6}  # GPS, SBAS, Galileo, GLONASS: the simulated device's default mask


def reports(stream):
    for line in stream:
        try:
            yield json.loads(line)
        except ValueError:
            continue


def good_tpv(report):
    if report.get("class") != "TPV" or report.get("mode") != 3:
        return False
    at = report.get("time", "")
    when = time.mktime(time.strptime(at[:19], "%Y-%m-%dT%H:%M:%S")) - time.timezone
    return (abs(report.get("lat", 0) - LATITUDE) < 1e-6 and
            abs(report.get("lon", 0) - LONGITUDE) < 1e-6 and
            abs(report.get("altMSL", 0) - ALTITUDE_MSL) < 1e-3 and
            abs(when - time.time()) < 120)


def good_sky(report):
    if report.get("class") != "SKY":
        return False
    satellites = report.get("satellites", [])
    used = [s for s in satellites if s.get("used")]
    return len(used) >= 4 and {s.get("gnssid") for s in satellites} <= SYSTEMS and all(
        s.get("ss", 0) > 0 for s in used)


def tpv_sky():
    tpv = sky = None
    for report in reports(sys.stdin):
        tpv = tpv or (report if good_tpv(report) else None)
        sky = sky or (report if good_sky(report) else None)
        if tpv and sky:
            print(json.dumps({k: tpv[k] for k in ("time", "mode", "lat", "lon", "altMSL")}))
            return 0
    print("no TPV with mode 3 and SKY with satellites: tpv=%s sky=%s" % (tpv, sky),
          file=sys.stderr)
    return 1


def has_tpv(path):
    with open(path) as f:
        wanted = json.loads(f.read())
    for report in reports(sys.stdin):
        if report.get("class") == "TPV" and all(report.get(k) == v for k, v in wanted.items()):
            return 0
    print("the replay has no TPV %s" % wanted, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(tpv_sky() if sys.argv[1] == "tpv-sky" else has_tpv(sys.argv[2]))
