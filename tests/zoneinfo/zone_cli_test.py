"""horavel-cli zones/zone/local/transitions: the exact output forms that other
tools parse, exit codes, and the seeding of an empty data folder from the
system's tzdata.zi. Expected values are zdump lines of the release. Also the
conventions every zone subcommand shares: zone names in any letter case (and
the names suggested for an unknown one), longitudes in degrees, and instants
in Universal Time that say so."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from shared_data import zoneinfo_folder
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ["HORAVEL_SHARED_DATA"]
SYSTEM_ZI = "/usr/share/zoneinfo/tzdata.zi"


RELEASE = zoneinfo_folder()


def run(*args, data_folder=None):
    extra = ["--data-folder", data_folder] if data_folder else ["--tz-dir", RELEASE]
    return subprocess.run([CLI, *args, *extra], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=60)


# No series: these tests need the zones, not the Sun.
NO_SERIES = ["--vsop87", os.devnull]


def ok(test, out):
    test.assertEqual(out.returncode, 0, out.stderr)
    return out.stdout


def fields(line):
    """The key=value words of a text line as a dict."""
    return dict(word.split("=", 1) for word in line.split())


@unittest.skipUnless(RELEASE, "no tz release: neither shared data nor the system's tzdata.zi")
class ZoneCommands(unittest.TestCase):
    def test_zone_line(self):
        out = run("zone", "Europe/London", "2024-03-31T00:59:59Z")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout, "ut=2024-03-31T00:59:59Z standard=2024-03-31T00:59:59 "
                         "wall=2024-03-31T00:59:59 offset=0 save=0 abbr=GMT "
                         "next_ut=2024-03-31T01:00:00Z next_wall=2024-03-31T02:00:00 next_abbr=BST\n")
        out = run("zone", "Etc/UTC", "2024-01-01T00:00:00Z")
        self.assertTrue(out.stdout.endswith(" abbr=UTC next=never\n"), out.stdout)

    def test_zone_json(self):
        out = run("zone", "America/New_York", "2024-11-03T05:59:59Z", "--json")
        self.assertEqual(json.loads(out.stdout), {
            "ut": "2024-11-03T05:59:59Z", "standard": "2024-11-03T00:59:59", "wall": "2024-11-03T01:59:59",
            "offset": -14400, "save": 3600, "abbr": "EDT", "next_ut": "2024-11-03T06:00:00Z",
            "next_wall": "2024-11-03T01:00:00", "next_abbr": "EST"})
        self.assertEqual(json.loads(run("zone", "Etc/UTC", "2024-01-01T00:00:00Z", "--json").stdout)["next"],
                         "never")

    def test_local_time_of_a_repeated_hour(self):
        out = run("local", "America/New_York", "2024-11-03T01:30:00")
        self.assertEqual(out.stdout, "ut=2024-11-03T05:30:00Z standard=2024-11-03T00:30:00 "
                         "wall=2024-11-03T01:30:00 offset=-14400 save=3600 abbr=EDT kind=repeated\n")

    def test_local_kind_of_a_reading(self):
        # zdump: London goes from GMT to BST at 2024-03-31 01:00 UT (01:00 -> 02:00 local) and back at
        # 2024-10-27 01:00 UT (02:00 -> 01:00); Lord Howe moves by half an hour (02:00 -> 01:30 on
        # 2024-04-07, 02:00 -> 02:30 on 2024-10-06).
        cases = [
            ("Europe/London", "2024-03-31T00:59:59", "normal", "2024-03-31T00:59:59Z"),
            ("Europe/London", "2024-03-31T01:30:00", "skipped", "2024-03-31T00:30:00Z"),
            ("Europe/London", "2024-03-31T02:00:00", "normal", "2024-03-31T01:00:00Z"),
            ("Europe/London", "2024-10-27T01:30:00", "repeated", "2024-10-27T00:30:00Z"),
            ("Europe/London", "2024-10-27T02:00:00", "normal", "2024-10-27T02:00:00Z"),
            ("Australia/Lord_Howe", "2024-04-07T01:45:00", "repeated", "2024-04-06T14:45:00Z"),
            ("Australia/Lord_Howe", "2024-10-06T02:15:00", "skipped", "2024-10-05T15:15:00Z"),
            ("Etc/UTC", "2024-03-31T01:30:00", "normal", "2024-03-31T01:30:00Z"),
        ]
        for zone, wall, kind, ut in cases:
            with self.subTest(zone=zone, wall=wall):
                text = fields(ok(self, run("local", zone, wall)))
                self.assertEqual((text["kind"], text["ut"]), (kind, ut))
                doc = json.loads(ok(self, run("local", zone, wall, "--json")))
                self.assertEqual((doc["kind"], doc["ut"]), (kind, ut))

    def test_transitions_and_longitude(self):
        out = run("transitions", "America/New_York", "--from", "2024", "--to", "2025")
        self.assertEqual(out.stdout.splitlines(), [
            "2024-01-01T00:00:00Z -18000 0 EST",
            "2024-03-10T07:00:00Z -14400 1 EDT",
            "2024-11-03T06:00:00Z -18000 0 EST"])
        # Local mean time before 1883 follows the clock's longitude:
        # -4:56:02 is 74° 0' 30" W.
        out = run("transitions", "America/New_York", "--from", "1883", "--to", "1884", "--lng", "74 0 30 W")
        self.assertEqual(out.stdout.splitlines(), [
            "1883-01-01T00:00:00Z -17762 0 LMT", "1883-11-18T17:00:00Z -18000 0 EST"])

    def test_longitude_forms(self):
        # Local mean time on New York's LMT line is the longitude over 15 (a degree is 240 s).
        cases = [
            ("74 0 30 W", -17762),
            ("74d0m30s W", -17762),
            ("74°0′30″W", -17762),
            ("-74:00:30", -17762),
            ("-74.008333333333", -17762),
            ("120", 28800),   # degrees now, no longer arc-seconds
            ("-0.25", -60),
            ("180 W", -43200),
            ("181", None),
            ("-180.001", None),
            ("nan", None),
            ("1e308", None),
            ("74 0 30 N", None),
            ("74 60 W", None),
        ]
        for lng, offset in cases:
            for args in (["zone", "America/New_York", "1883-06-01T00:00:00Z"],
                         ["local", "America/New_York", "1883-06-01T00:00:00"],
                         ["transitions", "America/New_York", "--from", "1883", "--to", "1884"]):
                with self.subTest(lng=lng, command=args[0]):
                    out = run(*args, "--lng", lng)
                    if offset is None:
                        self.assertEqual(out.returncode, 2, out.stderr)
                        self.assertEqual(out.stdout, "")
                        self.assertIn('longitude "%s"' % lng, out.stderr)
                    elif args[0] == "transitions":
                        self.assertEqual(ok(self, out).split()[1], str(offset))
                    else:
                        self.assertEqual(fields(ok(self, out))["offset"], str(offset))

    def test_zone_names_in_any_case_and_suggestions(self):
        # Each subcommand that takes a zone, with the zone in its place.
        commands = {
            "zone": lambda z: ["zone", z, "2024-06-01T00:00:00Z"],
            "local": lambda z: ["local", z, "2024-06-01T09:00:00"],
            "transitions": lambda z: ["transitions", z, "--from", "2024", "--to", "2025"],
            "sky": lambda z: ["sky", "--json", "--lat", "35.7", "--lng", "139.7", "--zone", z,
                              "--date", "2024-06-01", *NO_SERIES],
            "astro": lambda z: ["astro", "--json", "--lat", "35.7", "--lng", "139.7", "--zone", z,
                                "--at", "2024-06-01T00:00:00Z", *NO_SERIES],
            "explore": lambda z: ["explore", "--json", "--clock", "|%s|35.7|139.7" % z,
                                  "--at", "2024-06-01T00:00:00Z", *NO_SERIES],
            "render": lambda z: ["render", "--out", os.devnull, "--clock", "|%s|35.7|139.7" % z],
        }
        # (typed, the name it finds, or None and the message for an unknown name)
        cases = [
            ("asia/tokyo", "Asia/Tokyo", None),
            ("ASIA/CALCUTTA", "Asia/Calcutta", None),  # a link
            ("Tokyo", None, 'unknown zone "Tokyo"; did you mean Asia/Tokyo?'),
            ("Indianapolis", None,
             'unknown zone "Indianapolis"; did you mean America/Indianapolis or America/Indiana/Indianapolis?'),
            ("eastern", None, 'unknown zone "eastern"; did you mean US/Eastern, Canada/Eastern or Pacific/Easter?'),
            ("Europe/Londn", None, 'unknown zone "Europe/Londn"; did you mean Europe/London?'),
            ("Mars/Olympus", None, 'unknown zone "Mars/Olympus"'),
        ]
        for typed, found, message in cases:
            for name, command in commands.items():
                if found and name == "render":
                    continue  # render draws; its own test covers the picture
                with self.subTest(typed=typed, command=name):
                    out = run(*command(typed))
                    if found:
                        # The same answer as for the name as written in the tables, which the JSON shows.
                        self.assertEqual(ok(self, out), ok(self, run(*command(found))))
                        if "--json" in command(typed):
                            self.assertEqual(json.loads(out.stdout.splitlines()[0])["zone"], found)
                    else:
                        self.assertEqual(out.returncode, 1, out.stderr)
                        self.assertEqual(out.stdout, "")
                        self.assertEqual(out.stderr, "horavel-cli: %s\n" % message)

    def test_instants_in_universal_time(self):
        # (typed, the UT it stands for, or None: a usage error naming the missing zone)
        cases = [
            ("2024-03-31T00:59:59Z", "2024-03-31T00:59:59Z"),
            ("2024-03-31T06:29:59+05:30", "2024-03-31T00:59:59Z"),
            ("2024-03-31T06:29:59+0530", "2024-03-31T00:59:59Z"),
            ("2024-03-30T16:59:59-08:00", "2024-03-31T00:59:59Z"),
            ("2024-03-31 00:59:59Z", "2024-03-31T00:59:59Z"),
            ("2024-03-31T01:00", None),
            ("2024-03-31T01:00:00", None),
            ("2024-03-31", None),
        ]
        commands = {
            "zone": lambda t: ["zone", "Europe/London", t],
            "astro": lambda t: ["astro", "--json", "--lat", "51.5", "--lng", "0", "--at", t, *NO_SERIES],
            "explore": lambda t: ["explore", "--json", "--clock", "|Europe/London|51.5|0", "--at", t,
                                  *NO_SERIES],
            "render": lambda t: ["render", "--out", os.devnull, "--clock", "|Europe/London|51.5|0", "--at", t],
        }
        for typed, ut in cases:
            for name, command in commands.items():
                if ut and name == "render":
                    continue  # render draws; its own test covers the picture
                with self.subTest(typed=typed, command=name):
                    out = run(*command(typed))
                    if ut is None:
                        self.assertEqual(out.returncode, 2, out.stderr)
                        self.assertEqual(out.stdout, "")
                        self.assertIn('the time "%s" has no zone: add Z for Universal Time' % typed, out.stderr)
                    elif name == "zone":
                        self.assertEqual(fields(ok(self, out))["ut"], ut)
                    else:
                        self.assertEqual(json.loads(ok(self, out))["ut"], ut)

    def test_zones_list_and_check(self):
        names = run("zones").stdout.splitlines()
        self.assertGreater(len(names), 300)
        self.assertEqual(names, sorted(names, key=lambda n: n.encode()))
        self.assertIn("Europe/London", names)
        self.assertNotIn("Asia/Calcutta", names)  # a link, not a zone
        self.assertEqual(run("zones", "--check").returncode, 0)

    def test_errors(self):
        out = run("zone", "No/Such_Zone", "2024-01-01T00:00:00Z")
        self.assertEqual(out.returncode, 1)
        self.assertEqual(len(out.stderr.splitlines()), 1)
        self.assertEqual(run("zone", "Europe/London", "yesterday").returncode, 2)
        self.assertEqual(run("local", "Europe/London", "2024-01-01T00:00:00Z").returncode, 2)
        for args in (["zone", "Europe/London", "--lng", "nan"], ["zone", "Europe/London", "--lng", "1e308"],
                     ["transitions", "Europe/London", "--from", "-2147483648", "--to", "2000"],
                     ["transitions", "Europe/London", "--from", "2000", "--to", "2147483647"]):
            with self.subTest(args=args):
                self.assertEqual(run(*args).returncode, 2)
        empty = tempfile.mkdtemp()
        try:
            out = subprocess.run([CLI, "zones", "--tz-dir", empty], capture_output=True, text=True)
            self.assertEqual(out.returncode, 1)
        finally:
            shutil.rmtree(empty)

    @unittest.skipUnless(shutil.which("zic") and shutil.which("zdump"), "needs zic and zdump")
    def test_save_suffixes_and_upper_case_time_suffixes_read_as_zic_reads_them(self):
        """SAVE "1:00s" is standard time and "0d" daylight time whatever the
        amount (isdst and the A/B abbreviation follow), and "2:00U" is UT:
        the changes equal those zic compiles and zdump lists."""
        release = tempfile.mkdtemp()
        try:
            source = ("Rule\tOdd\t1990\tonly\t-\tJan\t1\t0:00\t0\t-\n"
                      "Rule\tOdd\t2000\tonly\t-\tApr\t1\t2:00U\t1:00s\t-\n"
                      "Rule\tOdd\t2000\tonly\t-\tJul\t1\t2:00\t0d\t-\n"
                      "Rule\tOdd\t2000\tonly\t-\tOct\t1\t2:00S\t0\t-\n"
                      "Zone\tEtc/Odd\t1:00\tOdd\tSTD/DST\n")
            with open(os.path.join(release, "europe"), "w") as f:
                f.write(source)
            compiled = os.path.join(release, "compiled")
            subprocess.run(["zic", "-d", compiled, os.path.join(release, "europe")], check=True,
                           capture_output=True)
            dump = subprocess.run(["zdump", "-v", "-c", "1999,2002", os.path.join(compiled, "Etc", "Odd")],
                                  capture_output=True, text=True, check=True).stdout
            # zdump prints each change as the second before it and the change itself.
            changes = [line.split(" UT = ")[1].split() for line in dump.splitlines() if " UT = " in line][1::2]
            expected = [(int(words[-1].split("=")[1]), int(words[-2].split("=")[1]), words[-3])
                        for words in changes]
            out = subprocess.run([CLI, "transitions", "Etc/Odd", "--from", "2000", "--to", "2001", "--tz-dir",
                                  release], capture_output=True, text=True)
            self.assertEqual(out.returncode, 0, out.stderr)
            ours = [(int(offset), int(isdst), abbr)
                    for _, offset, isdst, abbr in (line.split() for line in out.stdout.splitlines()[1:])]
            self.assertEqual(ours, expected)
            self.assertEqual(ours, [(7200, 0, "STD"), (3600, 1, "DST"), (3600, 0, "STD")])
        finally:
            shutil.rmtree(release)

    def test_a_rule_line_of_a_year_type_is_reported_and_the_rest_is_used(self):
        release = tempfile.mkdtemp()
        try:
            with open(os.path.join(release, "europe"), "w") as f:
                f.write("Rule\tOdd\t2000\t2010\tspring\tApr\t1\t0\t1\tS\n"
                        "Zone\tEtc/Kept\t1:00\t-\tKEPT\n")
            out = subprocess.run([CLI, "zones", "--check", "--tz-dir", release], capture_output=True, text=True)
            self.assertEqual(out.returncode, 1)
            self.assertIn('europe:1: Rule TYPE "spring" is not supported', out.stdout + out.stderr)
            out = subprocess.run([CLI, "zone", "Etc/Kept", "2024-01-01T00:00:00Z", "--tz-dir", release],
                                 capture_output=True, text=True)
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertIn("abbr=KEPT", out.stdout)
        finally:
            shutil.rmtree(release)


class KeptIndex(unittest.TestCase):
    """A zone query keeps where the release's lines lie in the data folder's
    cache and goes straight to them next time; an edited release, a damaged
    index or something else at its path never changes an answer."""

    def test_edits_and_damage_never_change_an_answer(self):
        tmp = tempfile.mkdtemp(prefix="horavel-index-")
        try:
            release, data = os.path.join(tmp, "tz", "2099a"), os.path.join(tmp, "data")
            os.makedirs(release)
            index = os.path.join(data, "cache", "zoneinfo-index")

            def zone(text, step=[0]):
                path = os.path.join(release, "europe")
                with open(path, "w") as f:
                    f.write(text)
                # Settled (no index is kept of a file modified in the last
                # two seconds), and each rewrite with a stamp of its own.
                step[0] += 1
                os.utime(path, (time.time() - 3600 + step[0],) * 2)
                out = subprocess.run([CLI, "--data-folder", data, "zone", "Etc/Here", "2024-01-01T00:00:00Z",
                                      "--tz-dir", release], capture_output=True, text=True, timeout=20)
                self.assertEqual(out.returncode, 0, out.stderr)
                return fields(out.stdout)["abbr"]

            self.assertEqual(zone("Zone Etc/Here 1:00 - ONE\n"), "ONE")
            self.assertTrue(os.path.isfile(index))
            self.assertEqual(zone("Zone Etc/Here 2:00 - TWO\n"), "TWO")  # same size, edited
            for damage in (b"", b"garbage\n", open(index, "rb").read()[:-9]):
                with open(index, "wb") as f:
                    f.write(damage)
                self.assertEqual(zone("# moved\nZone Etc/Here 3:00 - THREE\n"), "THREE")
            os.remove(index)
            os.mkfifo(index)  # never waited on
            self.assertEqual(zone("Zone Etc/Here 4:00 - FOUR\n"), "FOUR")
            self.assertTrue(os.path.isfile(index))
        finally:
            shutil.rmtree(tmp)


@unittest.skipUnless(os.path.exists(SYSTEM_ZI), "the system has no tzdata.zi")
class Seeding(unittest.TestCase):
    def test_empty_data_folder_is_seeded_from_the_system(self):
        tmp = tempfile.mkdtemp(prefix="horavel-seed-")
        try:
            folder = os.path.join(tmp, "Quillon")
            status = json.loads(run("data", "status", "--json", data_folder=folder).stdout)
            self.assertIsNone(status["zoneinfo"])
            out = run("zone", "Asia/Kolkata", "2024-01-01T00:00:00Z", data_folder=folder)
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertIn(" abbr=IST ", out.stdout)
            with open(SYSTEM_ZI) as f:
                version = f.readline().split()[-1]
            status = json.loads(run("data", "status", "--json", data_folder=folder).stdout)["zoneinfo"]
            self.assertEqual(status["version"], version)
            self.assertTrue(status["seeded_from_system"])
            self.assertIn("seeded from " + SYSTEM_ZI, run("data", "status", data_folder=folder).stdout)
        finally:
            shutil.rmtree(tmp)

    def test_an_incomplete_newer_release_is_passed_over_and_named(self):
        tmp = tempfile.mkdtemp(prefix="horavel-incomplete-")
        try:
            folder = os.path.join(tmp, "Quillon")
            self.assertEqual(run("zone", "Etc/UTC", data_folder=folder).returncode, 0)  # seeded
            os.makedirs(os.path.join(folder, "tz", "2099a"))
            with open(os.path.join(folder, "tz", "2099a", "europe"), "w"):
                pass
            out = run("zone", "Asia/Kolkata", "2024-01-01T00:00:00Z", data_folder=folder)
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertIn(" abbr=IST ", out.stdout)
            self.assertIn("skipped the broken zoneinfo release tz/2099a: missing or empty: etcetera", out.stderr)
            status = json.loads(run("data", "status", "--json", data_folder=folder).stdout)["zoneinfo"]
            self.assertNotEqual(status["version"], "2099a")
            self.assertEqual(len(status["skipped"]), 1)
            self.assertIn("zoneinfo skipped: tz/2099a", run("data", "status", data_folder=folder).stdout)
        finally:
            shutil.rmtree(tmp)


if __name__ == "__main__":
    script_test.main()
