"""horavel-cli sky against an independent ephemeris, python3-ephem, set to the
same conventions: no refraction model (pressure 0), the upper limb on a horizon
of -34', topocentric positions.

Places from the equator to 69 degrees in both hemispheres, on both sides of the
date line and in zones whose clocks are far from their longitude, on dates
across 1950-2050, and above 64 degrees the days around the edges of polar day
and polar night. Rise, set, phase and season times of horavel-cli are
truncated to the minute (seasons rounded to it), hence the asymmetric windows.

Where ephem's own rise or set search does not answer within a time limit (it
can loop for ever on a grazing Moon near 69 degrees) or answers outside the
span between two transits, the reference crossing is found from ephem's
positions: the lowest altitude between the transits by a golden-section search,
then the crossing by bisection.

`ctest -L ephem` runs this test alone."""
import datetime
import json
import math
import os
import signal
import subprocess
import sys
import unittest

from shared_data import zoneinfo_folder
import script_test

try:
    import ephem
except ImportError:
    ephem = None

CLI = os.environ.get("HORAVEL_CLI")
SHARED = os.environ.get("HORAVEL_SHARED_DATA", "")
VSOP87 = os.path.join(SHARED, "VSOP87", "VSOP87D.ear")

SECOND = 1.0 / 86400.0
MINUTE = 60 * SECOND
HOUR = 3600 * SECOND
HORIZON = math.radians(-34.0 / 60.0)
# Windows (seconds): ours minus ephem's.
WINDOWS = {
    "sun rise/set": (-70, 10),
    "sun transit": (-10, 10),
    "moon rise/set": (-150, 90),
    "moon transit": (-60, 60),
    "season": (-60, 60),
    "phase": (-90, 30),
}
# Flags are compared where the altitude deciding them is clearly off the threshold.
GUARD = {"Sun": math.radians(2.0 / 60.0), "Moon": math.radians(20.0 / 3600.0)}
EPHEM_TIME_LIMIT = 1.0  # seconds for one of ephem's rise or set searches





# name, latitude, longitude (degrees, north and east positive), zone.
PLACES = [
    ("Quito", -0.2299, -78.5249, "America/Guayaquil"),
    ("Singapore", 1.2897, 103.8501, "Asia/Singapore"),
    ("Nairobi", -1.2833, 36.8167, "Africa/Nairobi"),
    ("Kiritimati", 1.8721, -157.4278, "Pacific/Kiritimati"),
    ("Apia", -13.8333, -171.7667, "Pacific/Apia"),
    ("Nuku'alofa", -21.1393, -175.2049, "Pacific/Tongatapu"),
    ("Suva", -18.1416, 178.4419, "Pacific/Fiji"),
    ("Midway", 28.2101, -177.3761, "Pacific/Midway"),
    ("Honolulu", 21.3069, -157.8583, "Pacific/Honolulu"),
    ("Mexico City", 19.4326, -99.1332, "America/Mexico_City"),
    ("Mumbai", 19.0760, 72.8777, "Asia/Kolkata"),
    ("Dibrugarh", 27.4728, 94.9120, "Asia/Kolkata"),
    ("Kathmandu", 27.7172, 85.3240, "Asia/Kathmandu"),
    ("Kashgar", 39.4704, 75.9898, "Asia/Shanghai"),
    ("Cairo", 30.0444, 31.2357, "Africa/Cairo"),
    ("Tokyo", 35.6762, 139.6503, "Asia/Tokyo"),
    ("Los Angeles", 34.0522, -118.2437, "America/Los_Angeles"),
    ("New York", 40.7128, -74.0060, "America/New_York"),
    ("A Coruna", 43.3623, -8.4115, "Europe/Madrid"),
    ("St. John's", 47.5615, -52.7126, "America/St_Johns"),
    ("London", 51.5074, -0.1278, "Europe/London"),
    ("Petropavlovsk", 53.0452, 158.6483, "Asia/Kamchatka"),
    ("Yakutsk", 62.0355, 129.6755, "Asia/Yakutsk"),
    ("Perth", -31.9505, 115.8605, "Australia/Perth"),
    ("Cape Town", -33.9249, 18.4241, "Africa/Johannesburg"),
    ("Sydney", -33.8688, 151.2093, "Australia/Sydney"),
    ("Buenos Aires", -34.6037, -58.3816, "America/Argentina/Buenos_Aires"),
    ("Mendoza", -32.8895, -68.8458, "America/Argentina/Mendoza"),
    ("Auckland", -36.8485, 174.7633, "Pacific/Auckland"),
    ("Hobart", -42.8821, 147.3272, "Australia/Hobart"),
    ("Chatham", -43.9535, -176.5597, "Pacific/Chatham"),
    ("Punta Arenas", -53.1638, -70.9171, "America/Punta_Arenas"),
    ("Ushuaia", -54.8019, -68.3030, "America/Argentina/Ushuaia"),
    ("Grytviken", -54.2811, -36.5092, "Atlantic/South_Georgia"),
    ("Nuuk", 64.1814, -51.6941, "America/Nuuk"),
    ("Reykjavik", 64.1466, -21.9426, "Atlantic/Reykjavik"),
    ("Nome", 64.5011, -165.4064, "America/Nome"),
    ("Anadyr", 64.7337, 177.5089, "Asia/Anadyr"),
    ("Fairbanks", 64.8378, -147.7164, "America/Anchorage"),
    ("Palmer", -64.7743, -64.0538, "Antarctica/Palmer"),
    ("Rovaniemi", 66.5039, 25.7294, "Europe/Helsinki"),
    ("Rothera", -67.5679, -68.1260, "Antarctica/Rothera"),
    ("Kiruna", 67.8558, 20.2253, "Europe/Stockholm"),
    ("Inuvik", 68.3607, -133.7230, "America/Inuvik"),
    ("Murmansk", 68.9585, 33.0827, "Europe/Moscow"),
    ("Norilsk", 69.3535, 88.2027, "Asia/Krasnoyarsk"),
    ("Tromso", 69.6492, 18.9553, "Europe/Oslo"),
]


# Grazing Moon events that a rise/set search misses or misplaces unless it falls back to the
# lowest altitude between transits: Norilsk 1987-11-26 (moonrise), Kiruna 1987-08-03 (moonset),
# Reykjavik 2006-12-04, Tromso 2024-11-21.
GRAZING = [("Norilsk", "1987-11-25", 3), ("Kiruna", "1987-08-02", 3), ("Reykjavik", "2006-12-03", 3),
           ("Tromso", "2024-11-20", 3)]


class Timeout(Exception):
    pass


def _alarm(signum, frame):
    raise Timeout()


class Reference:
    """ephem at one place."""

    def __init__(self, lat, lng):
        self.obs = ephem.Observer()
        self.obs.lat = str(lat)
        self.obs.lon = str(lng)
        self.obs.elevation = 0
        self.obs.pressure = 0
        self.obs.horizon = "-0:34"
        self.fallbacks = 0

    def margin(self, body, t):
        """The upper limb's altitude above -34' at t (radians)."""
        self.obs.date = t
        body.compute(self.obs)
        return body.alt + body.radius - HORIZON

    def transit_near(self, body, t):
        before = float(self.obs.previous_transit(body, start=t))
        after = float(self.obs.next_transit(body, start=t))
        return before if t - before < after - t else after

    def lowest(self, body, a, b):
        """Golden-section search for the lowest altitude between a and b."""
        g = (math.sqrt(5) - 1) / 2
        c, d = b - g * (b - a), a + g * (b - a)
        fc, fd = self.margin(body, c), self.margin(body, d)
        while abs(b - a) > 20 * SECOND:
            if fc < fd:
                b, d, fd = d, c, fc
                c = b - g * (b - a)
                fc = self.margin(body, c)
            else:
                a, c, fc = c, d, fd
                d = a + g * (b - a)
                fd = self.margin(body, d)
        return (c, fc) if fc < fd else (d, fd)

    def crossing(self, body, above, below):
        while abs(above - below) > 0.1 * SECOND:
            mid = (above + below) / 2
            if self.margin(body, mid) < 0:
                below = mid
            else:
                above = mid
        return (above + below) / 2

    def event(self, body, transit, side):
        """The rise (side -1) before or the set (1) after the transit, up to the neighbouring
        transit: (time or None, the neighbouring transit, the lowest margin when it was searched)."""
        if side < 0:
            neighbour = float(self.obs.previous_transit(body, start=transit - HOUR))
        else:
            neighbour = float(self.obs.next_transit(body, start=transit + HOUR))
        found = None
        signal.setitimer(signal.ITIMER_REAL, EPHEM_TIME_LIMIT)
        try:
            if side < 0:
                found = float(self.obs.previous_rising(body, start=transit, use_center=False))
            else:
                found = float(self.obs.next_setting(body, start=transit, use_center=False))
        except (Timeout, ephem.CircumpolarError):
            found = None
        finally:
            signal.setitimer(signal.ITIMER_REAL, 0)
        if found is not None and min(transit, neighbour) < found < max(transit, neighbour):
            return found, neighbour, None
        self.fallbacks += 1
        low, low_margin = self.lowest(body, transit, neighbour)
        if low_margin >= 0:
            return None, neighbour, low_margin
        return self.crossing(body, transit, low), neighbour, low_margin


def parse_ut(text):
    return float(ephem.Date(datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ")))


def parse_wall(text):
    return float(ephem.Date(datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S")))


def polar_edges(lat, lng, year):
    """Dates (YYYY-MM-DD, local mean) starting four-day runs around the days on which the Sun's
    transit or lowest altitude crosses the horizon of rising and setting."""
    ref = Reference(lat, lng)
    sun = ephem.Sun()
    starts = []
    previous = None
    day = datetime.date(year, 1, 1)
    while day.year == year:
        noon = float(ephem.Date(datetime.datetime(day.year, day.month, day.day, 12))) - lng / 360.0
        transit = ref.transit_near(sun, noon)
        up = ref.margin(sun, transit) >= 0
        low = ref.margin(sun, float(ref.obs.next_antitransit(sun, start=transit))) >= 0
        state = (up, low)
        if previous is not None and state != previous:
            starts.append((day - datetime.timedelta(days=2)).isoformat())
        previous = state
        day += datetime.timedelta(days=1)
    return starts


def cases():
    """(place, first date, days)."""
    out = []
    for i, place in enumerate(PLACES):
        for k in range(2):
            n = 2 * i + k
            year = 1950 + (37 * n) % 101
            date = datetime.date(year, 1 + (5 * n) % 12, 1 + (11 * n) % 28)
            out.append((place, date.isoformat(), 2))
        if abs(place[1]) > 64:
            year = 1950 + (29 * i) % 101
            for start in polar_edges(place[1], place[2], year):
                out.append((place, start, 4))
    by_name = {place[0]: place for place in PLACES}
    out.extend((by_name[name], date, days) for name, date, days in GRAZING)
    return out


@unittest.skipUnless(ephem, "python3-ephem is not installed")
@unittest.skipUnless(CLI, "horavel-cli was not built")
@unittest.skipUnless(os.path.isfile(VSOP87), "VSOP87D.ear is not in the shared data")
@unittest.skipUnless(zoneinfo_folder(), "no tz release: neither shared data nor the system's tzdata.zi")
class SkyAgainstEphem(unittest.TestCase):
    def setUp(self):
        signal.signal(signal.SIGALRM, _alarm)
        self.worst = {kind: [0.0, 0.0, 0] for kind in WINDOWS}
        self.failures = []
        self.flags = {"compared": 0, "guarded": 0}

    def within(self, kind, where, ours, theirs):
        delta = (ours - theirs) / SECOND
        low, high = WINDOWS[kind]
        worst = self.worst[kind]
        worst[0], worst[1], worst[2] = min(worst[0], delta), max(worst[1], delta), worst[2] + 1
        if not low <= delta <= high:
            self.failures.append("%s %s: %+.1f s off ephem (%s)" % (where, kind, delta, ephem.Date(theirs)))

    def flag(self, where, what, ours, margin, body):
        if abs(margin) < GUARD[body.name]:
            self.flags["guarded"] += 1
            return
        self.flags["compared"] += 1
        if ours != (margin >= 0):
            self.failures.append("%s %s: ours %s, ephem's altitude %+.1f\" from the threshold" %
                                 (where, what, ours, math.degrees(margin) * 3600))

    def check_transit(self, ref, body, where, kind, data, expected_near):
        transit = parse_ut(data["transit"]["ut"])
        self.within(kind, where, transit, ref.transit_near(body, transit))
        if expected_near is not None:
            self.within(kind, where + " (which transit)", transit, expected_near)
        self.flag(where, "up", data["up"], ref.margin(body, transit), body)
        if not data["up"]:
            return
        for side, name in ((-1, "rise"), (1, "set")):
            event, neighbour, low_margin = ref.event(body, transit, side)
            ours = data[name]
            if event is None or not ours["found"]:
                if low_margin is None:
                    low_margin = ref.lowest(body, transit, neighbour)[1]
                # found exactly where the lowest altitude lies below the threshold
                self.flag(where, name + " found", not ours["found"], low_margin, body)
            else:
                kind_event = "sun rise/set" if body.name == "Sun" else "moon rise/set"
                self.within(kind_event, where + " " + name, parse_ut(ours["ut"]), event)

    def check_day(self, ref, day, lng):
        where = "%s %s" % (day["zone"], day["date"])
        midnight_wall = parse_wall(day["date"] + "T00:00:00")
        sun = day["sun"]
        if sun["transit"]["found"]:
            self.assertEqual(sun["transit"]["wall"][:10], day["date"], where + ": the Sun's transit is on another date")
            self.check_transit(ref, ephem.Sun(), where + " Sun", "sun transit", sun, None)
        moon0 = day["moon"][0]
        offset = parse_wall(moon0["transit"]["wall"]) - parse_ut(moon0["transit"]["ut"])
        first = ref.transit_near(ephem.Moon(), midnight_wall - offset)
        second = float(ref.obs.next_transit(ephem.Moon(), start=first + 0.5))
        # Where local midnight lies half-way between two transits either may be the nearest.
        midnight = midnight_wall - offset
        before = float(ref.obs.previous_transit(ephem.Moon(), start=midnight))
        after = float(ref.obs.next_transit(ephem.Moon(), start=midnight))
        tie = abs((midnight - before) - (after - midnight)) < 0.5 * HOUR
        self.check_transit(ref, ephem.Moon(), where + " Moon 1", "moon transit", moon0, None if tie else first)
        self.check_transit(ref, ephem.Moon(), where + " Moon 2", "moon transit", day["moon"][1],
                           None if tie else second)

    def check_seasons_and_phases(self, day, seen):
        where = "%s %s" % (day["zone"], day["date"])
        year, month = int(day["date"][:4]), int(day["date"][5:7])
        if year not in seen:
            seen.add(year)
            start = ephem.Date("%d/1/1" % year)
            theirs = [ephem.next_vernal_equinox(start), ephem.next_summer_solstice(start),
                      ephem.next_autumnal_equinox(start), ephem.next_winter_solstice(start)]
            for ours, t in zip(day["seasons"], theirs):
                self.assertTrue(ours["found"], where)
                self.within("season", where, parse_ut(ours["ut"]), float(t))
        if (year, month) not in seen:
            seen.add((year, month))
            t = ephem.previous_last_quarter_moon(ephem.Date("%d/%d/1" % (year, month)))
            search = [ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
                      ephem.next_last_quarter_moon]
            for i, ours in enumerate(day["phases"]):
                t = search[i % 4](t)
                self.assertTrue(ours["found"], where)
                self.within("phase", where + " " + ours["name"], parse_ut(ours["ut"]), float(t))

    def test_sky_against_ephem(self):
        tz = zoneinfo_folder()
        seen = set()
        days = 0
        fallbacks = 0
        for (name, lat, lng, zone), date, count in cases():
            out = subprocess.run([CLI, "sky", "--json", "--lat", str(lat), "--lng", str(lng), "--zone", zone,
                                  "--date", date, "--days", str(count), "--tz-dir", tz, "--vsop87", VSOP87],
                                 capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=120)
            self.assertEqual(out.returncode, 0, "%s %s: %s" % (name, date, out.stderr))
            ref = Reference(lat, lng)
            for line in out.stdout.splitlines():
                day = json.loads(line)
                self.check_seasons_and_phases(day, seen)
                self.check_day(ref, day, lng)
                days += 1
            fallbacks += ref.fallbacks
        summary = ["%d place-days; flags compared %d, within the guard %d; ephem's rise/set replaced by the "
                   "altitude search %d times" % (days, self.flags["compared"], self.flags["guarded"], fallbacks)]
        for kind, (low, high, n) in self.worst.items():
            summary.append("  %-14s %5d compared, ours - ephem from %+7.1f s to %+7.1f s (window %+d..%+d)" %
                           (kind, n, low, high, *WINDOWS[kind]))
        print("\n".join(summary), file=sys.stderr)
        self.assertFalse(self.failures, "\n".join(self.failures[:40]))


if __name__ == "__main__":
    script_test.main()
