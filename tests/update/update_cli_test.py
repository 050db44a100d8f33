"""horavel-cli update against a real FTP server (pyftpdlib) on 127.0.0.1,
serving the real release archives: a new release is installed, a present one
is not fetched again, and a server that is down, lists nothing, cuts the
transfer or serves a bad release leaves the last complete release in use."""
import json
import os
import shutil
import socket
import subprocess
import tarfile
import unittest
import script_test
from update_fixture import (ARCHIVES, CLI, INSTALLED, NO_ACCESS, NO_SERVER, NOTHING_NEW, REGION_FILES,
                            UpdateFixture, free_port, release_archive)


class Update(UpdateFixture):
    def setUp(self):
        super().setUp()
        self.pub = os.path.join(self.tmp, "root", "pub")
        os.makedirs(self.pub)

    def serve(self, *options):
        return self.start_server("ftp_server.py", os.path.join(self.tmp, "root"), *options)

    def update(self, port, *extra):
        return self.run_update("--host", "127.0.0.1", "--port", str(port), *extra)

    def publish(self, *names):
        for name in names:
            shutil.copy(os.path.join(ARCHIVES, name), self.pub)

    def test_new_release_is_installed_once(self):
        self.pub = os.path.join(os.path.dirname(self.pub), "tz files", "current")  # FTPFOLDER, not pub
        os.makedirs(self.pub)
        self.publish("tzdata2024a.tar.gz", "tzdata2026c.tar.gz")
        self.install_2024a()
        os.makedirs(os.path.join(self.tz, ".download-2026c", "half"))  # left by an interrupted attempt
        log = os.path.join(self.tmp, "passwords")
        port = self.serve("--password-log", log)
        for key, value in (("FTPHOST", "127.0.0.1"), ("FTPPORT", str(port)), ("FTPFOLDER", "tz files/current")):
            self.settings(key, value)

        self.assertEqual(self.zone_in_use(), ("2024a", -14400))
        out = subprocess.run([CLI, "--data-folder", self.data, "update"], capture_output=True, text=True,
                             timeout=120)
        self.assertResult(out, 1, INSTALLED)
        self.assertEqual(self.zone_in_use(), ("2026c", -10800))
        self.assertEqual(self.versions(), ["2024a", "2026c"])
        self.assertEqual([n for n in os.listdir(self.tz) if n.startswith(".download")], [])
        folder = os.path.join(self.tz, "2026c")
        with tarfile.open(os.path.join(ARCHIVES, "tzdata2026c.tar.gz")) as tar:
            for info in tar.getmembers():
                with open(os.path.join(folder, info.name), "rb") as f:
                    self.assertEqual(f.read(), tar.extractfile(info).read(), info.name)
                self.assertEqual(int(os.stat(os.path.join(folder, info.name)).st_mtime), info.mtime)
        with open(os.path.join(folder, "tzdata2026c.tar.gz"), "rb") as f, \
                open(os.path.join(ARCHIVES, "tzdata2026c.tar.gz"), "rb") as g:
            self.assertEqual(f.read(), g.read())  # the archive stays beside its files

        out, _ = self.update(port)
        self.assertResult(out, 0, NOTHING_NEW)
        with open(log) as f:
            self.assertEqual(set(f.read().split()), {"anonymous@"})

    def test_simultaneous_checks_install_once(self):
        self.publish("tzdata2026c.tar.gz")
        port = self.serve()
        command = [CLI, "--data-folder", self.data, "update", "--host", "127.0.0.1", "--port", str(port)]
        checks = [subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                  for _ in range(3)]
        firsts = sorted(check.communicate(timeout=120)[0].splitlines()[0] for check in checks)
        self.assertEqual(firsts, ["result=0", "result=0", "result=1"])
        self.assertEqual(self.versions(), ["2026c"])
        self.assertEqual([n for n in os.listdir(self.tz) if n.startswith(".download")], [])

    def test_unreachable_server_fails_within_the_time_outs(self):
        self.install_2024a()
        out, seconds = self.update(free_port())
        self.assertResult(out, -1, NO_ACCESS)
        self.assertLess(seconds, 5)
        with socket.socket() as silent:  # accepts connections, never says a word
            silent.bind(("127.0.0.1", 0))
            silent.listen(4)
            out, seconds = self.update(silent.getsockname()[1])
        self.assertResult(out, -1, NO_ACCESS)
        self.assertLess(seconds, 35)
        self.assertEqual(self.versions(), ["2024a"])

    def test_listing_without_releases_fails(self):
        port = self.serve()
        for label in ("empty folder", "no release names"):
            with self.subTest(label):
                out, _ = self.update(port)
                self.assertResult(out, -1, NO_ACCESS)
                self.assertIn("lists no release archive", out.stderr)
            for name in ("README", "tzdata-latest.tar.gz", "tzdata2026c..tar.gz", "tzdata.tar.gz"):
                with open(os.path.join(self.pub, name), "w") as f:
                    f.write("not a release\n")

    def test_cut_transfer_keeps_the_last_release(self):
        self.publish("tzdata2026c.tar.gz")
        self.install_2024a()
        port = self.serve("--cut-after", "100000")
        out, _ = self.update(port)
        self.assertResult(out, -1, NO_ACCESS)
        self.assertEqual(self.versions(), ["2024a"])
        self.assertEqual([n for n in os.listdir(self.tz) if n.startswith(".download")], [])
        self.assertEqual(self.zone_in_use(), ("2024a", -14400))

    def test_bad_releases_are_not_installed(self):
        regions = {name: b"# region\n" for name in REGION_FILES}
        outside = os.path.join(self.tz, "escaped")
        zones = {name: b"Zone Etc/%s 1:00 - ONE\n" % name.encode() for name in REGION_FILES}
        bad = {
            "without region files": ({"version": b"2030a\n"}, "lacks the file"),
            "with a name outside the folder": ({**regions, "../escaped": b"x"}, ""),
            "with empty region files": ({name: b"" for name in REGION_FILES}, "missing or empty: "),
            "without zones": (regions, "it holds no zone"),
            "with a Zone line that cannot be read": (
                {**zones, "europe": b"Zone Etc/europe 1:00 - ONE 2000 Foo\n 2:00 - TWO\n"},
                "1 zone line(s) cannot be read, first europe:1: unknown month"),
            "without a clock's zone": (zones, "lacks the zone America/Asuncion"),
        }
        self.install_2024a()
        self.settings("CLOCKS", "1")
        self.settings("ZONE0", "America/Asuncion")
        port = self.serve()
        for label, (members, detail) in bad.items():
            with self.subTest(label):
                release_archive(os.path.join(self.pub, "tzdata2030a.tar.gz"), members)
                out, _ = self.update(port)
                self.assertResult(out, -1, NO_ACCESS)
                self.assertIn(detail, out.stderr)
                self.assertEqual(self.versions(), ["2024a"])
                self.assertEqual([n for n in os.listdir(self.tz) if n.startswith(".download")], [])
                self.assertFalse(os.path.exists(outside))
                self.assertEqual(self.zone_in_use(), ("2024a", -14400))

    def test_an_archive_larger_than_a_release_is_refused(self):
        self.install_2024a()
        with open(os.path.join(self.pub, "tzdata2030a.tar.gz"), "wb") as f:
            f.write(os.urandom(17 << 20))
        port = self.serve()
        out, _ = self.update(port)
        self.assertResult(out, -1, NO_ACCESS)
        self.assertIn("more than 16 MB: not a release", out.stderr)
        self.assertEqual(self.versions(), ["2024a"])
        self.assertEqual([n for n in os.listdir(self.tz) if n.startswith(".download")], [])

    def test_release_names_order_and_what_counts_as_installed(self):
        self.install_2024a()
        shutil.copy(os.path.join(ARCHIVES, "tzdata2026c.tar.gz"), os.path.join(self.pub, "tzdataZZZ.tar.gz"))
        shutil.copy(os.path.join(ARCHIVES, "tzdata2026c.tar.gz"), os.path.join(self.pub, "tzdata2099a.tar.gz"))
        os.makedirs(os.path.join(self.tz, "2099a"))  # empty: not installed
        port = self.serve()
        out, _ = self.update(port)
        self.assertResult(out, 1, INSTALLED)
        self.assertEqual(self.versions(), ["2024a", "2099a"])
        self.assertEqual(self.zone_in_use(), ("2099a", -10800))
        # Nothing newer than the release in use is listed any more.
        for name in ("tzdataZZZ.tar.gz", "tzdata2099a.tar.gz"):
            os.remove(os.path.join(self.pub, name))
        self.publish("tzdata2026c.tar.gz")
        out, _ = self.update(port)
        self.assertResult(out, 0, NOTHING_NEW)
        self.assertEqual(self.versions(), ["2024a", "2099a"])

    def test_no_host_reports_failure_at_once(self):
        out = subprocess.run([CLI, "--data-folder", self.data, "update"], capture_output=True, text=True, timeout=30)
        self.assertResult(out, -1, NO_SERVER)
        self.assertIn("no update server is set; set one with: horavel-cli settings set UPDATEURL", out.stderr)
        out = subprocess.run([CLI, "--data-folder", self.data, "update", "--json"], capture_output=True, text=True,
                             timeout=30)
        self.assertEqual(out.returncode, 1)
        self.assertEqual(json.loads(out.stdout), {"result": -1, "balloon": NO_SERVER, "detail": "no update server is set"})


if __name__ == "__main__":
    script_test.main()
