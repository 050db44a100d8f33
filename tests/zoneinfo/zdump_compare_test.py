"""Every zone against the tz compiler: the release is compiled with the
system's zic, and for every zone the changes that zdump lists between 1900
and 2100 (UT instant, offset, isdst, abbreviation) must equal those of
`horavel-cli transitions`, and the state at 1900-01-01 must equal what the C
library's localtime gives for the compiled zone. Zones starting on local mean
time are asked with the longitude of their own LMT offset; the few whose LMT
offset lies beyond 180° (Tonga's +12:19:12 stands for a longitude east of the
date line) cannot be, and are compared from the year after their LMT ends."""
import concurrent.futures
import datetime
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from shared_data import newest_release
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ["HORAVEL_SHARED_DATA"]
FROM_YEAR, TO_YEAR = 1900, 2100
REGION_FILES = ["africa", "antarctica", "asia", "australasia", "europe", "northamerica", "southamerica",
                "etcetera", "backward"]
SYSTEM_ZONEINFO = "/usr/share/zoneinfo"
EPOCH = datetime.datetime(1970, 1, 1)


def lmt_longitudes(source_files):
    """Zone name -> (longitude in arc-seconds whose local mean time is the
    GMTOFF of the zone's last LMT line, the year of that line's UNTIL) of the
    last LMT line (the one reaching furthest towards the compared years; a few
    zones have two), read from the source text."""
    longitudes = {}
    for path in source_files:
        zone = None
        with open(path, encoding="utf-8") as f:
            for raw in f:
                fields = raw.split("#", 1)[0].split()
                if not fields:
                    continue
                if "zone".startswith(fields[0].lower()) and len(fields) >= 5:
                    zone, rest = fields[1], fields[2:]
                elif zone and not ("rule".startswith(fields[0].lower()) or "link".startswith(fields[0].lower())):
                    rest = fields
                else:
                    zone = None
                    continue
                if len(rest) >= 3 and rest[2] == "LMT":
                    sign = -1 if rest[0].startswith("-") else 1
                    parts = [float(p) for p in rest[0].lstrip("-").split(":")] + [0, 0]
                    until = int(rest[3]) if len(rest) > 3 else TO_YEAR
                    longitudes[zone] = (sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]) * 15, until)
                if len(rest) <= 3:
                    zone = None  # no UNTIL: the zone ends here
    return longitudes


def zdump_changes(compiled_path, from_year):
    out = subprocess.run(["zdump", "-v", "-c", "%d,%d" % (from_year, TO_YEAR), compiled_path],
                         capture_output=True, text=True, check=True).stdout
    lines = []
    for line in out.splitlines():
        if " UT = " not in line:
            continue
        left, right = line.split(" UT = ", 1)
        ut = datetime.datetime.strptime(" ".join(left.split()[-5:]), "%a %b %d %H:%M:%S %Y")
        words = right.split()
        abbr = words[-3]
        isdst = int(words[-2].split("=")[1])
        gmtoff = int(words[-1].split("=")[1])
        lines.append((ut.strftime("%Y-%m-%dT%H:%M:%SZ"), gmtoff, isdst, abbr))
    # zdump prints each change as the second before it and the change itself.
    return lines[1::2]


def localtime_state(compiled_path, year):
    os.environ["TZ"] = ":" + compiled_path
    time.tzset()
    t = int((datetime.datetime(year, 1, 1) - EPOCH).total_seconds())
    tm = time.localtime(t)
    return ("%d-01-01T00:00:00Z" % year, tm.tm_gmtoff, tm.tm_isdst, tm.tm_zone)


def longitude_text(arcseconds):
    """Arc-seconds as degrees, minutes and seconds with the hemisphere letter
    ("74 0 30 W"): exact where decimal degrees would round."""
    minutes, seconds = divmod(abs(arcseconds), 60)
    degrees, minutes = divmod(int(minutes), 60)
    seconds = int(seconds) if seconds == int(seconds) else repr(seconds)
    return "%d %d %s %s" % (degrees, minutes, seconds, "W" if arcseconds < 0 else "E")


def ours(tz_dir, zone, longitude, from_year):
    args = [CLI, "transitions", zone, "--from", str(from_year), "--to", str(TO_YEAR), "--tz-dir", tz_dir]
    if longitude:
        args += ["--lng", longitude_text(longitude)]
    out = subprocess.run(args, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if out.returncode != 0:
        return None, out.stderr.strip()
    rows = []
    for line in out.stdout.splitlines():
        ut, offset, isdst, abbr = (line.split(" ") + [""])[:4]
        rows.append((ut, int(offset), int(isdst), abbr))
    return rows, ""


class ZdumpComparison(unittest.TestCase):
    def compare_release(self, tz_dir, compiled_dir, sources):
        zones = subprocess.run([CLI, "zones", "--tz-dir", tz_dir], capture_output=True, text=True,
                               check=True).stdout.split()
        self.assertGreater(len(zones), 300)
        longitudes, first_years = {}, {}
        for zone, (longitude, until) in lmt_longitudes(sources).items():
            if abs(longitude) <= 180 * 3600:
                longitudes[zone] = longitude
            else:
                first_years[zone] = max(FROM_YEAR, until + 1)
        expected_first = {z: localtime_state(os.path.join(compiled_dir, z), first_years.get(z, FROM_YEAR))
                          for z in zones}
        os.environ.pop("TZ", None)

        def check(zone):
            compiled = os.path.join(compiled_dir, zone)
            if not os.path.exists(compiled):
                return zone, "not compiled by zic"
            from_year = first_years.get(zone, FROM_YEAR)
            mine, error = ours(tz_dir, zone, longitudes.get(zone, 0.0), from_year)
            if mine is None:
                return zone, "horavel-cli failed: " + error
            theirs = [expected_first[zone]] + zdump_changes(compiled, from_year)
            if mine == theirs:
                return zone, None
            for i, (a, b) in enumerate(zip(mine, theirs)):
                if a != b:
                    return zone, "row %d: ours %s, zdump %s" % (i, a, b)
            return zone, "ours has %d rows, zdump %d (first extra: %s)" % (
                len(mine), len(theirs), (mine + theirs)[min(len(mine), len(theirs))])

        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            faults = [(z, f) for z, f in pool.map(check, zones) if f]
        self.assertEqual(faults, [], "%d of %d zones differ:\n%s" % (
            len(faults), len(zones), "\n".join("%s: %s" % zf for zf in faults[:40])))

    def compile(self, sources):
        compiled = tempfile.mkdtemp(prefix="horavel-zic-")
        self.addCleanup(shutil.rmtree, compiled)
        subprocess.run(["zic", "-d", compiled] + sources, check=True, capture_output=True)
        return compiled

    def test_release_region_files(self):
        release = newest_release(os.path.join(SHARED, "tz"))
        if not release:
            self.skipTest("no tz release in the shared data")
        sources = [os.path.join(release, f) for f in REGION_FILES if os.path.exists(os.path.join(release, f))]
        self.compare_release(release, self.compile(sources), sources)

    def test_compact_tzdata_zi(self):
        release = newest_release(os.path.join(SHARED, "tz-zi"))
        if not release or not os.path.exists(os.path.join(release, "tzdata.zi")):
            self.skipTest("no tzdata.zi in the shared data")
        source = os.path.join(release, "tzdata.zi")
        self.compare_release(release, self.compile([source]), [source])

    def test_system_tzdata_zi_against_system_zones(self):
        source = os.path.join(SYSTEM_ZONEINFO, "tzdata.zi")
        if not os.path.exists(source):
            self.skipTest("the system has no tzdata.zi")
        self.compare_release(SYSTEM_ZONEINFO, SYSTEM_ZONEINFO, [source])


if __name__ == "__main__":
    script_test.main()
