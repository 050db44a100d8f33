"""The strip program on a desktop of its own: a private X server with a
window manager (openbox) and a tray host (trayer). It stays above other
windows, puts its icon into the tray, saves its settings when terminated in
order and leaves them untouched when killed."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import script_test

PROGRAM = os.environ["HORAVEL_PROGRAM"]
TOOLS = ["Xvfb", "openbox", "trayer", "xdotool", "xprop", "xwininfo"]

SETTINGS = (
    "[TZ]\r\nX=50\r\nY=60\r\nSTAYONTOP=1\r\nCLOCKS=2\r\n"
    "LAT0=185400\r\nLNG0=-460\r\nZONE0=Europe/London\r\nNAME0=London\r\n"
    "LAT1=128520\r\nLNG1=502920\r\nZONE1=Asia/Tokyo\r\nNAME1=Tokyo\r\nHOME=0\r\n"
)


def wait_for(predicate, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


@unittest.skipUnless(all(shutil.which(t) for t in TOOLS), "needs Xvfb, openbox, trayer and the X utilities")
class Desktop(unittest.TestCase):
    def setUp(self):
        self.children = []
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                   pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            display = pipe.readline().strip()
        self.env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.spawn(["openbox"])
        self.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100",
                    "--height", "24"])
        self.appdata = tempfile.TemporaryDirectory()
        self.settings = os.path.join(self.appdata.name, "Quillon", "tz.ini")
        os.makedirs(os.path.dirname(self.settings))
        with open(self.settings, "w", newline="") as f:
            f.write(SETTINGS)
        time.sleep(1.0)  # the window manager and the tray host take their selections

    def tearDown(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        self.appdata.cleanup()

    def spawn(self, argv, **kw):
        env = kw.pop("env", getattr(self, "env", os.environ))
        child = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, **kw)
        self.children.append(child)
        return child

    def start_program(self):
        env = dict(self.env, APPDATA=self.appdata.name)
        return self.spawn([PROGRAM], env=env)

    def x(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True).stdout

    def strip_window(self):
        for wid in self.x("xdotool", "search", "--name", "^Horavel$").split():
            if "_NET_WM_STATE" in self.x("xprop", "-id", wid, "_NET_WM_STATE") and \
                    "200x100" in self.x("xwininfo", "-id", wid):
                return wid
        return None

    def test_stays_on_top_and_shows_its_tray_icon(self):
        program = self.start_program()
        wid = wait_for(self.strip_window)
        self.assertIsNotNone(wid, "no 200 x 100 strip window appeared")
        self.assertIn("_NET_WM_STATE_ABOVE", self.x("xprop", "-id", wid, "_NET_WM_STATE"))
        # The tray host embeds the icon: a small window of the program inside trayer's panel.
        tree = self.x("xwininfo", "-root", "-tree")
        panel = tree[tree.index('"panel": ("panel" "trayer")'):]
        self.assertRegex(panel, r'"Horavel": \("horavel" "Horavel"\)\s+2\dx2\d')
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=10), 0)

    def mapped_program_windows(self):
        """(id, "WxH") of every viewable top-level window of the program."""
        found = []
        for line in self.x("xwininfo", "-root", "-tree").splitlines():
            match = re.match(r'\s+(0x[0-9a-f]+) "[^"]*": \("horavel" "Horavel"\)\s+(\d+x\d+)', line)
            if match and self.is_viewable(match.group(1)):
                found.append((match.group(1), match.group(2)))
        return found

    def test_the_strip_is_never_mapped_before_it_has_its_size(self):
        program = self.start_program()
        seen = set()
        started = time.monotonic()
        while time.monotonic() - started < 20.0:  # a loaded machine starts slowly
            seen.update(size for _, size in self.mapped_program_windows())
            if "200x100" in seen and time.monotonic() - started > 1.5:
                break
        self.assertIn("200x100", seen)
        # Only the strip (and the tray host's small icon window) ever shows.
        self.assertEqual({size for size in seen if size not in ("200x100",) and not re.match(r"2\dx2\d$", size)},
                         set())
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=10), 0)

    def test_without_a_saved_place_the_strip_starts_in_the_free_area(self):
        # trayer's panel, declared as taking the top 24 rows (a strut, as
        # desktop panels declare it), moves the free area below it.
        def declare_strut():
            # Again until the window manager has taken it (it may not manage the panel yet).
            for panel in self.x("xdotool", "search", "--name", "^panel$").split():
                self.x("xprop", "-id", panel, "-f", "_NET_WM_STRUT", "32c", "-set", "_NET_WM_STRUT", "0, 0, 24, 0")
                self.x("xprop", "-id", panel, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
                       "_NET_WM_STRUT_PARTIAL", "0, 0, 24, 0, 0, 0, 0, 0, 0, 1279, 0, 0")
            time.sleep(0.2)
            return "0, 24, 1280, 776" in self.x("xprop", "-root", "_NET_WORKAREA")
        self.assertTrue(wait_for(declare_strut), "the window manager took no strut")
        with open(self.settings, "w", newline="") as f:
            f.write(SETTINGS.replace("X=50\r\nY=60\r\n", ""))
        program = self.start_program()
        wid = wait_for(self.strip_window)
        self.assertIsNotNone(wid)
        x, y = self.position(wid)
        self.assertGreaterEqual(y, 24)
        self.assertGreaterEqual(x, 0)
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=10), 0)

    def tray_icon_centre(self):
        """The screen point at the middle of the program's icon in trayer's panel."""
        tree = self.x("xwininfo", "-root", "-tree")
        panel = tree[tree.index('"panel": ("panel" "trayer")'):]
        icon = panel[panel.index('"Horavel"'):].split("\n")[0]
        # "... 22x22+0+0  +1257+1": the absolute position is the last field.
        size, absolute = icon.split()[-2], icon.split()[-1]
        w, h = (int(v) for v in size.split("+")[0].split("x"))
        ax, ay = (int(v) for v in absolute.lstrip("+").split("+"))
        return ax + w // 2, ay + h // 2

    def is_viewable(self, wid):
        return "IsViewable" in self.x("xwininfo", "-id", wid)

    def position(self, wid):
        info = self.x("xwininfo", "-id", wid)
        x = re.search(r"Absolute upper-left X:\s+(-?\d+)", info)
        y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", info)
        return (int(x.group(1)), int(y.group(1))) if x and y else None

    def test_a_double_click_on_the_tray_icon_hides_and_a_second_start_restores(self):
        program = self.start_program()
        wid = wait_for(self.strip_window)
        self.assertIsNotNone(wid)
        x, y = self.tray_icon_centre()
        self.x("xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")
        self.assertTrue(wait_for(lambda: not self.is_viewable(wid)), "the strip was not hidden")
        second = self.start_program()
        self.assertEqual(second.wait(timeout=15), 0)
        self.assertTrue(wait_for(lambda: self.is_viewable(wid)), "the second start did not restore the strip")
        self.assertIsNone(program.poll())

    def test_a_single_click_on_the_tray_icon_hides_and_another_shows(self):
        program = self.start_program()
        wid = wait_for(self.strip_window)
        self.assertIsNotNone(wid)
        x, y = self.tray_icon_centre()
        self.x("xdotool", "mousemove", str(x), str(y), "click", "1")
        self.assertTrue(wait_for(lambda: not self.is_viewable(wid)), "a click did not hide the strip")
        time.sleep(1.0)  # past the double-click interval
        self.x("xdotool", "click", "1")
        self.assertTrue(wait_for(lambda: self.is_viewable(wid)), "a second click did not show the strip")
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=10), 0)

    def test_the_first_runs_balloon_goes_after_about_ten_seconds(self):
        os.remove(self.settings)  # a first run: the location dialog, then the strip and its hint
        program = self.start_program()
        found = self.x("xdotool", "search", "--sync", "--onlyvisible", "--name", "^Add Clock Location$").split()
        self.assertTrue(found, "the location dialog did not open")
        self.x("xdotool", "windowfocus", "--sync", found[0])
        self.x("xdotool", "key", "Return")
        # The pointer out of the way: no hint window of the strip or the tray may pass for the balloon.
        self.x("xdotool", "mousemove", "640", "790")

        # Qt's balloon is a pop-up the window manager does not manage (override
        # redirect), unlike the strip and the dialogs; the tray icon is ~24 pixels.
        def balloon():
            others = [wid for wid, size in self.mapped_program_windows()
                      if size != "100x100" and not re.match(r"2\dx2\d$", size)
                      and "Override Redirect State: yes" in self.x("xwininfo", "-id", wid)]
            return others[0] if others else None
        shown = wait_for(balloon, seconds=20)
        self.assertIsNotNone(shown, "no balloon appeared")
        appeared = time.monotonic()
        self.assertTrue(wait_for(lambda: not self.is_viewable(shown), seconds=20),
                        "the balloon stayed up: %s of %s" % (shown, self.x("xwininfo", "-root", "-tree")))
        self.assertLess(time.monotonic() - appeared, 15)
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=10), 0)

    def test_settings_are_saved_on_sigterm_and_untouched_after_kill_9(self):
        program = self.start_program()
        self.assertIsNotNone(wait_for(self.strip_window))
        program.send_signal(signal.SIGKILL)
        program.wait(timeout=10)
        with open(self.settings, newline="") as f:
            self.assertEqual(f.read(), SETTINGS)

        program = self.start_program()
        wid = wait_for(self.strip_window)
        self.assertIsNotNone(wid, "no strip after a start right after kill -9")
        # The window manager has placed the strip where the settings put it
        # (a fixed pause was too short on a loaded machine).
        self.assertTrue(wait_for(lambda: self.position(wid) == (50, 60), 20),
                        "the strip was not placed at its saved position: %s" % (self.position(wid),))
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=10), 0)
        with open(self.settings, "rb") as f:
            saved = f.read()
        self.assertTrue(saved.startswith(b"\xff\xfe"))
        text = saved.decode("utf-16")
        self.assertTrue(text.startswith("[TZ]\r\nX=50\r\nY=60\r\n"), repr(text[:40]))
        self.assertIn("NAME1=Tokyo\r\n", text)


if __name__ == "__main__":
    script_test.main()
