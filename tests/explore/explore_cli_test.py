"""horavel-cli explore: the exact text and JSON forms that other tools parse,
errors, and the tables' values against real peers: zdump for the next clock
change, python3-ephem for the equation of time, the Sun and the Moon of polar
and ordinary days, the Moon's phases and the seasons; Meeus for the Julian day."""
import datetime
import json
import math
import os
import re
import subprocess
import unittest

from shared_data import zoneinfo_folder

import ephem
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ["HORAVEL_SHARED_DATA"]
VSOP87 = os.path.join(SHARED, "VSOP87", "VSOP87D.ear")


TZ = zoneinfo_folder()
LONDON = "London|Europe/London|51.5074|-0.1278"
TROMSO = "Tromso|Europe/Oslo|69.65|18.96"
TABS = ["Civil", "Solar", "Sidereal", "Astro", "Sun", "Moon", "Phases", "Seasons"]


def run(*args, vsop87=VSOP87):
    return subprocess.run([CLI, "explore", *args, "--tz-dir", TZ, "--vsop87", vsop87], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=60)


def table(clock, at, tab):
    """The rows of one tab as (left, right, instant or None)."""
    out = run("--json", "--clock", clock, "--at", at, "--tab", tab)
    assert out.returncode == 0, out.stderr
    [t] = json.loads(out.stdout)["tabs"]
    return [(r["left"], r["right"], r.get("instant")) for r in t["rows"]]


def seconds(duration):
    """FormatDuration text ("-1m 56s ", "+2h 2m 26s ") as seconds."""
    text = duration.strip()
    sign = -1 if text.startswith("-") else 1
    units = {"d": 86400, "h": 3600, "m": 60, "s": 1}
    return sign * sum(int(n) * units[u] for n, u in re.findall(r"(\d+)([dhms])", text))


def ephem_time(iso):
    return ephem.Date(iso.rstrip("Z").replace("T", " "))


def observer(lat, lng, at):
    o = ephem.Observer()
    o.lat, o.lon, o.elevation, o.pressure = str(lat), str(lng), 0, 0
    o.horizon = "-0:34"
    o.date = at
    return o


def iso_minutes(d):
    return ephem.Date(d).datetime().strftime("%Y-%m-%dT%H:%M")


@unittest.skipUnless(TZ, "no tz release: neither shared data nor the system's tzdata.zi")
@unittest.skipUnless(os.path.isfile(VSOP87), "VSOP87D.ear is not in the shared data")
class ExploreCommand(unittest.TestCase):
    def test_text_form_lists_every_tab_row_by_row(self):
        out = run("--clock", LONDON, "--at", "2024-06-21T10:00:00.6Z", "--tab", "all")
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = out.stdout.split("\n")
        self.assertEqual(lines[:3], ["place\tLondon", "ut\t2024-06-21T10:00:00Z",
                                     "wall\t2024-06-21T11:00:00\tBST\tdaylight"])
        self.assertEqual([line.split("\t")[1] for line in lines if line.startswith("tab\t")], TABS)
        rows = [line.split("\t") for line in lines[3:] if line and not line.startswith("tab\t")]
        for row in rows:
            self.assertRegex(row[0], r"^\d+$")
            self.assertIn(len(row), (3, 4), row)
            if len(row) == 4:
                self.assertRegex(row[3], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        # The fixed C locale: short weekday, "d MMM yyyy", 24-hour time with seconds.
        self.assertIn(["2", "Universal Time (UT)", "Fri 21 Jun 2024  10:00:00 UT"], rows)
        self.assertIn(["0", "", "June 2024"], rows)
        self.assertIn(["3", "Delta T (\u0394T)", "+1m 14s "], rows)

    def test_json_form(self):
        out = run("--json", "--clock", "|Asia/Tokyo|35.7|139.7", "--at", "2024-06-21T10:00:00Z")
        self.assertEqual(out.returncode, 0, out.stderr)
        doc = json.loads(out.stdout)
        self.assertEqual(list(doc), ["place", "zone", "ut", "wall", "abbr", "daylight", "tabs"])
        self.assertEqual(doc["place"], "35\u00b0 42' 0\" N  139\u00b0 42' 0\" E")  # no name: the coordinates
        self.assertEqual((doc["wall"], doc["abbr"], doc["daylight"]), ("2024-06-21T19:00:00", "JST", False))
        [civil] = doc["tabs"]
        self.assertEqual((civil["tab"], civil["caption"]), ("civil", "Civil"))
        # No change planned in Japan: rows 5 and 6 stay empty.
        self.assertEqual(civil["rows"][4], {"left": "Next Clock Change", "right": "(no changes planned)"})
        self.assertEqual(civil["rows"][5:], [{"left": "", "right": ""}] * 2)

    def test_clock_coordinates_in_every_form(self):
        # An unnamed clock is shown by its coordinates: every form of them gives the same place.
        place = "35\u00b0 42' 0\" N  139\u00b0 42' 0\" E"
        for lat, lng in [("35.7", "139.7"), ("35d42m N", "139d42m E"), ("35°42′N", "139°42′E"),
                         ("35 42 0", "139:42:00 e")]:
            with self.subTest(lat=lat, lng=lng):
                out = run("--json", "--clock", "|Asia/Tokyo|%s|%s" % (lat, lng), "--at", "2024-06-21T10:00:00Z")
                self.assertEqual(out.returncode, 0, out.stderr)
                self.assertEqual(json.loads(out.stdout)["place"], place)

    def test_next_clock_change_against_zdump(self):
        rows = table(LONDON, "2024-06-21T10:00:00Z", "civil")
        self.assertEqual(rows[3][0], "Local Clock Time (UT+0s+1h )")
        # zdump -v lists each change as the last second before it and the first after it.
        dump = subprocess.run(["zdump", "-v", "-c", "2024,2025", "Europe/London"], capture_output=True,
                              text=True, check=True).stdout
        states = [(datetime.datetime.strptime(ut, "%a %b %d %H:%M:%S %Y").strftime("%Y-%m-%dT%H:%M:%SZ"), abbr, dst)
                  for ut, abbr, dst in re.findall(r"(\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4}) UT = .* (\S+) isdst=(\d)",
                                                  dump)]
        changes = [(b[0], b[1]) for a, b in zip(states, states[1:]) if a[1:] != b[1:]]
        next_change = min(c for c in changes if c[0] > "2024-06-21")
        self.assertEqual(next_change, (rows[6][2], rows[6][1].split()[-1]))
        self.assertEqual(rows[5], ("  In +127d 15h , at", "Sun 27 Oct 2024  02:00:00 BST", "2024-10-27T01:00:00Z"))
        self.assertEqual(rows[6], ("  Turn Clocks -1h  to", "Sun 27 Oct 2024  01:00:00 GMT", "2024-10-27T01:00:00Z"))
        # Before the zone's standard time: local mean time.
        lmt = table("|America/New_York|40.7|-74", "1850-01-01T12:00:00Z", "civil")
        self.assertEqual(lmt[3], ("Local Clock Time (Solar Mean Time)", "Tue 1 Jan 1850  07:04:00 LMT", None))

    def test_equation_of_time_before_and_after_the_transit(self):
        transit = table(LONDON, "2024-06-21T10:00:00Z", "sun")[3][2]
        noon = ephem_time(transit)
        for offset_s in (-60, 60):
            at = ephem.Date(noon + offset_s * ephem.second)
            rows = table(LONDON, at.datetime().strftime("%Y-%m-%dT%H:%M:%SZ"), "solar")
            # Local apparent time passes 12:00 at the transit: a minute before it reads 11:59,
            # a minute after 12:01 (to the second that the instants are truncated to).
            h, m, s = map(int, re.search(r"(\d\d):(\d\d):(\d\d) LAT$", rows[6][1]).groups())
            self.assertAlmostEqual(h * 3600 + m * 60 + s, 43200 + offset_s, delta=1, msg=rows[6])
            o = observer(51.5074, -0.1278, at)
            sun = ephem.Sun(o)
            hour_angle = (o.sidereal_time() - sun.ra) / (2 * math.pi) * 86400
            # ephem's days begin at noon.
            lmt = ((at + 0.5) % 1) * 86400 + (-0.1278 / 15) * 3600
            eot = (43200 + hour_angle - lmt + 43200) % 86400 - 43200
            self.assertAlmostEqual(seconds(rows[5][1]), eot, delta=2, msg=rows)

    def test_julian_day_number(self):
        # Meeus, Astronomical Algorithms, example 7.a: 1957 October 4.81 is JD 2436116.31.
        rows = table("|Etc/UTC|0|0", "1957-10-04T19:26:24Z", "astro")
        self.assertEqual(rows[6], ("Julian Day Number (UT)", "2436116.31 JDN", None))

    def test_polar_sun_keeps_the_solar_noon(self):
        for at, stays, error in (("2024-06-21T10:00:00Z", "(stays up)", ephem.AlwaysUpError),
                                 ("2024-12-21T10:00:00Z", "(stays down)", ephem.NeverUpError)):
            with self.assertRaises(error):
                observer(69.65, 18.96, at.rstrip("Z").replace("T", " ")).next_rising(ephem.Sun())
            rows = table(TROMSO, at, "sun")
            self.assertEqual((rows[2][0], rows[2][1], rows[4][0], rows[4][1]), ("Sunrise", stays, "Sunset", stays))
            self.assertTrue(rows[3][0].startswith("Apparent Solar Noon, in "), rows)
            o = observer(69.65, 18.96, at.rstrip("Z").replace("T", " "))
            self.assertAlmostEqual(ephem_time(rows[3][2]), o.next_transit(ephem.Sun()), delta=3 * ephem.second)

    def test_moon_day_rows(self):
        # London, 21 June 2024: the transit just after midnight and its set, then a rise that
        # belongs to the next day's transit.
        rows = table(LONDON, "2024-06-21T10:00:00Z", "moon")
        self.assertEqual([r[0].split(",")[0] for r in rows[2:6]], ["Transit", "Moonset", "", "Moonrise"])
        o = observer(51.5074, -0.1278, "2024-06-20 23:00")
        rise = o.next_rising(ephem.Moon())
        self.assertEqual(rows[5][2][:16], iso_minutes(rise))
        o.date = rise
        self.assertEqual(ephem.Date(o.next_transit(ephem.Moon())).datetime().day, 21 + 1)
        # Tromso, 14 January 2025 (CET): the Moon is circumpolar and crosses the meridian on neither
        # side of the day, so no event falls on it.
        rows = table(TROMSO, "2025-01-14T10:00:00Z", "moon")
        self.assertEqual(rows[2], ("All day", "(stays up)", None))
        o = observer(69.65, 18.96, "2025-01-13 23:00")  # local midnight
        self.assertGreater(o.next_transit(ephem.Moon()), ephem.Date("2025-01-14 23:00"))
        with self.assertRaises(ephem.AlwaysUpError):
            o.next_rising(ephem.Moon())

    def test_only_the_months_phases(self):
        for month, count in (("2024-05", 5), ("2024-06", 4)):
            rows = table("|Etc/UTC|0|0", month + "-15T12:00:00Z", "phases")
            listed = [r for r in rows[2:] if r[2]]
            self.assertEqual(len(listed), count, rows)
            expected = []
            for name, search in (("New Moon", ephem.next_new_moon), ("First Quarter", ephem.next_first_quarter_moon),
                                 ("Full Moon", ephem.next_full_moon), ("Last Quarter", ephem.next_last_quarter_moon)):
                t = search(month.replace("-", "/") + "/1")
                while iso_minutes(t)[:7] == month:
                    expected.append((iso_minutes(t), name))
                    t = search(t)
            self.assertEqual([(r[2][:16], r[0].split(",")[0].strip()) for r in listed], sorted(expected))

    def test_seasons_of_a_past_year(self):
        rows = table(LONDON, "2020-12-31T12:00:00Z", "seasons")
        self.assertEqual(rows[0][1], "2020")
        t = ephem.Date("2020/1/1")
        for row, (name, search) in zip(rows[2:6], (("March Eqx", ephem.next_equinox), ("June Sol", ephem.next_solstice),
                                                   ("September Eqx", ephem.next_equinox),
                                                   ("December Sol", ephem.next_solstice))):
            t = search(t)
            self.assertTrue(row[0].startswith(name + ", was -"), row)
            # Ours is the nearest minute of a slightly different theory.
            self.assertAlmostEqual(ephem_time(row[2]), t, delta=61 * ephem.second)

    def test_without_the_suns_series(self):
        out = run("--json", "--clock", LONDON, "--at", "2024-06-21T10:00:00Z", "--tab", "sun", vsop87="missing.ear")
        self.assertEqual(out.returncode, 0, out.stderr)
        rows = json.loads(out.stdout)["tabs"][0]["rows"]
        self.assertEqual([r["right"] for r in rows[2:5]], ["(no Sun series)"] * 3)

    def test_bad_input(self):
        for args, status, message in (
                (["--clock", "London|Europe/London|51.5"], 2, "needs four fields"),
                (["--clock", "London|Europe/London|95|0"], 2, "latitude"),
                (["--clock", LONDON, "--at", "yesterday"], 2, "cannot read the time"),
                (["--clock", LONDON, "--tab", "planets"], 2, "planets"),
                (["--clock", "London|Europe/London|51.5|0 7 39 X"], 2, 'longitude "0 7 39 X"'),
                (["--clock", LONDON, "--at", "2024-06-21T10:00:00"], 2, "has no zone: add Z"),
                (["--clock", "x|Nowhere/Zone|1|2"], 1, 'unknown zone "Nowhere/Zone"')):
            out = run(*args)
            self.assertEqual(out.returncode, status, (args, out.stderr))
            self.assertEqual(out.stdout, "")
            self.assertIn(message, out.stderr)
            self.assertEqual(len(out.stderr.splitlines()), 1, out.stderr)


if __name__ == "__main__":
    script_test.main()
