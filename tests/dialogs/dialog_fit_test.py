"""The location dialog on small screens: 1366 x 768 logical pixels at scale
factor 1 and 2, and 1280 x 720, where the dialog's own height (about 750)
must give way, under a window manager (openbox), so that the frame counts.
Runs the dialog tests' own geometry check (LocationDialog.FitsTheScreen) on
a private X server of that size."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import script_test

DIALOG_TESTS = os.environ.get("HORAVEL_DIALOG_TESTS", "")
TOOLS = ["Xvfb", "openbox"]


@unittest.skipUnless(all(shutil.which(t) for t in TOOLS), "needs Xvfb and openbox")
@unittest.skipUnless(os.access(DIALOG_TESTS, os.X_OK), "needs the dialog tests (HORAVEL_DIALOG_TESTS)")
class SmallScreens(unittest.TestCase):
    def check(self, screen, scale):
        children = []
        read, write = os.pipe()
        children.append(subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen + "x24",
                                          "+extension", "GLX", "-nolisten", "tcp"],
                                         pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write)
        with os.fdopen(read) as pipe:
            display = pipe.readline().strip()
        env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale))
        env.pop("WAYLAND_DISPLAY", None)
        try:
            children.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL))
            time.sleep(1.0)  # the window manager takes its selection
            with tempfile.TemporaryDirectory() as appdata:
                run = subprocess.run([DIALOG_TESTS, "--gtest_filter=LocationDialog.FitsTheScreen"],
                                     env=dict(env, APPDATA=appdata), capture_output=True, text=True, timeout=120)
            self.assertEqual(run.returncode, 0, run.stdout[-3000:] + run.stderr[-2000:])
            self.assertIn("[  PASSED  ] 1 test", run.stdout)
        finally:
            for child in reversed(children):
                child.terminate()
                child.wait(timeout=10)

    def test_1366_by_768_at_scale_1(self):
        self.check("1366x768", 1)

    def test_1366_by_768_logical_at_scale_2(self):
        self.check("2732x1536", 2)

    def test_1280_by_720_takes_room_from_the_globe(self):
        self.check("1280x720", 1)

    def test_1280_by_720_logical_at_scale_2(self):
        self.check("2560x1440", 2)


if __name__ == "__main__":
    script_test.main()
