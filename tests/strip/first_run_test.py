"""A first run without clocks, as a process on an X server: the location
dialog opens at once; Cancel ends the program, OK starts the strip with the
chosen place. The user's country comes from the locale (en_CA: Canada)."""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import script_test

PROGRAM = os.environ["HORAVEL_PROGRAM"]
DATA = os.environ.get("HORAVEL_SHARED_DATA", "")
HAVE_PLACES = os.path.exists(os.path.join(DATA, "geonames", "cities5000.txt"))


def settings(folder):
    """The settings file the program wrote, as text."""
    with open(os.path.join(folder, "tz.ini"), "rb") as f:
        return f.read().decode("utf-16")


@unittest.skipUnless(os.environ.get("DISPLAY") and shutil.which("xdotool"),
                     "needs an X server and xdotool (run the tests through scripts/run-tests)")
class FirstRun(unittest.TestCase):
    def setUp(self):
        self.appdata = tempfile.TemporaryDirectory()
        self.folder = os.path.join(self.appdata.name, "Quillon")
        os.makedirs(os.path.join(self.folder, "geonames"))
        if HAVE_PLACES:
            for name in ("cities5000.txt", "countryInfo.txt"):
                os.symlink(os.path.join(DATA, "geonames", name), os.path.join(self.folder, "geonames", name))
        env = dict(os.environ, APPDATA=self.appdata.name, QT_QPA_PLATFORM="xcb", LC_ALL="en_CA.UTF-8")
        self.proc = subprocess.Popen([PROGRAM], env=env, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tearDown(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.appdata.cleanup()

    def answer_dialog(self, key):
        """Waits for the location dialog and presses key in it."""
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Add Clock Location$"],
                               capture_output=True, text=True, timeout=30)
        self.assertEqual(found.returncode, 0, "the location dialog did not open")
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
        subprocess.run(["xdotool", "key", key], check=True, timeout=10)

    def test_cancel_ends_the_program_within_about_a_second(self):
        self.answer_dialog("Escape")
        cancelled = time.monotonic()
        self.assertEqual(self.proc.wait(timeout=10), 0)
        # At the next tick of the seconds timer, with room for a loaded machine.
        self.assertLess(time.monotonic() - cancelled, 3.0)
        self.assertIn("CLOCKS=0", settings(self.folder))

    def test_sigterm_in_the_dialog_ends_within_a_second_and_saves(self):
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Add Clock Location$"],
                               capture_output=True, text=True, timeout=30)
        self.assertEqual(found.returncode, 0, "the location dialog did not open")
        self.proc.send_signal(signal.SIGTERM)
        signalled = time.monotonic()
        self.assertEqual(self.proc.wait(timeout=10), 0)
        self.assertLess(time.monotonic() - signalled, 1.5)  # a second, with room for a loaded machine
        self.assertIn("CLOCKS=0", settings(self.folder))

    @unittest.skipUnless(HAVE_PLACES, "the shared GeoNames files are not present")
    def test_ok_starts_the_strip_at_the_largest_place_of_the_users_country(self):
        self.answer_dialog("Return")
        time.sleep(1.5)
        self.assertIsNone(self.proc.poll(), "the program ended with a clock")
        self.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.proc.wait(timeout=10), 0)
        written = settings(self.folder)
        # 6167865 Toronto, the most populous place of Canada.
        for line in ("CLOCKS=1", "NAME0=Toronto", "ZONE0=America/Toronto", "ELEV0=175"):
            self.assertIn(line + "\r\n", written)

    @unittest.skipUnless(HAVE_PLACES, "the shared GeoNames files are not present")
    def test_a_name_of_ones_own_and_the_country_are_saved(self):
        self.answer_dialog("alt+m")  # to the Name field
        subprocess.run(["xdotool", "key", "ctrl+a"], check=True, timeout=10)
        subprocess.run(["xdotool", "type", "--delay", "20", "Head office"], check=True, timeout=20)
        subprocess.run(["xdotool", "key", "Return"], check=True, timeout=10)
        time.sleep(1.5)
        self.assertIsNone(self.proc.poll(), "the program ended with a clock")
        self.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.proc.wait(timeout=10), 0)
        written = settings(self.folder)
        for line in ("CLOCKS=1", "NAME0=Head office", "ZONE0=America/Toronto", "LASTCOUNTRY=CA"):
            self.assertIn(line + "\r\n", written)


if __name__ == "__main__":
    script_test.main()
