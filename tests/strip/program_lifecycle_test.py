"""The strip program as a process: it stays up, closes in order on SIGTERM,
runs once per data folder, starts again at once after kill -9, and saves its
settings when its display ends."""
import os
import signal
import socket
import subprocess
import tempfile
import time
import unittest
import script_test

PROGRAM = os.environ["HORAVEL_PROGRAM"]
# One clock: a program without any asks for a first location (first_run_test.py).
SETTINGS = "[TZ]\r\nCLOCKS=1\r\nZONE0=Europe/Paris\r\nNAME0=Paris\r\n"


def seed(appdata):
    folder = os.path.join(appdata, "Quillon")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "tz.ini"), "w", newline="") as f:
        f.write(SETTINGS)


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X server (run the tests through scripts/run-tests)")
class Lifecycle(unittest.TestCase):
    def setUp(self):
        self.appdata = tempfile.TemporaryDirectory()
        seed(self.appdata.name)
        self.env = dict(os.environ, APPDATA=self.appdata.name, QT_QPA_PLATFORM="xcb")
        self.procs = []

    def tearDown(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.terminate()  # an orderly end removes the program's socket
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self.appdata.cleanup()

    def start(self):
        proc = subprocess.Popen([PROGRAM], env=self.env, stdin=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def assert_running(self, proc, seconds=1.5):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertIsNone(proc.poll(), "the program ended by itself")
            time.sleep(0.1)

    def test_hostile_releases_never_stop_the_clocks(self):
        """Releases that are empty, cut short, hold a folder or a pipe where a
        file belongs, or lines the reader refuses: the program runs on the
        newest release that reads whole (here none: the system's tzdata.zi),
        and says what it skipped."""
        tz = os.path.join(self.appdata.name, "Quillon", "tz")
        regions = ["africa", "antarctica", "asia", "australasia", "europe", "northamerica", "southamerica",
                   "etcetera"]

        def release(name, europe):
            folder = os.path.join(tz, name)
            os.makedirs(folder)
            for region in regions:
                with open(os.path.join(folder, region), "w") as f:
                    f.write("Zone Etc/%s 1:00 - X\n" % region)
            europe(os.path.join(folder, "europe"))
            return folder

        def text(content):
            def write(path):
                with open(path, "w") as f:
                    f.write(content)
            return write

        os.makedirs(os.path.join(tz, "2099a"))  # empty
        release("2099b", text(""))  # a region file empty
        release("2099c", lambda path: (os.remove(path), os.mkdir(path)))  # a folder in its place
        release("2099d", lambda path: (os.remove(path), os.mkfifo(path)))  # a pipe in its place
        release("2099e", text("Rule EU 1981 max spring Mar lastSun 1:00u 1:00 S\n"
                              "Zone Europe/Paris 1:00 EU CE%sT 2000 Foo\n 1:00 - CET\n"))
        os.mkfifo(os.path.join(tz, "kvp"))
        proc = subprocess.Popen([PROGRAM], env=self.env, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        self.procs.append(proc)
        self.assert_running(proc, 3)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(timeout=10), 0)
        said = proc.stderr.read()
        proc.stderr.close()
        for name in ("2099a", "2099b", "2099c", "2099d", "2099e"):
            self.assertIn("skipped the broken zoneinfo release tz/" + name, said)
        self.assertNotIn("no zoneinfo", said)

    def test_a_start_with_updates_off_connects_to_nothing_on_the_network(self):
        """An update server is set but updates are off: the program's every
        connect() (traced) goes to a local socket (the X server, the
        single-instance socket, the desktop bus), none to an address, and the
        server hears nothing."""
        with socket.socket() as server:
            server.bind(("127.0.0.1", 0))
            server.listen(4)
            server.setblocking(False)
            with open(os.path.join(self.appdata.name, "Quillon", "tz.ini"), "a", newline="") as f:
                f.write("UPDATETZ=0\r\nFTPHOST=127.0.0.1\r\nFTPPORT=%d\r\n" % server.getsockname()[1])
            trace = os.path.join(self.appdata.name, "connects")
            tracer = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=connect", "-o", trace, PROGRAM],
                                      env=self.env, stdin=subprocess.DEVNULL)
            self.procs.append(tracer)
            self.assert_running(tracer, 4)
            with open("/proc/%d/task/%d/children" % (tracer.pid, tracer.pid)) as f:
                program = int(f.read().split()[0])
            os.kill(program, signal.SIGTERM)
            self.assertEqual(tracer.wait(timeout=10), 0)
            with self.assertRaises(BlockingIOError):
                server.accept()
        with open(trace) as f:
            connects = [line for line in f if "connect(" in line]
        self.assertTrue(any("AF_UNIX" in line for line in connects), "the trace saw no connection at all")
        self.assertEqual([line for line in connects if "AF_UNIX" not in line], [])

    def test_settings_set_is_refused_while_the_strip_runs(self):
        cli = os.environ["HORAVEL_CLI"]

        def set_size(*extra):
            return subprocess.run([cli, "settings", "set", "DRAWSIZE", "134", *extra], env=self.env,
                                  capture_output=True, text=True, timeout=30)

        proc = self.start()
        self.assert_running(proc)
        out = set_size()
        self.assertEqual(out.returncode, 1)
        self.assertIn("the Horavel strip (process %d) runs on" % proc.pid, out.stderr)
        self.assertIn("--force", out.stderr)
        self.assertEqual(set_size("--force").returncode, 0)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(timeout=10), 0)
        out = set_size()
        self.assertEqual(out.returncode, 0, out.stderr)

    def test_sigterm_is_an_orderly_close(self):
        proc = self.start()
        self.assert_running(proc)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(timeout=10), 0)

    def test_a_second_start_ends_and_the_first_runs_on(self):
        first = self.start()
        self.assert_running(first)
        second = self.start()
        self.assertEqual(second.wait(timeout=10), 0)
        self.assert_running(first, 0.5)

    def test_another_data_folder_runs_beside(self):
        first = self.start()
        self.assert_running(first)
        with tempfile.TemporaryDirectory() as other:
            seed(other)
            env = dict(self.env, APPDATA=other)
            beside = subprocess.Popen([PROGRAM], env=env, stdin=subprocess.DEVNULL)
            self.procs.append(beside)
            self.assert_running(beside)
            beside.send_signal(signal.SIGTERM)
            self.assertEqual(beside.wait(timeout=10), 0)

    def test_a_start_right_after_kill_9_runs(self):
        killed = self.start()
        self.assert_running(killed)
        killed.send_signal(signal.SIGKILL)
        killed.wait(timeout=10)
        again = self.start()
        self.assert_running(again)
        again.send_signal(signal.SIGTERM)
        self.assertEqual(again.wait(timeout=10), 0)

    def test_settings_are_saved_when_the_display_ends(self):
        # A private X server, ended as the X session of a desktop without a
        # session manager ends.
        read, write = os.pipe()
        xserver = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten",
                                    "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(xserver)
        os.close(write)
        with os.fdopen(read) as pipe:
            display = pipe.readline().strip()
        env = dict(self.env, DISPLAY=":" + display)
        program = subprocess.Popen([PROGRAM], env=env, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(program)
        self.assert_running(program, 2.5)
        xserver.terminate()
        xserver.wait(timeout=10)
        program.wait(timeout=10)
        with open(os.path.join(self.appdata.name, "Quillon", "tz.ini"), "rb") as f:
            saved = f.read()
        self.assertTrue(saved.startswith(b"\xff\xfe"), "the settings were not written")
        self.assertIn("NAME0=Paris\r\n", saved.decode("utf-16"))


if __name__ == "__main__":
    script_test.main()
