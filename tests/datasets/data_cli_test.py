"""horavel-cli data install/status against the real data sets, from a folder
and from a web server on 127.0.0.1."""
import functools
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ["HORAVEL_SHARED_DATA"]


def run(*args, data_folder):
    return subprocess.run([CLI, "--data-folder", data_folder, *args], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=240)


def status(data_folder):
    out = run("data", "status", "--json", data_folder=data_folder)
    assert out.returncode == 0, out.stderr
    return {s["name"]: s["state"] for s in json.loads(out.stdout)["sets"]}


@unittest.skipUnless(os.path.isdir(SHARED), "the shared data sets are not present")
class DataCli(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="horavel-data-cli-")
        self.folder = os.path.join(self.tmp, "Quillon")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_install_status_damage_and_repair(self):
        self.assertEqual(set(status(self.folder).values()), {"missing"})
        out = run("data", "install", "--from", SHARED, data_folder=self.folder)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(set(status(self.folder).values()), {"installed"})
        with open(os.path.join(self.folder, "VSOP87", "VSOP87D.ear"), "r+b") as f:
            f.seek(1000)
            f.write(b"X")
        states = status(self.folder)
        self.assertEqual(states["VSOP87"], "damaged")
        self.assertEqual(states["geonames"], "installed")
        text = run("data", "status", data_folder=self.folder).stdout
        self.assertIn("VSOP87\tdamaged", text)

    def test_missing_source_file_fails_and_keeps_installed_copy(self):
        self.assertEqual(run("data", "install", "--from", SHARED, data_folder=self.folder).returncode, 0)
        mirror = os.path.join(self.tmp, "mirror")
        shutil.copytree(SHARED, mirror, ignore=shutil.ignore_patterns("earth", "tz-archives", "tz-zi"))
        os.remove(os.path.join(mirror, "geonames", "countryInfo.txt"))
        installed = os.path.join(self.folder, "geonames", "countryInfo.txt")
        with open(installed, "ab") as f:   # damaged installed copy must stay as it is
            f.write(b"#")
        with open(installed, "rb") as f:
            before = hashlib.sha256(f.read()).hexdigest()
        out = run("data", "install", "--from", mirror, data_folder=self.folder)
        self.assertEqual(out.returncode, 1)
        self.assertIn("geonames/countryInfo.txt", out.stderr)
        self.assertEqual(len(out.stderr.strip().splitlines()), 1)
        with open(installed, "rb") as f:
            self.assertEqual(hashlib.sha256(f.read()).hexdigest(), before)

    def test_install_from_url(self):
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=SHARED)
        handler.log_message = lambda *a: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            url = "http://127.0.0.1:%d/" % server.server_address[1]
            out = run("data", "install", "--from", url, data_folder=self.folder)
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertEqual(set(status(self.folder).values()), {"installed"})
            bad = run("data", "install", "--from", url + "nowhere", "--json",
                      data_folder=os.path.join(self.tmp, "other"))
            self.assertEqual(bad.returncode, 1)
            report = json.loads(bad.stdout)
            self.assertEqual(report["installed"], 0)
            self.assertEqual(len(report["failures"]), 16)  # every file of the manifest
        finally:
            server.shutdown()
            server.server_close()

    def test_a_file_larger_than_its_manifest_size_is_not_copied_and_leaves_nothing(self):
        mirror = os.path.join(self.tmp, "mirror")
        os.makedirs(os.path.join(mirror, "geonames"))
        with open(os.path.join(mirror, "geonames", "countryInfo.txt"), "wb") as f:
            f.truncate(1 << 40)  # a sparse terabyte
        url_root = os.path.join(self.tmp, "served")
        os.makedirs(os.path.join(url_root, "geonames"))
        with open(os.path.join(url_root, "geonames", "countryInfo.txt"), "wb") as f:
            f.write(b"x" * (4 << 20))  # four megabytes where some 30 KB belong
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=url_root)
        handler.log_message = lambda *a: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            for source in (mirror, "http://127.0.0.1:%d/" % server.server_address[1]):
                with self.subTest(source=source):
                    out = run("data", "install", "--from", source, "--json", data_folder=self.folder)
                    self.assertEqual(out.returncode, 1)
                    failures = [f for f in json.loads(out.stdout)["failures"] if "countryInfo" in f]
                    self.assertEqual(len(failures), 1)
                    self.assertIn("larger than the manifest's", failures[0])
                    self.assertEqual([n for n in os.listdir(os.path.join(self.folder, "geonames"))
                                      if n.startswith(".")], [])
        finally:
            server.shutdown()
            server.server_close()

    def test_a_data_file_far_larger_than_its_manifest_size_is_not_read(self):
        for relative, command in ((("geonames", "cities5000.txt"), ["places", "find", "FR", "Paris"]),
                                  (("geonames", "countryInfo.txt"), ["places", "countries"]),
                                  (("VizieR", "V50", "CATALOG"), ["stars"])):
            with self.subTest(file=relative[-1]):
                path = os.path.join(self.folder, *relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.truncate(1 << 40)  # a sparse terabyte
                out = run(*command, data_folder=self.folder)
                self.assertEqual(out.returncode, 1)
                self.assertIn("more than four times", out.stderr)
                os.remove(path)

    def test_status_names_temporaries_left_by_a_cut_off_install(self):
        ended = subprocess.Popen(["true"])  # a process that has ended: its id is free
        ended.wait()
        os.makedirs(os.path.join(self.folder, "geonames"))
        stale = os.path.join(self.folder, "geonames", ".cities5000.txt.tmp-%d-0" % ended.pid)
        running = os.path.join(self.folder, "geonames", ".cities5000.txt.tmp-%d-1" % os.getpid())
        for path in (stale, running):
            open(path, "w").close()
        report = json.loads(run("data", "status", "--json", data_folder=self.folder).stdout)
        self.assertEqual(report["stale_temporaries"], [stale])
        self.assertIn("stale temporary file (left by a cut-off install): " + stale,
                      run("data", "status", data_folder=self.folder).stdout)

    def test_usage_errors_exit_2(self):
        self.assertEqual(run("data", "install", data_folder=self.folder).returncode, 2)
        self.assertEqual(run("no-such-command", data_folder=self.folder).returncode, 2)
        out = run("data", "install", "--from", os.path.join(self.tmp, "absent"), data_folder=self.folder)
        self.assertEqual(out.returncode, 1)


if __name__ == "__main__":
    script_test.main()
