#!/usr/bin/python3
"""Whole-process speed of horavel-cli against its peers, side by side in one run.

  zone       `horavel-cli zone Europe/London` reading the shared tz release
             (through the index of it that the data folder keeps, made by
             the first run) against `zdump Europe/London` reading the
             system's compiled zoneinfo; goal: no slower than zdump.
  --version  `horavel-cli --version`, the launcher's start-up, with
             `/bin/true` for scale; goal: under 5 ms.
  sky        `horavel-cli sky --date 2024-01-01 --days 366` at London against
             the same year's events computed with python3-ephem; goal: at
             least ten times faster.

Each program runs as a fresh process with its output sent to /dev/null; the
two sides of a comparison take turns, so that both meet the same load on a
shared machine. Each line gives the median wall-clock time and, in brackets,
the median processor time (user + system) of the process.

Usage: bench/cli_vs_peers.py [BUILD_DIR] (default build)
       bench/cli_vs_peers.py --peer LAT LNG ZONE DATE DAYS   (the ephem side alone)"""
import datetime
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHARED = os.path.join(os.path.dirname(ROOT), "shared", "data")
PYTHON = "/usr/bin/python3"  # Debian's, which carries python3-ephem
SKY = {"lat": "51.5074", "lng": "-0.1278", "zone": "Europe/London", "date": "2024-01-01", "days": "366"}


def peer(lat, lng, zone, first, days):
    """The sky of days local dates from first with python3-ephem, as horavel-cli
    sky computes it: once the year's four seasons; once a month the eight phases
    from the last quarter before the 1st; each date the Sun's transit with the
    rise before and the set after it, and two lunar transits with theirs. Local
    dates follow the zone's offset (the system's zoneinfo). Returns the number
    of instants computed."""
    import ephem
    from zoneinfo import ZoneInfo
    local = ZoneInfo(zone)
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation, obs.pressure, obs.horizon = lat, lng, 0, 0, "-0:34"
    sun, moon = ephem.Sun(), ephem.Moon()
    start = datetime.date.fromisoformat(first)
    seen = set()
    results = []
    for i in range(days):
        day = start + datetime.timedelta(days=i)
        midnight = datetime.datetime(day.year, day.month, day.day, tzinfo=local)
        midnight = ephem.Date(midnight.astimezone(datetime.timezone.utc).replace(tzinfo=None))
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


def run_once(command):
    """Wall-clock and processor seconds of one run of command, output discarded."""
    began = time.perf_counter()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - began
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("%s failed with status %d" % (" ".join(command), child.returncode))
    return wall, usage.ru_utime + usage.ru_stime


def medians(commands, runs):
    """(wall, processor) medians of each command, the commands taking turns."""
    samples = [[] for _ in commands]
    for _ in range(runs):
        for command, found in zip(commands, samples):
            found.append(run_once(command))
    return [(statistics.median(w for w, _ in s), statistics.median(c for _, c in s)) for s in samples]


def check_output(command):
    """Runs command once and returns its standard output; exits when it fails."""
    out = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if out.returncode != 0 or not out.stdout:
        sys.exit("%s failed: %s" % (" ".join(command), out.stderr.strip()))
    return out.stdout


def ms(figure):
    """Wall-clock and processor milliseconds of a (wall, processor) median."""
    return "%6.1f ms (%5.1f)" % (figure[0] * 1e3, figure[1] * 1e3)


def report(what, ours, peer, theirs, ratio, goal, met):
    print("%-22s %s   %-13s %s   %-22s %-9s %s" % (what, ms(ours), peer, ms(theirs), ratio, goal,
                                                   "met" if met else "NOT met"))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--peer":
        lat, lng, zone, first, days = sys.argv[2:7]
        print(peer(lat, lng, zone, first, int(days)))
        return
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    cli = os.path.join(build, "cli", "horavel-cli")
    tz = os.path.join(SHARED, "tz")
    releases = sorted(n for n in os.listdir(tz) if n.startswith("2")) if os.path.isdir(tz) else []
    vsop87 = os.path.join(SHARED, "VSOP87", "VSOP87D.ear")
    if not os.access(cli, os.X_OK):
        sys.exit("no horavel-cli in %s" % build)
    if not releases or not os.path.isfile(vsop87):
        sys.exit("the shared data sets (tz release, VSOP87D.ear) are missing from %s" % SHARED)
    # The peer runs under Debian's python3, whichever python runs this script.
    if subprocess.run([PYTHON, "-c", "import ephem"], capture_output=True).returncode != 0:
        sys.exit("python3-ephem is not installed for " + PYTHON)
    tz_dir = os.path.join(tz, releases[-1])
    # An empty data folder: nothing but the named files is read.
    data = ["--data-folder", os.path.join(build, "bench-appdata")]

    zone = [cli, *data, "zone", "Europe/London", "--tz-dir", tz_dir]
    zdump = ["zdump", "Europe/London"]
    version = [cli, "--version"]
    true = ["/bin/true"]
    sky = [cli, *data, "sky", "--json", "--lat", SKY["lat"], "--lng", SKY["lng"], "--zone", SKY["zone"],
           "--date", SKY["date"], "--days", SKY["days"], "--tz-dir", tz_dir, "--vsop87", vsop87]
    sky_peer = [PYTHON, os.path.abspath(__file__), "--peer", SKY["lat"], SKY["lng"], SKY["zone"], SKY["date"],
                SKY["days"]]
    days = len(check_output(sky).splitlines())
    instants = int(check_output(sky_peer))
    for command in (zone, zdump, version):
        check_output(command)

    short_runs, sky_runs = 51, 5
    print("horavel-cli against its peers: whole processes, medians of %d runs (sky: %d), wall clock with the "
          "processor time in brackets; tz %s" % (short_runs, sky_runs, releases[-1]))
    print("%-22s %-17s   %-31s   %-22s %s" % ("", "horavel-cli", "peer", "ratio", "goal"))
    ours, theirs = medians([zone, zdump], short_runs)
    ratio = ours[0] / theirs[0]
    report("zone Europe/London", ours, "zdump", theirs, "horavel-cli/zdump %4.2f" % ratio, "<= 1.00", ratio <= 1.0)
    ours, theirs = medians([version, true], short_runs)
    report("--version", ours, "/bin/true", theirs, "", "< 5 ms", ours[0] < 5e-3)
    ours, theirs = medians([sky, sky_peer], sky_runs)
    ratio = theirs[0] / ours[0]
    report("sky %s, %d dates" % (SKY["date"][:4], days), ours, "python3-ephem", theirs,
           "ephem/horavel-cli %4.1f" % ratio, ">= 10", ratio >= 10.0)
    print("(python3-ephem computed %d instants: the same seasons, phases, rises, transits and sets)" % instants)

if __name__ == "__main__":
    main()
