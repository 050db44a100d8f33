"""horavel-cli render: the strip as the window shows it, written as a PNG.

The pictures are read back with a small PNG reader and probed pixel by pixel.
Zones come from the shared tz release (or the system's tzdata.zi, which the
command seeds into an empty data folder), the Sun from the shared VSOP87."""
import os
import re
import struct
import subprocess
import tempfile
import unittest

from shared_data import newest_release
import zlib
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ.get("HORAVEL_SHARED_DATA", "")

LONDON = "London|Europe/London|51.5074|-0.1278"
TOKYO = "Tokyo|Asia/Tokyo|35.68|139.69"
UNNAMED = "|America/New_York|40.7|-74"


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA or RGB PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        previous = line
    return width, height, rows


def dial_pixel(x, y, size, depth=35.9):
    """The pixel showing the dial point (x, y) (model units, y up from the
    dial's centre, which sits two units above the picture's centre)."""
    half = depth * 0.41421356237309503  # tan 22.5°
    column = int((x / half + 1) / 2 * size)
    row = int(size - ((y + 2) / half + 1) / 2 * size)
    return column, row


class Render(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.data = os.path.join(self.folder.name, "data")
        os.makedirs(self.data)
        self.out = os.path.join(self.folder.name, "strip.png")
        self.zoneinfo = []
        release = newest_release(os.path.join(SHARED, "tz")) if SHARED else None
        if release:
            self.zoneinfo = ["--tz-dir", release]
        series = os.path.join(SHARED, "VSOP87", "VSOP87D.ear")
        if SHARED and os.path.exists(series):
            os.makedirs(os.path.join(self.data, "VSOP87"))
            os.symlink(series, os.path.join(self.data, "VSOP87", "VSOP87D.ear"))

    def tearDown(self):
        self.folder.cleanup()

    def run_cli(self, *args, env=None):
        return subprocess.run([CLI, "--data-folder", self.data, *args], capture_output=True, text=True,
                              env=env, timeout=120)

    def render(self, *args, env=None):
        result = self.run_cli("render", "--out", self.out, *self.zoneinfo, *args, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def test_row_or_column_of_clocks(self):
        result = self.render("--at", "2024-06-21T12:00:00.7Z", "--size", "75", "--clock", LONDON,
                             "--clock", TOKYO, "--clock", UNNAMED)
        self.assertEqual(result.stdout, f"{self.out}: 225 x 75 pixels, 3 clocks at 2024-06-21T12:00:00Z\n")
        self.assertEqual(read_png(self.out)[:2], (225, 75))
        result = self.render("--json", "--at", "2024-06-21T12:00:00Z", "--horizontal", "0", "--clock", LONDON,
                             "--clock", TOKYO)
        self.assertEqual(result.stdout, '{"at":"2024-06-21T12:00:00Z","clocks":2,"file":"%s","height":200,'
                                        '"width":100}\n' % self.out)
        self.assertEqual(read_png(self.out)[:2], (100, 200))

    def test_clocks_as_the_other_subcommands_take_them(self):
        # A zone name in another case and coordinates in degrees, minutes and seconds draw the same strip.
        pictures = []
        for clock in (TOKYO, "Tokyo|asia/tokyo|35d40m48s N|139°41′24″E"):
            self.render("--at", "2024-06-21T12:00:00Z", "--clock", clock)
            with open(self.out, "rb") as f:
                pictures.append(f.read())
        self.assertEqual(pictures[0], pictures[1])
        for command in ("render", "explore"):
            with self.subTest(command=command):
                help_text = self.run_cli(command, "--help").stdout
                self.assertRegex(help_text, r'\n +--clock "NAME\|ZONE\|LAT\|LNG" ')
                self.assertNotIn("SPEC", help_text)

    def test_clocks_and_appearance_from_the_settings_file(self):
        for key, value in [("CLOCKS", "2"), ("DRAWSIZE", "134"), ("LAT1", "128520"), ("LNG1", "502884"),
                           ("ZONE1", "Asia/Tokyo"), ("NAME1", "Tokyo")]:
            result = self.run_cli("settings", "set", key, value)
            self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(self.render("--at", "2024-06-21T12:00:00Z").stdout, r": 268 x 134 pixels, 2 clocks ")
        self.assertRegex(self.render("--at", "2024-06-21T12:00:00Z", "--size", "100").stdout,
                         r": 200 x 100 pixels, 2 clocks ")
        other = os.path.join(self.folder.name, "other.ini")
        self.assertEqual(self.run_cli("settings", "set", "--file", other, "CLOCKS", "3").returncode, 0)
        self.assertRegex(self.render("--settings", other, "--at", "2024-06-21T12:00:00Z").stdout,
                         r": 300 x 100 pixels, 3 clocks ")

    def test_opacity_is_the_alpha_of_the_face(self):
        for opacity in (255, 128, 16):
            self.render("--at", "2024-06-21T12:00:00Z", "--skyband", "0", "--opacity", str(opacity),
                        "--clock", LONDON)
            _, _, rows = read_png(self.out)
            column, row = dial_pixel(-4, -4, 100, 36)
            self.assertEqual(rows[row][column][3], opacity)
            self.assertEqual(rows[2][2], (0, 0, 0, 0))  # outside the dial

    def test_change_arrow_blinks_with_the_seconds(self):
        def red_arrow_pixels(at):
            self.render("--at", at, "--skyband", "0", "--clock", LONDON)
            _, _, rows = read_png(self.out)
            left, top = dial_pixel(5.2, 7.8, 100)
            right, bottom = dial_pixel(7.8, 6.2, 100)
            return sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1)
                       if rows[y][x][0] > 200 and rows[y][x][1] < 90 and rows[y][x][2] < 90)

        # 12 hours before the clocks go forward: a bright red arrow at the
        # right, shown on the even seconds only.
        self.assertGreater(red_arrow_pixels("2024-03-30T13:00:00Z"), 2)
        self.assertEqual(red_arrow_pixels("2024-03-30T13:00:01Z"), 0)
        self.assertEqual(red_arrow_pixels("2024-06-21T13:00:00Z"), 0)  # no change within two weeks

    def test_label_band_is_opaque_ink_on_transparency(self):
        self.render("--at", "2024-06-21T12:00:00Z", "--clock", UNNAMED)
        _, _, rows = read_png(self.out)
        band = [pixel for row in rows[100 - 14:] for pixel in row]
        self.assertTrue(all(pixel[3] in (0, 255) for pixel in band))
        self.assertGreater(sum(1 for pixel in band if pixel[3] == 255), 30)

    def test_time_in_the_label_is_a_line_under_medium_and_larger_squares(self):
        clocks = ["--at", "2025-01-15T23:30:00Z", "--home", "0", "--clock", LONDON, "--clock", TOKYO]

        def picture(*args):
            self.render(*clocks, *args)
            with open(self.out, "rb") as f:
                return f.read(), read_png(self.out)

        def ink(rows, top, bottom, left, right):
            return sum(1 for y in range(top, bottom) for x in range(left, right) if rows[y][x][3] == 255)

        for size, line in ((100, 14), (134, 17), (200, 25)):
            with self.subTest(size=size):
                off_file, (width, height, off) = picture("--size", str(size))
                self.assertEqual((width, height), (2 * size, size))
                self.assertEqual(picture("--size", str(size), "--label-time", "0")[0], off_file)
                _, (width, height, on) = picture("--size", str(size), "--label-time", "1")
                self.assertEqual((width, height), (2 * size, size + line))
                self.assertEqual(on[:size], off)  # the squares pixel for pixel
                for clock in range(2):
                    # Opaque ink under each square, within the line, centred.
                    left = clock * size
                    self.assertGreater(ink(on, size, size + line, left, left + size), 3 * line)
                    columns = [x for x in range(left, left + size)
                               if any(on[y][x][3] for y in range(size, size + line))]
                    self.assertLessEqual(abs((columns[0] - left) - (left + size - 1 - columns[-1])), 2)
                    self.assertTrue(all(p[3] in (0, 255) for row in on[size:] for p in row[left:left + size]))
                # The longer line ("Thu 08:30  +1 day") under Tokyo.
                self.assertGreater(ink(on, size, size + line, size, 2 * size),
                                   ink(on, size, size + line, 0, size))
        with self.subTest(column=True):
            _, (_, _, off) = picture("--horizontal", "0")
            _, (width, height, on) = picture("--horizontal", "0", "--label-time", "1")
            self.assertEqual((width, height), (100, 228))
            self.assertEqual(on[:100], off[:100])
            self.assertEqual(on[114:214], off[100:200])
            self.assertGreater(ink(on, 214, 228, 0, 100), 40)
        with self.subTest(size=75):
            small = picture("--size", "75")[0]
            self.assertEqual(picture("--size", "75", "--label-time", "1")[0], small)

    def test_the_selected_clocks_time_line_is_on_the_highlight_too(self):
        args = ["--at", "2025-01-15T12:00:00Z", "--clock", LONDON, "--clock", TOKYO, "--label-time", "1"]
        self.render(*args)
        _, _, plain = read_png(self.out)
        self.render(*args, "--selected", "1")
        _, _, selected = read_png(self.out)
        self.assertEqual([row[:100] for row in selected[100:]], [row[:100] for row in plain[100:]])
        # The line's background: one colour across the text's cell, where the
        # outlined text of the plain line leaves transparency between letters.
        middle = 100 + 14 // 2
        opaque = [p for p in selected[middle][100:] if p[3] == 255]
        background = max(set(opaque), key=opaque.count)
        self.assertGreater(opaque.count(background), 20)
        self.assertLess(sum(1 for p in plain[middle][100:] if p[:3] == background[:3] and p[3] == 255), 5)

    def test_without_any_display_the_same_picture(self):
        args = ["--at", "2024-06-21T12:00:00Z", "--clock", LONDON, "--clock", TOKYO, "--selected", "1",
                "--home", "1"]
        first = self.render(*args)
        with open(self.out, "rb") as f:
            with_display = f.read()
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        result = self.render(*args, env=env)
        self.assertEqual(result.stderr, first.stderr)
        self.assertNotIn("QStandardPaths", result.stderr)  # no chatter from Qt
        with open(self.out, "rb") as f:
            self.assertEqual(f.read(), with_display)

    def test_bad_input_is_a_clear_error_and_leaves_the_file(self):
        with open(self.out, "wb") as f:
            f.write(b"keep me")
        missing = os.path.join(self.folder.name, "missing.ini")
        cases = [
            (["--clock", "London|Europe/London|51.5"], 2, r"^horavel-cli: --clock \"London\|Europe/London\|51\.5\": "
                                                          r"needs four fields"),
            (["--clock", "X|Europe/London|91|0"], 2, r"the latitude \"91\" is out of range \(-90 to 90 degrees\)"),
            (["--clock", "X|Nowhere/City|10|10"], 1, r"^horavel-cli: unknown zone \"Nowhere/City\"$"),
            (["--clock", "X|London|10|10"], 1, r"^horavel-cli: unknown zone \"London\"; did you mean Europe/London\?$"),
            (["--clock", LONDON, "--home", "1"], 2, r"--home 1 is not a clock \(0 to 0\)"),
            (["--clock", LONDON, "--size", "90"], 2, r"--size"),
            (["--clock", LONDON, "--at", "yesterday"], 2, r"cannot read the time \"yesterday\""),
            (["--clock", LONDON, "--at", "2024-06-21T12:00"], 2, r"has no zone: add Z for Universal Time"),
            (["--clock", LONDON, "--settings", missing], 2, r"excludes"),
            (["--settings", missing], 1, r"^horavel-cli: no settings file .*missing\.ini$"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                result = self.run_cli("render", "--out", self.out, *self.zoneinfo, *args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertRegex(result.stderr.strip(), message)
                with open(self.out, "rb") as f:
                    self.assertEqual(f.read(), b"keep me")


if __name__ == "__main__":
    script_test.main()
