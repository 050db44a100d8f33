"""horavel-cli settings show/set: the settings file through the settings model."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest
import script_test

CLI = os.environ["HORAVEL_CLI"]


def run(*args):
    return subprocess.run([CLI, *args], capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)


class SettingsCli(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="horavel-settings-cli-")
        self.file = os.path.join(self.tmp, "tz.ini")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def set(self, key, value):
        out = run("settings", "set", key, value, "--file", self.file)
        self.assertEqual(out.returncode, 0, out.stderr)
        return out.stdout

    def show(self):
        out = run("--json", "settings", "show", "--file", self.file)
        self.assertEqual(out.returncode, 0, out.stderr)
        return json.loads(out.stdout)

    def test_set_and_show_round_trip(self):
        self.assertEqual(self.set("clocks", "2"), "CLOCKS=2\n")
        self.assertEqual(self.set("NAME1", "Zürich"), "NAME1=Zürich\n")
        self.assertEqual(self.set("LAT1", "185430.7"), "LAT1=185431\n")
        self.set("HOME", "1")
        self.set("FTPHOST", "127.0.0.1")
        shown = self.show()
        self.assertEqual(shown["CLOCKS"], 2)
        self.assertEqual(shown["HOME"], 1)
        self.assertEqual(shown["clocks"][1], {"LAT": 185431, "LNG": 0, "ELEV": 0, "ZONE": "Europe/London",
                                              "NAME": "Zürich"})
        self.assertEqual(shown["FTPPORT"], 21)
        with open(self.file, "rb") as f:
            raw = f.read()
        self.assertEqual(raw[:2], b"\xff\xfe")
        lines = raw[2:].decode("utf-16-le").split("\r\n")
        keys = [line.split("=")[0] for line in lines if "=" in line]
        self.assertEqual(keys[:11], ["X", "Y", "HORIZONTAL", "DRAWSIZE", "SKYBAND", "SORT", "OPAQUE",
                                     "STAYONTOP", "AUTOSTART", "UPDATETZ", "CLOCKS"])
        self.assertEqual(keys[11:22], ["LAT0", "LNG0", "ELEV0", "ZONE0", "NAME0",
                                       "LAT1", "LNG1", "ELEV1", "ZONE1", "NAME1", "HOME"])
        self.assertEqual(keys[22:], ["FTPHOST", "FTPPORT", "FTPFOLDER", "FTPPASSWORD", "UPDATEURL", "HELPURL",
                                     "LASTCOUNTRY", "EXPLOREX", "EXPLOREY", "EXPLOREW", "EXPLOREH",
                                     "LABELTIME", "MOONPHASE", "HOMEMARK"])
        text = run("settings", "show", "--file", self.file).stdout
        self.assertIn("NAME1=Zürich\nHOME=1\n", text)

    def test_bad_input_changes_nothing(self):
        self.set("CLOCKS", "1")
        with open(self.file, "rb") as f:
            before = f.read()
        for key, value in [("DRAWSIZE", "80"), ("LAT3", "1"), ("LAT0", "north"), ("NOSUCHKEY", "1"),
                           ("HOME", "1"), ("FTPPORT", "0"), ("CLOCKS", "257")]:
            with self.subTest(key=key, value=value):
                out = run("settings", "set", key, value, "--file", self.file)
                self.assertEqual(out.returncode, 2)
                self.assertIn(key.upper(), out.stderr)
                with open(self.file, "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_refuses_a_file_that_is_not_a_settings_file(self):
        with open(self.file, "w") as f:
            f.write("not an ini file\n")
        out = run("settings", "set", "X", "5", "--file", self.file)
        self.assertEqual(out.returncode, 1)
        self.assertIn("not a settings file", out.stderr)
        with open(self.file) as f:
            self.assertEqual(f.read(), "not an ini file\n")

    def test_a_file_that_cannot_be_read_is_an_error_not_the_defaults(self):
        os.mkdir(os.path.join(self.tmp, "folder.ini"))
        os.mkfifo(os.path.join(self.tmp, "pipe.ini"))  # never waited on
        with open(os.path.join(self.tmp, "garbage.ini"), "w") as f:
            f.write("not an ini file\n")
        for name, reason in [("folder.ini", "is not a regular file"), ("pipe.ini", "is not a regular file"),
                             ("garbage.ini", "is not a settings file")]:
            for command in (["settings", "show"], ["settings", "set", "X", "5"]):
                with self.subTest(name=name, command=command[1]):
                    out = run(*command, "--file", os.path.join(self.tmp, name))
                    self.assertEqual(out.returncode, 1, out.stdout)
                    self.assertIn(reason, out.stderr)

    def test_an_empty_file_holds_nothing_to_keep(self):
        for content in (b"", b"\xff\xfe"):
            with open(self.file, "wb") as f:
                f.write(content)
            self.assertEqual(self.show()["CLOCKS"], 0)
            self.assertEqual(self.set("DRAWSIZE", "134"), "DRAWSIZE=134\n")

    def test_a_linked_file_is_written_through_the_link(self):
        target = os.path.join(self.tmp, "real.ini")
        self.set("X", "1")
        os.rename(self.file, target)
        os.symlink("real.ini", self.file)
        self.set("X", "7")
        self.assertTrue(os.path.islink(self.file))
        out = run("--json", "settings", "show", "--file", target)
        self.assertEqual(json.loads(out.stdout)["X"], 7)


if __name__ == "__main__":
    script_test.main()
