"""The strip's faces stay as they were painted when the pictures in
fixtures/ were made: three clocks (London with a change arrow five days
ahead, Sydney with one twelve days ahead, Tokyo) at 2025-03-25 06:30 UT, at
every size of that time and in both directions of the sky band, with none
of the faces' extras, rendered again and compared pixel by pixel. A faster painter may differ from them by
one step of one colour channel at most.

To make the pictures anew (only for a change meant to alter the faces):
HORAVEL_WRITE_FIXTURES=1 with this test."""
import os
import shutil
import subprocess
import tempfile
import unittest

from render_cli_test import read_png
from shared_data import newest_release
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ.get("HORAVEL_SHARED_DATA", "")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
CLOCKS = ["London|Europe/London|51.5074|-0.1278", "Sydney|Australia/Sydney|-33.87|151.21",
          "Tokyo|Asia/Tokyo|35.68|139.69"]
SERIES = os.path.join(SHARED, "VSOP87", "VSOP87D.ear")


@unittest.skipUnless(os.path.exists(SERIES), "the shared VSOP87 series is not present")
class StripFixtures(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="horavel-fixtures-")
        os.makedirs(os.path.join(self.folder, "VSOP87"))
        os.symlink(SERIES, os.path.join(self.folder, "VSOP87", "VSOP87D.ear"))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_faces_as_the_fixtures_show_them(self):
        release = newest_release(os.path.join(SHARED, "tz"))
        for size in (75, 100, 134):
            for band in (1, 2):
                name = "strip-%d-%d.png" % (size, band)
                with self.subTest(name):
                    out = os.path.join(self.folder, name)
                    arguments = [CLI, "--data-folder", self.folder, "render", "--out", out, "--tz-dir", release,
                                 "--at", "2025-03-25T06:30:00Z", "--size", str(size), "--skyband", str(band),
                                 "--moon-phase", "0", "--home-mark", "0"]
                    for clock in CLOCKS:
                        arguments += ["--clock", clock]
                    done = subprocess.run(arguments, capture_output=True, text=True, timeout=120)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    if os.environ.get("HORAVEL_WRITE_FIXTURES"):
                        shutil.copy(out, os.path.join(FIXTURES, name))
                    width, height, rows = read_png(out)
                    expected_width, expected_height, expected = read_png(os.path.join(FIXTURES, name))
                    self.assertEqual((width, height), (expected_width, expected_height))
                    worst, where = 0, None
                    for y in range(height):
                        for x in range(width):
                            step = max(abs(a - b) for a, b in zip(rows[y][x], expected[y][x]))
                            if step > worst:
                                worst, where = step, (x, y, rows[y][x], expected[y][x])
                    self.assertLessEqual(worst, 1, "pixel (x, y, now, fixture): %s" % (where,))


if __name__ == "__main__":
    script_test.main()
