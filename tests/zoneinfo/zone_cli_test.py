"""horavel-cli zones/zone/local/transitions: the exact output forms that other
tools parse, exit codes, and the seeding of an empty data folder from the
system's tzdata.zi. Expected values are zdump lines of the release."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

from shared_data import zoneinfo_folder

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ["HORAVEL_SHARED_DATA"]
SYSTEM_ZI = "/usr/share/zoneinfo/tzdata.zi"


RELEASE = zoneinfo_folder()


def run(*args, data_folder=None):
    extra = ["--data-folder", data_folder] if data_folder else ["--tz-dir", RELEASE]
    return subprocess.run([CLI, *args, *extra], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=60)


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
                         "wall=2024-11-03T01:30:00 offset=-14400 save=3600 abbr=EDT\n")

    def test_transitions_and_longitude(self):
        out = run("transitions", "America/New_York", "--from", "2024", "--to", "2025")
        self.assertEqual(out.stdout.splitlines(), [
            "2024-01-01T00:00:00Z -18000 0 EST",
            "2024-03-10T07:00:00Z -14400 1 EDT",
            "2024-11-03T06:00:00Z -18000 0 EST"])
        # Local mean time before 1883 follows the clock's longitude:
        # -4:56:02 is -266430 arc-seconds.
        out = run("transitions", "America/New_York", "--from", "1883", "--to", "1884", "--lng", "-266430")
        self.assertEqual(out.stdout.splitlines(), [
            "1883-01-01T00:00:00Z -17762 0 LMT", "1883-11-18T17:00:00Z -18000 0 EST"])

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
        empty = tempfile.mkdtemp()
        try:
            out = subprocess.run([CLI, "zones", "--tz-dir", empty], capture_output=True, text=True)
            self.assertEqual(out.returncode, 1)
        finally:
            shutil.rmtree(empty)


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


if __name__ == "__main__":
    unittest.main(verbosity=2)
