"""horavel-cli update against a real web server on 127.0.0.1 (Python's
http.server): a folder of releases listed from its index page, and one
archive under a stable name, fetched again only when it changed (by its
Last-Modified time or by its entity tag)."""
import os
import shutil
import unittest
import script_test
from update_fixture import (ARCHIVES, CLI, INSTALLED, NO_ACCESS, NOTHING_NEW, REGION_FILES, UpdateFixture,
                            release_archive)

LATEST = "tzdata-latest.tar.gz"


class HttpUpdate(UpdateFixture):
    def setUp(self):
        super().setUp()
        self.root = os.path.join(self.tmp, "root")
        self.releases = os.path.join(self.root, "time-zones", "releases")
        os.makedirs(self.releases)
        self.log = os.path.join(self.tmp, "requests.log")

    def serve(self, *options):
        return self.start_server("http_server.py", self.root, "--log", self.log, *options)

    def requests(self):
        """The requests the server answered, as "METHOD PATH STATUS", and forgets them."""
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            lines = f.read().splitlines()
        os.remove(self.log)
        return lines

    def publish_latest(self, release, mtime):
        path = os.path.join(self.root, "time-zones", LATEST)
        shutil.copy(os.path.join(ARCHIVES, "tzdata%s.tar.gz" % release), path)
        os.utime(path, (mtime, mtime))

    def test_a_listed_folder_installs_the_newest_release_once(self):
        for name in ("tzdata2024a.tar.gz", "tzdata2026c.tar.gz"):
            shutil.copy(os.path.join(ARCHIVES, name), self.releases)
        for name in ("tzdata2026c.tar.gz.asc", "tzcode2026c.tar.gz", "tzdb-2026c.tar.lz"):
            with open(os.path.join(self.releases, name), "w") as f:
                f.write("not a data release\n")
        self.install_2024a()
        port = self.serve()
        url = "http://127.0.0.1:%d/time-zones/releases/" % port
        out, _ = self.run_update("--url", url)
        self.assertResult(out, 1, INSTALLED)
        self.assertEqual(self.versions(), ["2024a", "2026c"])
        self.assertEqual(self.zone_in_use(), ("2026c", -10800))
        self.assertEqual(self.requests(), ["GET /time-zones/releases/ 200",
                                           "GET /time-zones/releases/tzdata2026c.tar.gz 200"])
        out, _ = self.run_update("--url", url)
        self.assertResult(out, 0, NOTHING_NEW)
        self.assertEqual(self.requests(), ["GET /time-zones/releases/ 200"])

    def test_the_stable_archive_is_downloaded_only_when_it_changed(self):
        for validator in ("last-modified", "etag"):
            with self.subTest(validator):
                shutil.rmtree(self.tz, ignore_errors=True)
                self.install_2024a()
                port = self.serve(*(["--etag"] if validator == "etag" else []))
                self.settings("UPDATEURL", "http://127.0.0.1:%d/time-zones/%s" % (port, LATEST))
                latest = "GET /time-zones/" + LATEST
                self.publish_latest("2026c", 1750000000)
                out, _ = self.run_update()
                self.assertResult(out, 1, INSTALLED)
                self.assertEqual(self.versions(), ["2024a", "2026c"])
                self.assertEqual(self.zone_in_use(), ("2026c", -10800))
                self.assertEqual(self.requests(), [latest + " 200"])
                # Unchanged: the server says so and sends nothing.
                out, _ = self.run_update()
                self.assertResult(out, 0, NOTHING_NEW)
                self.assertEqual(self.requests(), [latest + " 304"])
                # Replaced by an older release: fetched, read, not installed.
                self.publish_latest("2024a", 1760000000)
                out, _ = self.run_update()
                self.assertResult(out, 0, NOTHING_NEW)
                self.assertEqual(self.requests(), [latest + " 200"])
                self.assertEqual(self.versions(), ["2024a", "2026c"])
                self.assertEqual(self.unfinished(), [])
                out, _ = self.run_update()
                self.assertResult(out, 0, NOTHING_NEW)
                self.assertEqual(self.requests(), [latest + " 304"])
                # The release the file held was removed: the file comes again whole.
                self.publish_latest("2026c", 1770000000)
                self.run_update()
                shutil.rmtree(os.path.join(self.tz, "2026c"))
                self.requests()
                out, _ = self.run_update()
                self.assertResult(out, 1, INSTALLED)
                self.assertEqual(self.requests(), [latest + " 200"])
                self.servers.pop().stop()

    def test_a_stable_archive_without_a_usable_version_is_not_installed(self):
        regions = {name: b"Zone Etc/%s 1:00 - ONE\n" % name.encode() for name in REGION_FILES}
        cases = {
            "no version file": (regions, "its version file does not exist"),
            "a version that is no release name": ({**regions, "version": b"../../x\n"},
                                                   "its version file names no release"),
        }
        self.install_2024a()
        port = self.serve()
        for label, (members, detail) in cases.items():
            with self.subTest(label):
                release_archive(os.path.join(self.root, LATEST), members)
                out, _ = self.run_update("--url", "http://127.0.0.1:%d/%s" % (port, LATEST))
                self.assertResult(out, -1, NO_ACCESS)
                self.assertIn(detail, out.stderr)
                self.assertEqual(self.versions(), ["2024a"])
                self.assertEqual(self.unfinished(), [])

    def test_missing_folders_and_pages_without_releases_fail(self):
        self.install_2024a()
        port = self.serve()
        with open(os.path.join(self.releases, "index.html"), "w") as f:
            f.write('<a href="tzdata-latest.tar.gz">latest</a> <a href="../tzdata2030a.tar.gz/x">x</a>\n')
        for path, detail in (("missing/", "404"), ("time-zones/releases/", "lists no release archive"),
                             ("missing/" + LATEST, "404")):
            with self.subTest(path):
                out, _ = self.run_update("--url", "http://127.0.0.1:%d/%s" % (port, path))
                self.assertResult(out, -1, NO_ACCESS)
                self.assertIn(detail, out.stderr)
                self.assertEqual(self.versions(), ["2024a"])

    def test_addresses_that_are_not_taken(self):
        for url, detail in (("http://example.org/tz/", "plain http:// is taken only for this computer"),
                            ("gopher://127.0.0.1/", "only ftp:// and https:// addresses"),
                            ("https://a b/", "is not a host name")):
            with self.subTest(url):
                out, _ = self.run_update("--url", url)
                self.assertEqual(out.returncode, 1)
                self.assertIn(detail, out.stderr)


if __name__ == "__main__":
    script_test.main()
