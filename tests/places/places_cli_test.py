"""horavel-cli places and stars on the real data sets, checked against facts
computed here from the files and against python3-ephem's star positions."""
import json
import math
import os
import subprocess
import tempfile
import unittest
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ["HORAVEL_SHARED_DATA"]
PLACE_KEYS = {"index", "name", "asciiname", "country", "admin1", "lat", "lng", "population", "elevation", "zone"}


def run(*args, data_folder=SHARED):
    return subprocess.run([CLI, "--data-folder", data_folder, *args], capture_output=True, text=True,
                          encoding="utf-8", stdin=subprocess.DEVNULL, timeout=120)


def run_json(*args):
    out = run("--json", *args)
    assert out.returncode == 0, out.stderr
    return json.loads(out.stdout)


def unit_vector(lat, lng):
    lat, lng = math.radians(lat), math.radians(lng)
    return (math.cos(lat) * math.cos(lng), math.cos(lat) * math.sin(lng), math.sin(lat))


def chord2(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


@unittest.skipUnless(os.path.isfile(os.path.join(SHARED, "geonames", "cities5000.txt")),
                     "the shared GeoNames files are not present")
class PlacesCli(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.places = []
        with open(os.path.join(SHARED, "geonames", "cities5000.txt"), encoding="utf-8") as f:
            for line in f:
                c = line.rstrip("\n").split("\t")
                cls.places.append((c[1], c[8], float(c[4]), float(c[5])))

    def test_countries(self):
        text = run("places", "countries").stdout.splitlines()
        listed = run_json("places", "countries")
        self.assertEqual(len(text), len(listed))
        self.assertIn("Germany\tDE", text)
        names = [c["name"].encode() for c in listed]
        self.assertEqual(names, sorted(names))

    def test_cities_of_a_country_in_the_dialogs_order(self):
        cities = run_json("places", "cities", "US")
        self.assertEqual(len(cities), sum(1 for p in self.places if p[1] == "US"))
        for city in cities[:50]:
            self.assertEqual(set(city), PLACE_KEYS)
        keys = [(c["admin1"].encode(), c["name"].encode()) for c in cities]
        self.assertEqual(keys, sorted(keys))
        self.assertEqual([c["index"] for c in cities], list(range(cities[0]["index"], cities[-1]["index"] + 1)))
        text = run("places", "cities", "AD").stdout.splitlines()
        self.assertIn("Sant Julià de Lòria\t06\t8022\t42.46372\t1.49129\t921\tEurope/Andorra", "\n".join(text))
        out = run("places", "cities", "QQ")
        self.assertEqual(out.returncode, 1)
        self.assertIn("QQ", out.stderr)

    def test_find(self):
        koeln = run_json("places", "find", "DE", "Köln")
        self.assertEqual(set(koeln), PLACE_KEYS)
        self.assertEqual((koeln["country"], koeln["zone"], koeln["lat"]), ("DE", "Europe/Berlin", 50.93333))
        boston = run_json("places", "find", "US", "Boston", "MA")
        self.assertEqual(boston["zone"], "America/New_York")
        self.assertEqual(run("places", "find", "US", "Boston").returncode, 2)

    def test_find_without_a_match_fails(self):
        for args, message in [
                (["FR", "Nowhere At All"], 'no place "Nowhere At All" in FR'),
                (["US", "Boston", "TX"], 'no place "Boston" in US TX'),
                (["DE", "köln"], 'no place "köln" in DE'),  # the name as GeoNames writes it
                (["QQ", "Paris"], 'no place "Paris" in QQ')]:
            for json_flag in ([], ["--json"]):
                with self.subTest(args=args, json=json_flag):
                    out = run(*json_flag, "places", "find", *args)
                    self.assertEqual(out.returncode, 1, out.stderr)
                    self.assertEqual(out.stdout, "")
                    self.assertEqual(out.stderr, "horavel-cli: %s\n" % message)

    def test_search_across_countries(self):
        # The same lines as "places cities" prints, in rank order.
        cities = run("places", "cities", "JP").stdout.splitlines()
        tokyo = run("places", "search", "tok", "--limit", "3").stdout.splitlines()
        self.assertEqual(len(tokyo), 3)
        self.assertIn(tokyo[0], cities)
        self.assertEqual(tokyo[0].split("\t")[1:4], ["Tokyo", "40", "8336599"])
        found = run_json("places", "search", "Los Angeles")
        self.assertEqual(set(found[0]), PLACE_KEYS | {"rank", "label"})
        self.assertEqual((found[0]["label"], found[0]["rank"]), ("Los Angeles, CA, United States", "exact"))
        self.assertEqual(len(run("places", "search", "a").stdout.splitlines()), 20)  # the default limit
        peking = run_json("places", "search", "peking", "--limit", "1")
        self.assertEqual((peking[0]["name"], peking[0]["rank"]), ("Beijing", "alternate"))
        swiss = run("--json", "places", "search", "wohlen", "--country", "CH").stdout
        self.assertEqual([p["label"] for p in json.loads(swiss)],
                         ["Wohlen, AG, Switzerland", "Wohlen, BE, Switzerland"])

    def test_search_failures(self):
        for args, status, message in [
                (["Nowhere At All"], 1, 'horavel-cli: no place matches "Nowhere At All"\n'),
                (["tok", "--country", "DE"], 1, 'horavel-cli: no place matches "tok" in DE\n'),
                (["tok", "--limit", "0"], 2, None),
                (["tok", "--limit", "1001"], 2, None),
                (["tok", "--limit", "many"], 2, None)]:
            with self.subTest(args=args):
                out = run("places", "search", *args)
                self.assertEqual(out.returncode, status, out.stderr)
                self.assertEqual(out.stdout, "")
                self.assertEqual(out.stderr.count("\n"), 1)
                if message:
                    self.assertEqual(out.stderr, message)

    def test_nearest_against_brute_force(self):
        reach = 2 - 2 * math.cos(math.radians(12000 / 3600))
        for lat, lng in [(51.5, -0.12), (-33.9, 151.2), (0.0, -140.0), (64.1, -21.9), (-89.0, 0.0),
                         (35.0, 179.99), (1.3, 103.8)]:
            with self.subTest(lat=lat, lng=lng):
                column = math.floor(1000 * (lng / 360 + 0.5)) % 1000
                row = min(math.floor((0.5 - lat / 180) * 500), 499)
                centre = unit_vector(90 - (row + 0.5) * 0.36, -180 + (column + 0.5) * 0.36)
                best = min(chord2(unit_vector(p[2], p[3]), centre) for p in self.places)
                got = run_json("places", "nearest", str(lat), str(lng))
                if best > reach:
                    self.assertIsNone(got)
                    self.assertEqual(run("places", "nearest", str(lat), str(lng)).stdout, "none\n")
                else:
                    self.assertEqual(set(got), PLACE_KEYS)
                    self.assertAlmostEqual(chord2(unit_vector(got["lat"], got["lng"]), centre), best, delta=1e-12)
        self.assertEqual(run("places", "nearest", "91", "0").returncode, 2)

    def test_nearest_takes_every_coordinate_form(self):
        decimal = run("places", "nearest", "51.5", "-0.1275").stdout
        self.assertNotEqual(decimal, "none\n")
        for lat, lng in [("51d30m N", "0d7m39s W"), ("51°30′N", "0°7′39″W"), ("51 30 N", "0 7 39 W"),
                         ("51:30", "-0:7:39")]:
            with self.subTest(lat=lat, lng=lng):
                self.assertEqual(run("places", "nearest", lat, lng).stdout, decimal)
        for lat, lng, word in [("91", "0", "latitude"), ("nan", "0", "latitude"), ("0", "1e308", "longitude"),
                               ("0", "180.5 E", "longitude"), ("51 30 W", "0", "latitude")]:
            with self.subTest(lat=lat, lng=lng):
                out = run("places", "nearest", lat, lng)
                self.assertEqual(out.returncode, 2, out.stderr)
                self.assertIn(word, out.stderr)

    def test_missing_files_fail_clearly(self):
        with tempfile.TemporaryDirectory() as empty:
            for args in (["places", "countries"], ["places", "cities", "DE"], ["places", "search", "tok"],
                         ["stars"]):
                out = run(*args, data_folder=empty)
                self.assertEqual(out.returncode, 1, args)
                self.assertIn(empty, out.stderr)


@unittest.skipUnless(os.path.isfile(os.path.join(SHARED, "VizieR", "V50", "CATALOG")),
                     "the shared star catalogue is not present")
class StarsCli(unittest.TestCase):
    def test_bootes_prints_correctly(self):
        text = run("stars", "--brightest", "5").stdout.splitlines()
        self.assertEqual(len(text), 5)
        self.assertEqual(text[0].split("\t")[:4], ["2491", "SIRIUS", "Alpha Canis Majoris", "-1.46"])
        self.assertIn("5340\tARCTURUS\tAlpha Boötis\t-0.04\t14h15m39.7s\t+19°10'57\"", text)
        out = run("--json", "stars", "--brightest", "5")
        self.assertIn('"bayer":"Alpha Boötis"', out.stdout)  # UTF-8, not escaped
        arcturus = [s for s in json.loads(out.stdout) if s["hr"] == 5340][0]
        self.assertEqual((arcturus["constellation"], arcturus["flamsteed"]), ("Boo", "16 Boötis"))

    def test_positions_against_ephem(self):
        try:
            import ephem
            import ephem.stars
        except ImportError:
            self.skipTest("python3-ephem is not installed")
        stars = run_json("stars")
        self.assertEqual(len(stars), 9096)
        names = {}
        for star in stars:
            if star["name"]:
                names.setdefault(star["name"].lower(), []).append(star)
        compared = 0
        for name in ephem.stars.stars:
            ours = names.get(name.lower())
            if not ours or len(ours) != 1:  # a name the notes give to several stars
                continue
            body = ephem.star(name)
            separation = ephem.separation((math.radians(ours[0]["ra"]), math.radians(ours[0]["dec"])),
                                          (body._ra, body._dec))
            self.assertLess(math.degrees(separation) * 3600, 5, name)
            compared += 1
        self.assertGreater(compared, 80)


if __name__ == "__main__":
    script_test.main()
