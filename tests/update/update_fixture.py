"""What the update tests share: the real release archives, a data folder with
a release installed, a test server on 127.0.0.1 run as a child process, and
horavel-cli's update command with its two output lines."""
import gzip
import io
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ.get("HORAVEL_SHARED_DATA", "")
ARCHIVES = os.path.join(SHARED, "tz-archives")
HERE = os.path.dirname(os.path.abspath(__file__))
REGION_FILES = ["africa", "antarctica", "asia", "australasia", "europe", "northamerica", "southamerica", "etcetera"]

INSTALLED = "Updated timezone files have been downloaded and installed"
NOTHING_NEW = "No new timezone files are currently available"
NO_ACCESS = "The programme was unable to access the internet to check for updates"
NO_SERVER = "No update server is set"


class TestServer:
    """One of the test servers beside this file (ftp_server.py, http_server.py)
    on a free port of 127.0.0.1, stopped by its process id."""

    def __init__(self, script, root, *options):
        self.process = subprocess.Popen([sys.executable, os.path.join(HERE, script), root, *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                        text=True)
        self.port = int(self.process.stdout.readline())

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def release_archive(path, members):
    """A gzip-compressed tar archive of name -> bytes, made by Python's tarfile."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w") as tar:
        for name, data in members.items():
            info = tarfile.TarInfo(name)
            info.size, info.mtime = len(data), 1700000000
            tar.addfile(info, io.BytesIO(data))
    with open(path, "wb") as f:
        f.write(gzip.compress(buffer.getvalue()))


@unittest.skipUnless(os.path.isdir(ARCHIVES), "the shared tz archives are not present")
class UpdateFixture(unittest.TestCase):
    """A fresh data folder (self.data, its tz folder self.tz) and the servers
    a test started, stopped after it."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="horavel-update-")
        self.data = os.path.join(self.tmp, "Quillon")
        self.tz = os.path.join(self.data, "tz")
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.stop()
        shutil.rmtree(self.tmp)

    def start_server(self, script, root, *options):
        server = TestServer(script, root, *options)
        self.servers.append(server)
        return server.port

    def install_2024a(self):
        out = subprocess.run([CLI, "untar", os.path.join(ARCHIVES, "tzdata2024a.tar.gz"),
                              os.path.join(self.tz, "2024a")], capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stderr)

    def run_update(self, *arguments):
        """horavel-cli update with arguments; the output and the seconds it took."""
        started = time.monotonic()
        out = subprocess.run([CLI, "--data-folder", self.data, "update", *arguments], capture_output=True,
                             text=True, stdin=subprocess.DEVNULL, timeout=120)
        return out, time.monotonic() - started

    def assertResult(self, out, result, balloon):
        self.assertEqual(out.stdout.splitlines(), ["result=%d" % result, balloon], out.stderr)
        self.assertEqual(out.returncode, 0 if result >= 0 else 1)

    def zone_in_use(self):
        """The release the zone reader takes, read whole, and Asuncion's offset in
        July 2025: -04 by the 2024a data, -03 since Paraguay stayed on summer
        time (tz 2024b)."""
        out = subprocess.run([CLI, "--data-folder", self.data, "zones", "--check", "--json"], capture_output=True,
                             text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        read = json.loads(out.stdout)
        self.assertGreater(read["zones"], 300)
        out = subprocess.run([CLI, "--data-folder", self.data, "zone", "America/Asuncion", "2025-07-01T00:00:00Z"],
                             capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        return os.path.basename(read["folder"]), int(re.search(r"offset=(-?\d+)", out.stdout).group(1))

    def versions(self):
        """What the zone reader can see: the version folders, hidden ones apart."""
        return sorted(n for n in os.listdir(self.tz) if not n.startswith("."))

    def unfinished(self):
        return [n for n in os.listdir(self.tz) if n.startswith(".download")]

    def settings(self, key, value):
        out = subprocess.run([CLI, "--data-folder", self.data, "settings", "set", key, value], capture_output=True,
                             text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
