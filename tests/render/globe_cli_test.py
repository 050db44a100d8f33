"""horavel-cli globe: the location dialog's globe written as a PNG.

The Earth image and the star catalogue come from the shared data sets,
linked into a data folder of the test's own; the picture is probed pixel by
pixel."""
import os
import subprocess
import tempfile
import unittest

import script_test
from render_cli_test import read_png

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ.get("HORAVEL_SHARED_DATA", "")
DATA_FILES = [("earth", "earth.jpg"), ("VizieR", "V50", "CATALOG"), ("VizieR", "V50", "NOTES")]
CROSS = (128, 0, 0, 255)  # dark red, 0.5 of full


class Globe(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.folder.name, "globe.png")
        self.empty = os.path.join(self.folder.name, "empty")
        self.data = os.path.join(self.folder.name, "data")
        os.makedirs(self.empty)
        self.missing = []
        for parts in DATA_FILES:
            shared = os.path.join(SHARED, *parts)
            if not os.path.exists(shared):
                self.missing.append(os.path.join(*parts))
                continue
            os.makedirs(os.path.join(self.data, *parts[:-1]), exist_ok=True)
            os.symlink(shared, os.path.join(self.data, *parts))

    def tearDown(self):
        self.folder.cleanup()

    def globe(self, *args, with_data=True, env=None):
        if with_data and self.missing:
            self.skipTest("no %s in the shared data" % ", ".join(self.missing))
        data = self.data if with_data else self.empty
        return subprocess.run([CLI, "--data-folder", data, "globe", "--out", self.out, *args], capture_output=True,
                              text=True, env=env, timeout=120)

    def test_the_dialogs_globe_centred_on_the_location(self):
        result = self.globe("--lat", "51d30m N", "--lng", "-0.13", "--mark")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.stdout, f"{self.out}: 477 x 249 pixels, centred on 51° 30' 0\" N 0° 7' 48\" W, zoom 0\n")
        width, height, rows = read_png(self.out)
        self.assertEqual((width, height), (477, 249))
        # The cross meets at the centre pixel; a little off it lies the Earth.
        self.assertEqual(rows[124][238], CROSS)
        self.assertNotIn(rows[124 - 20][238 + 20], (CROSS, (0, 0, 0, 255)))

    def test_size_zoom_and_json(self):
        result = self.globe("--json", "--size", "320x160", "--zoom", "-3", "--lat", "-33.865", "--lng", "151.2")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, '{"file":"%s","height":160,"lat":-33.865,"lng":151.2,"width":320,"zoom":-3}\n'
                         % self.out)
        self.assertEqual(read_png(self.out)[:2], (320, 160))

    def test_without_any_display_the_same_picture(self):
        self.assertEqual(self.globe("--mark", "--lat", "10", "--lng", "179").returncode, 0)
        with open(self.out, "rb") as f:
            with_display = f.read()
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        result = self.globe("--mark", "--lat", "10", "--lng", "179", env=env)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        with open(self.out, "rb") as f:
            self.assertEqual(f.read(), with_display)

    def test_missing_data_sets_give_a_plain_globe_without_stars_and_a_note(self):
        result = self.globe(with_data=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stderr, r"^horavel-cli: drawing without stars: no .*CATALOG\n"
                                        r"horavel-cli: drawing a plain globe: no .*earth\.jpg\n$")
        _, _, rows = read_png(self.out)
        self.assertEqual(rows[124][238], (255, 255, 255, 255))
        self.assertTrue(all(pixel == (0, 0, 0, 255) for pixel in rows[2]))  # no stars

    def test_bad_input_is_a_usage_error_and_leaves_the_file(self):
        with open(self.out, "wb") as f:
            f.write(b"keep me")
        cases = [
            (["--zoom", "6"], r"--zoom: Value 6 not in range -3 to 5"),
            (["--zoom", "-4"], r"--zoom: Value -4 not in range -3 to 5"),
            (["--lat", "91"], r"the latitude \"91\" is out of range"),
            (["--lng", "east"], r"\"east\""),
            (["--size", "400"], r"--size \"400\" is not WIDTHxHEIGHT"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = self.globe(*args, with_data=False)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertRegex(result.stderr, message)
                with open(self.out, "rb") as f:
                    self.assertEqual(f.read(), b"keep me")


if __name__ == "__main__":
    script_test.main()
