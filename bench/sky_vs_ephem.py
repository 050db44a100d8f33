#!/usr/bin/python3
"""Whole-process speed of `horavel-cli sky --days 365` against the same results
computed with python3-ephem, side by side in one run.

Both compute, for 365 consecutive local dates at one place: the year's
equinoxes and solstices, the month's eight Moon phases, the Sun's transit,
rising and setting, and two lunar transits with their risings and settings.
Each side runs as a fresh process, three times; the best time counts.

Usage: bench/sky_vs_ephem.py [HORAVEL_CLI] (default build/cli/horavel-cli)"""
import datetime
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHARED = os.path.join(os.path.dirname(ROOT), "shared", "data")
PLACE = {"lat": "51.5074", "lng": "-0.1278", "zone": "Europe/London", "date": "2024-01-01", "days": 365}


def peer(lat, lng, zone_offset_hours, first, days):
    """The sky days with python3-ephem (zone offset fixed: its zone rules are not what is timed)."""
    import ephem
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation, obs.pressure, obs.horizon = lat, lng, 0, 0, "-0:34"
    sun, moon = ephem.Sun(), ephem.Moon()
    start = datetime.date.fromisoformat(first)
    seen = set()
    results = []
    for i in range(days):
        day = start + datetime.timedelta(days=i)
        midnight = ephem.Date(datetime.datetime(day.year, day.month, day.day)) - zone_offset_hours * ephem.hour
        if day.year not in seen:
            seen.add(day.year)
            y = ephem.Date("%d/1/1" % day.year)
            results += [ephem.next_vernal_equinox(y), ephem.next_summer_solstice(y),
                        ephem.next_autumnal_equinox(y), ephem.next_winter_solstice(y)]
        if (day.year, day.month) not in seen:
            seen.add((day.year, day.month))
            t = ephem.previous_last_quarter_moon(ephem.Date("%d/%d/1" % (day.year, day.month)))
            for k in range(8):
                t = (ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
                     ephem.next_last_quarter_moon)[k % 4](t)
                results.append(t)
        transit = obs.next_transit(sun, start=midnight)
        results += [transit, obs.previous_rising(sun, start=transit, use_center=False),
                    obs.next_setting(sun, start=transit, use_center=False)]
        transit = obs.previous_transit(moon, start=midnight)
        for k in range(2):
            results += [transit, obs.previous_rising(moon, start=transit, use_center=False),
                        obs.next_setting(moon, start=transit, use_center=False)]
            transit = obs.next_transit(moon, start=transit + 0.5)
    return len(results)


def best_of(command, runs=3):
    best = None
    for _ in range(runs):
        began = time.perf_counter()
        out = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL)
        elapsed = time.perf_counter() - began
        if out.returncode != 0:
            sys.exit("%s failed: %s" % (command[0], out.stderr.strip()))
        best = elapsed if best is None else min(best, elapsed)
    return best, out.stdout


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--peer":
        print(peer(*sys.argv[2:4], float(sys.argv[4]), sys.argv[5], int(sys.argv[6])))
        return
    cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "cli", "horavel-cli")
    try:
        import ephem  # noqa: F401
    except ImportError:
        sys.exit("python3-ephem is not installed")
    extra = []
    vsop87 = os.path.join(SHARED, "VSOP87", "VSOP87D.ear")
    if os.path.isfile(vsop87):
        extra += ["--vsop87", vsop87]
    tz = os.path.join(SHARED, "tz")
    releases = sorted(n for n in os.listdir(tz) if n.startswith("2")) if os.path.isdir(tz) else []
    extra += ["--tz-dir", os.path.join(tz, releases[-1]) if releases else "/usr/share/zoneinfo"]
    ours, text = best_of([cli, "sky", "--json", "--lat", PLACE["lat"], "--lng", PLACE["lng"], "--zone",
                          PLACE["zone"], "--date", PLACE["date"], "--days", str(PLACE["days"]), *extra])
    lines = len(text.splitlines())
    theirs, _ = best_of(["/usr/bin/python3", os.path.abspath(__file__), "--peer", PLACE["lat"], PLACE["lng"], "0",
                         PLACE["date"], str(PLACE["days"])])
    print("sky of %d local dates at %s (%s), whole processes, best of 3:" % (PLACE["days"], PLACE["zone"],
                                                                          PLACE["date"]))
    print("  horavel-cli sky --days %d   %8.3f s  (%d days printed)" % (PLACE["days"], ours, lines))
    print("  python3-ephem                %8.3f s" % theirs)
    print("  ratio ephem / horavel-cli    %8.1f" % (theirs / ours))


if __name__ == "__main__":
    main()
