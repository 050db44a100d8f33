"""horavel-cli sky and astro: the exact JSON forms that other tools parse, the
coordinate forms, exit codes for bad input, and the results without the Sun's
series. Times are checked against python3-ephem 4.1.4 values quoted here."""
import datetime
import json
import os
import subprocess
import unittest
import zoneinfo

from shared_data import zoneinfo_folder
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ["HORAVEL_SHARED_DATA"]
VSOP87 = os.path.join(SHARED, "VSOP87", "VSOP87D.ear")


TZ = zoneinfo_folder()
LONDON = ["--lat", "51.5074", "--lng", "-0.1278", "--zone", "Europe/London"]


# Only `render` starts the GUI machinery: sky and astro run without any display.
NO_DISPLAY = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def run(*args, vsop87=VSOP87):
    return subprocess.run([CLI, *args, "--tz-dir", TZ, "--vsop87", vsop87], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=60, env=NO_DISPLAY)


EVENT_KEYS = ["found", "ut", "wall", "abbr"]


@unittest.skipUnless(TZ, "no tz release: neither shared data nor the system's tzdata.zi")
class SkyCommand(unittest.TestCase):
    def check_event(self, event, found):
        self.assertEqual(event["found"], found, event)
        self.assertEqual([k for k in event if k != "name"], EVENT_KEYS if found else ["found"])
        if found:
            self.assertRegex(event["ut"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
            self.assertRegex(event["wall"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$")

    @unittest.skipUnless(os.path.isfile(VSOP87), "VSOP87D.ear is not in the shared data")
    def test_json_form_and_values(self):
        out = run("sky", "--json", *LONDON, "--date", "2024-06-21")
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = out.stdout.splitlines()
        self.assertEqual(len(lines), 1)
        day = json.loads(lines[0])
        self.assertEqual(list(day), ["date", "zone", "lat", "lng", "seasons", "phases", "sun", "moon"])
        self.assertEqual((day["date"], day["zone"], day["lat"], day["lng"]),
                         ("2024-06-21", "Europe/London", 51.5074, -0.1278))
        self.assertEqual(len(day["seasons"]), 4)
        for event in day["seasons"]:
            self.check_event(event, True)
        self.assertEqual([p["name"] for p in day["phases"]],
                         ["New Moon", "First Quarter", "Full Moon", "Last Quarter"] * 2)
        for event in day["phases"]:
            self.check_event(event, True)
        self.assertEqual(list(day["sun"]), ["up", "rise", "transit", "set"])
        self.assertEqual(len(day["moon"]), 2)
        for body in [day["sun"], *day["moon"]]:
            self.assertIs(body["up"], True)
            for key in ("rise", "transit", "set"):
                self.check_event(body[key], True)
        # python3-ephem: sunrise 03:43:14 UT, sunset 20:21:36 UT (ours truncated to the minute);
        # September equinox 12:43:32 UT (ours the nearest minute); new Moon 2024-07-05 22:57:20 UT.
        self.assertEqual(day["sun"]["rise"], {"found": True, "ut": "2024-06-21T03:43:00Z",
                                              "wall": "2024-06-21T04:43:00", "abbr": "BST"})
        self.assertEqual(day["sun"]["set"]["ut"], "2024-06-21T20:21:00Z")
        self.assertEqual(day["seasons"][2]["ut"], "2024-09-22T12:44:00Z")
        self.assertEqual(day["phases"][4]["ut"], "2024-07-05T22:57:00Z")
        self.assertEqual(day["seasons"][0]["abbr"], "GMT")

    @unittest.skipUnless(os.path.isfile(VSOP87), "VSOP87D.ear is not in the shared data")
    def test_consecutive_days_and_coordinate_forms(self):
        out = run("sky", "--json", "--lat", "33 51 54 S", "--lng", "151°12'30\"E", "--zone", "Australia/Sydney",
                  "--date", "2024-12-30", "--days", "3")
        self.assertEqual(out.returncode, 0, out.stderr)
        days = [json.loads(line) for line in out.stdout.splitlines()]
        self.assertEqual([d["date"] for d in days], ["2024-12-30", "2024-12-31", "2025-01-01"])
        self.assertEqual((days[0]["lat"], days[0]["lng"]), (-33.865, 151.208333))
        # A new year brings its own seasons; every day its own Sun.
        self.assertEqual(days[1]["seasons"][3]["ut"][:10], "2024-12-21")
        self.assertEqual(days[2]["seasons"][0]["ut"][:10], "2025-03-20")
        self.assertEqual([d["sun"]["transit"]["wall"][:10] for d in days], [d["date"] for d in days])

    @unittest.skipUnless(os.path.isfile(VSOP87), "VSOP87D.ear is not in the shared data")
    def test_a_date_the_clocks_skip_has_no_sky(self):
        apia = ["--lat", "-13.8", "--lng", "-171.75", "--zone", "Pacific/Apia"]
        out = run("sky", "--json", *apia, "--date", "2011-12-29", "--days", "3")
        self.assertEqual(out.returncode, 1)
        self.assertEqual([json.loads(line)["date"] for line in out.stdout.splitlines()], ["2011-12-29", "2011-12-31"])
        self.assertIn("2011-12-30 does not occur in Pacific/Apia", out.stderr)
        out = run("sky", *apia, "--date", "2011-12-30")
        self.assertEqual((out.returncode, out.stdout), (1, ""))

    @unittest.skipUnless(os.path.isfile(VSOP87), "VSOP87D.ear is not in the shared data")
    def test_sun_transit_on_the_local_date_far_from_the_longitude(self):
        # Kiritimati keeps UTC+14 at 157° W: its clock runs a day ahead of its mean time.
        out = run("sky", "--json", "--lat", "1.8721", "--lng", "-157.4278", "--zone", "Pacific/Kiritimati",
                  "--date", "2024-03-20")
        self.assertEqual(out.returncode, 0, out.stderr)
        sun = json.loads(out.stdout)["sun"]
        self.assertEqual([sun[k]["wall"][:10] for k in ("rise", "transit", "set")], ["2024-03-20"] * 3)
        self.assertEqual(sun["transit"]["ut"][:13], "2024-03-19T22")

    @unittest.skipUnless(os.path.isfile(VSOP87), "VSOP87D.ear is not in the shared data")
    def test_polar_day_and_night(self):
        for date, up in (("2024-06-21", True), ("2024-12-21", False)):
            out = run("sky", "--json", "--lat", "69.6492", "--lng", "18.9553", "--zone", "Europe/Oslo", "--date", date)
            self.assertEqual(out.returncode, 0, out.stderr)
            sun = json.loads(out.stdout)["sun"]
            self.assertEqual(sun["up"], up, date)
            self.check_event(sun["transit"], True)
            self.check_event(sun["rise"], False)
            self.check_event(sun["set"], False)

    def test_without_the_suns_series(self):
        out = run("sky", "--json", *LONDON, "--date", "2024-06-21", vsop87="no-such-file.ear")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertIn("no-such-file.ear", out.stderr)
        day = json.loads(out.stdout)
        for event in day["seasons"] + day["phases"]:
            self.check_event(event, False)
        self.assertEqual(day["sun"], {"up": False, "rise": {"found": False}, "transit": {"found": False},
                                      "set": {"found": False}})
        # The Moon needs no series.
        self.check_event(day["moon"][0]["transit"], True)

    def test_date_defaults_to_today_in_the_zone(self):
        # The zones' own dates now, by the system's zone files, read on both sides of the run:
        # Kiritimati (UTC+14) and Pago Pago (UTC-11) never share a date.
        for zone in ("Pacific/Kiritimati", "Pacific/Pago_Pago"):
            with self.subTest(zone=zone):
                today = lambda: datetime.datetime.now(zoneinfo.ZoneInfo(zone)).date()
                before = today()
                out = run("sky", "--json", "--lat", "0", "--lng", "0", "--zone", zone, "--days", "2",
                          vsop87=os.devnull)
                after = today()
                self.assertEqual(out.returncode, 0, out.stderr)
                dates = [json.loads(line)["date"] for line in out.stdout.splitlines()]
                self.assertIn(dates, [[d.isoformat(), (d + datetime.timedelta(days=1)).isoformat()]
                                      for d in (before, after)])

    def test_coordinate_forms(self):
        # (--lat, --lng, degrees they stand for, or None and the word of the usage error)
        cases = [
            ("51.5", "-0.1275", (51.5, -0.1275)),
            ("+51.5", "0.1275 W", (51.5, -0.1275)),
            ("51d30m N", "0d7m39s W", (51.5, -0.1275)),
            ("51°30′N", "0°7′39″W", (51.5, -0.1275)),
            ("51°30'N", "0°7'39\"W", (51.5, -0.1275)),
            ("51 30 0 n", "0 7 39 w", (51.5, -0.1275)),
            ("33:51:54S", "151:12:30E", (-33.865, 151.208333)),
            ("33 51 54s", "151 12 30", (-33.865, 151.208333)),  # s after blanks: south
            ("51d30m15s", "0d0m15s E", (51.504167, 0.004167)),  # s after minutes: seconds
            ("51°7″", "-0 7 39", (51.001944, -0.1275)),  # seconds without minutes; a sign on DMS
            ("-90", "180 W", (-90.0, -180.0)),
            ("nan", "0", "latitude"),
            ("0", "inf", "longitude"),
            ("1e308", "0", "latitude"),
            ("0", "1e308", "longitude"),
            ("90.5", "0", "latitude"),
            ("0", "-180.5", "longitude"),
            ("51 60", "0", "latitude"),
            ("51.5 30", "0", "latitude"),
            ("-51 S", "0", "latitude"),
            ("51 E", "0", "latitude"),
            ("51 N 5", "0", "latitude"),
            ("", "0", "latitude"),
            ("0", "12 30 X", "longitude"),
        ]
        for lat, lng, expected in cases:
            for command in (["astro", "--at", "2024-06-21T10:00:00Z"], ["sky", "--zone", "UTC", "--date", "2024-06-21"]):
                with self.subTest(lat=lat, lng=lng, command=command[0]):
                    out = run(*command, "--json", "--lat", lat, "--lng", lng, vsop87=os.devnull)
                    if isinstance(expected, tuple):
                        self.assertEqual(out.returncode, 0, out.stderr)
                        doc = json.loads(out.stdout)
                        self.assertEqual((doc["lat"], doc["lng"]), expected)
                    else:
                        self.assertEqual(out.returncode, 2, out.stderr)
                        self.assertEqual(out.stdout, "")
                        self.assertIn('%s "%s"' % (expected, lat if expected == "latitude" else lng), out.stderr)

    def test_text_form(self):
        out = run("sky", *LONDON, "--date", "2024-06-21")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertTrue(out.stdout.startswith("Sky of 2024-06-21 at 51° 30' 27\" N  0° 7' 40\" W, Europe/London\n"),
                        out.stdout)
        self.assertIn("Moon, second transit:", out.stdout)

    def test_bad_input(self):
        cases = [
            (["--lat", "91", "--lng", "0", "--zone", "UTC", "--date", "2024-01-01"], 2, "latitude"),
            (["--lat", "51 N", "--lng", "12 30 X", "--zone", "UTC", "--date", "2024-01-01"], 2, "longitude"),
            (["--lat", "-51 S", "--lng", "0", "--zone", "UTC", "--date", "2024-01-01"], 2, "latitude"),
            (["--lat", "0", "--lng", "0", "--zone", "UTC", "--date", "2024-13-01"], 2, "date"),
            (["--lat", "0", "--lng", "0", "--zone", "UTC", "--date", "2024-01-01T12:00"], 2, "date"),
            (["--lat", "0", "--lng", "0", "--zone", "UTC", "--date", "1500-01-01"], 2, "years"),
            (["--lat", "0", "--lng", "0", "--zone", "UTC", "--date", "2024-01-01", "--days", "0"], 2, "--days"),
            (["--lat", "0", "--lng", "0", "--zone", "Mars/Olympus", "--date", "2024-01-01"], 1, "unknown zone"),
        ]
        for args, code, word in cases:
            out = run("sky", *args)
            self.assertEqual(out.returncode, code, (args, out.stderr))
            self.assertEqual(out.stdout, "")
            self.assertEqual(len(out.stderr.splitlines()), 1, out.stderr)
            self.assertIn(word, out.stderr)


@unittest.skipUnless(os.path.isfile(VSOP87), "VSOP87D.ear is not in the shared data")
@unittest.skipUnless(TZ, "no tz release: neither shared data nor the system's tzdata.zi")
class AstroCommand(unittest.TestCase):
    def test_json(self):
        out = run("astro", "--json", "--at", "2024-06-21T10:00:00Z", *LONDON)
        self.assertEqual(out.returncode, 0, out.stderr)
        a = json.loads(out.stdout)
        self.assertEqual((a["wall"], a["abbr"]), ("2024-06-21T11:00:00", "BST"))
        # python3-ephem at that instant: local sidereal time 3:59:51.83; the Sun at
        # RA 6:02:16.91, Dec 23:26:09.5, altitude 53:23:58.5, azimuth 128:25:24.6, 1.0161955 AU;
        # the Moon at RA 17:25:43.17, Dec -28:20:32.1, altitude -61:48:35.0, azimuth 317:01:14.6.
        self.assertEqual(a["lmst"], "3:59:52")
        sun, moon = a["sun"], a["moon"]
        for ours, theirs, tolerance in ((sun["ra_deg"], 90.570458, 2e-4), (sun["dec_deg"], 23.435972, 2e-4),
                                        (sun["alt_deg"], 53.399583, 2e-4), (sun["az_deg"], 128.423500, 3e-4),
                                        (sun["distance_au"], 1.0161955, 1e-6),
                                        (moon["ra_deg"], 261.429875, 5e-3), (moon["dec_deg"], -28.342250, 5e-3),
                                        (moon["alt_deg"], -61.809722, 5e-3), (moon["az_deg"], 317.020722, 5e-3)):
            self.assertAlmostEqual(ours, theirs, delta=tolerance)
        # Before the Sun's transit the equation of time is read from the negative hour angle:
        # about -1m 55s on 21 June, and local apparent time is mean time plus it.
        self.assertAlmostEqual(a["equation_of_time"], -115, delta=3)
        self.assertEqual(a["local_apparent_time"], "2024-06-21T09:57:34")
        self.assertEqual(a["lmt"], "2024-06-21T09:59:29")

    def test_equation_of_time_is_continuous_across_the_transit(self):
        values = []
        for at in ("2024-11-03T11:30:00Z", "2024-11-03T12:30:00Z"):
            out = run("astro", "--json", "--at", at, "--lat", "0", "--lng", "0")
            self.assertEqual(out.returncode, 0, out.stderr)
            values.append(json.loads(out.stdout)["equation_of_time"])
        # Early November the sundial is some 16 minutes ahead of the mean Sun.
        for value in values:
            self.assertAlmostEqual(value, 16 * 60 + 26, delta=10)

    def test_bad_time(self):
        out = run("astro", "--at", "yesterday", "--lat", "0", "--lng", "0")
        self.assertEqual(out.returncode, 2)
        self.assertIn("time", out.stderr)


if __name__ == "__main__":
    script_test.main()
