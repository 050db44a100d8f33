"""horavel-cli untar against GNU tar: archives made by GNU tar (its default
format, pax and ustar) and the official tz release archive must unpack to the
same files, modes and times as GNU tar gives; hostile and damaged archives
write nothing outside the folder and fail cleanly."""
import gzip
import io
import json
import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest
import script_test

CLI = os.environ["HORAVEL_CLI"]
SHARED = os.environ.get("HORAVEL_SHARED_DATA", "")
OFFICIAL = os.path.join(SHARED, "tz-archives", "official-iana-via-debian", "tzdata_2026b.orig.tar.gz")


def untar(archive, folder):
    return subprocess.run([CLI, "untar", archive, folder], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=120)


def gnu_tar(*args, cwd=None):
    subprocess.run(["tar", *args], check=True, cwd=cwd, capture_output=True)


def tree(root, with_dir_times=()):
    """Every path under root: kind, content, permission bits and mtime (of
    files, and of the folders named in with_dir_times)."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            st = os.lstat(path)
            if os.path.islink(path):
                found[rel] = ("link",)
            elif os.path.isdir(path):
                found[rel] = ("dir",) + ((st.st_mode & 0o777, int(st.st_mtime)) if rel in with_dir_times else ())
            else:
                with open(path, "rb") as f:
                    found[rel] = ("file", f.read(), st.st_mode & 0o777, int(st.st_mtime))
    return found


def tar_bytes(members):
    """A GNU-format tar archive of (TarInfo, data) pairs, made by Python's
    tarfile, which writes whatever names it is given."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for info, data in members:
            info.size = len(data or b"")
            tar.addfile(info, io.BytesIO(data) if data else None)
    return buffer.getvalue()


def member(name, data=b"", kind=tarfile.REGTYPE, link=""):
    info = tarfile.TarInfo(name)
    info.type, info.linkname, info.mode, info.mtime = kind, link, 0o644, 1700000000
    return info, data


class Untar(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="horavel-untar-")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    def write_gz(self, name, raw):
        path = self.path(name)
        with open(path, "wb") as f:
            f.write(gzip.compress(raw))
        return path

    def compare_with_gnu_tar(self, archive, dir_times=(), links=0):
        """Unpacks with both; links (never made by ours) are dropped and counted."""
        ours, theirs = self.path("ours"), self.path("theirs")
        os.mkdir(theirs)
        gnu_tar("-xzf", archive, "-C", theirs)
        out = untar(archive, ours)
        if links:
            self.assertEqual(out.returncode, 1, out.stderr)
            self.assertEqual(out.stderr.splitlines()[-1], "horavel-cli: %d entr%s of %s skipped"
                             % (links, "y" if links == 1 else "ies", archive))
        else:
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertEqual(out.stderr, "")
        expected = {k: v for k, v in tree(theirs, dir_times).items() if v[0] != "link"}
        self.assertEqual(tree(ours, dir_times), expected)
        shutil.rmtree(ours)
        shutil.rmtree(theirs)
        return out

    @unittest.skipUnless(os.path.isfile(OFFICIAL), "the official tz release archive is not present")
    def test_official_release_archive_unpacks_completely(self):
        out = self.compare_with_gnu_tar(OFFICIAL)
        lines = out.stdout.splitlines()
        self.assertEqual(len(lines), 32)
        self.assertIn("Extracting europe", lines)

    def test_archives_made_by_gnu_tar(self):
        src = self.path("src")
        long_name = "long/" + "n" * 120  # beyond the 100-byte name field
        split_name = "d" * 60 + "/" + "f" * 80  # fits ustar's prefix and name
        files = {
            "a/b/deep.txt": b"two levels of folders without entries of their own\n",
            "x512": b"5" * 512,
            "x513": b"3" * 513,
            "empty": b"",
            "run.sh": b"#!/bin/sh\n",
            "secret": b"s\n",
            "withentry/inner.txt": b"inner\n",
            long_name: b"long\n",
            split_name: b"split\n",
        }
        for i, (name, data) in enumerate(sorted(files.items())):
            os.makedirs(os.path.dirname(os.path.join(src, name)) or src, exist_ok=True)
            with open(os.path.join(src, name), "wb") as f:
                f.write(data)
            os.utime(os.path.join(src, name), (1600000000 + i * 1000, 1600000000 + i * 1000))
        os.chmod(os.path.join(src, "run.sh"), 0o750)
        os.chmod(os.path.join(src, "secret"), 0o600)
        os.chmod(os.path.join(src, "withentry"), 0o700)
        os.utime(os.path.join(src, "withentry"), (1500000000, 1500000000))
        os.symlink("t" * 150, os.path.join(src, "longlink"))  # a long link target
        members = sorted(files) + ["withentry", "longlink"]
        for fmt in ("gnu", "pax", "ustar"):
            with self.subTest(format=fmt):
                names = [m for m in members if not (fmt == "ustar" and m in (long_name, "longlink"))]
                archive = self.path(fmt + ".tar.gz")
                args = [] if fmt == "gnu" else ["--format=" + fmt]
                gnu_tar(*args, "--no-recursion", "-czf", archive, *names, cwd=src)
                out = self.compare_with_gnu_tar(archive, dir_times=("withentry",),
                                                links=int("longlink" in names))
                self.assertIn("Extracting " + split_name, out.stdout)
                self.assertFalse(os.path.lexists(self.path("ours", "longlink")))

    def test_hostile_names_write_nothing_outside(self):
        outside = self.path("outside")
        os.mkdir(outside)
        dest = self.path("dest")
        os.mkdir(dest)
        os.symlink(outside, os.path.join(dest, "planted"))  # a link already in the folder
        raw = tar_bytes([
            member("../escape", b"x"),
            member("a/../../escape2", b"x"),
            member(os.path.join(outside, "abs"), b"x"),
            member("link", kind=tarfile.SYMTYPE, link=outside),
            member("link/through", b"x"),
            member("planted/through", b"x"),
            member("hard", kind=tarfile.LNKTYPE, link="../escape"),
            member("good", b"good\n"),
        ])
        out = untar(self.write_gz("hostile.tar.gz", raw), dest)
        self.assertEqual(out.returncode, 1)
        self.assertEqual(os.listdir(outside), [])
        self.assertFalse(os.path.exists(self.path("escape")))
        self.assertFalse(os.path.exists(self.path("escape2")))
        self.assertFalse(os.path.islink(os.path.join(dest, "link")))
        with open(os.path.join(dest, "good"), "rb") as f:
            self.assertEqual(f.read(), b"good\n")
        errors = out.stderr.splitlines()
        self.assertIn("horavel-cli: Skipping ../escape -- '..' in the name", errors)
        self.assertIn("horavel-cli: Skipping planted/through -- leads through a symbolic link", errors)
        self.assertIn("horavel-cli: Skipping link -- links are not unpacked", errors)
        self.assertIn("horavel-cli: Skipping hard -- links are not unpacked", errors)
        self.assertEqual(errors[-1], "horavel-cli: 6 entries of %s skipped" % self.path("hostile.tar.gz"))

    def test_dot_entries_create_nothing_and_change_no_mode(self):
        dest = self.path("dest")
        os.mkdir(dest)
        os.chmod(dest, 0o755)
        folder = member(".", kind=tarfile.DIRTYPE)
        folder[0].mode = 0
        raw = tar_bytes([folder, member("./", kind=tarfile.DIRTYPE), member(".", b"x"),
                         member("fifo", kind=tarfile.FIFOTYPE), member("good", b"good\n")])
        out = untar(self.write_gz("dots.tar.gz", raw), dest)
        self.assertEqual(out.returncode, 1)
        self.assertEqual(os.stat(dest).st_mode & 0o777, 0o755)
        self.assertEqual(sorted(os.listdir(dest)), ["good"])
        self.assertEqual(sorted(os.listdir(self.tmp)), ["dest", "dots.tar.gz"])  # nothing beside the folder
        errors = out.stderr.splitlines()
        self.assertIn("horavel-cli: Skipping . -- names the folder itself", errors)
        self.assertIn("horavel-cli: Skipping fifo -- devices and pipes are not unpacked", errors)
        self.assertEqual(errors[-1], "horavel-cli: 2 entries of %s skipped" % self.path("dots.tar.gz"))

    def test_damaged_archives_fail_cleanly_and_keep_old_files(self):
        data = bytes(range(256)) * 20  # 5120 bytes, ten data blocks
        raw = tar_bytes([member("first", b"1\n"), member("big", data)])
        header_of_big = 1024  # "first": one header, one data block
        long_raw = tar_bytes([member("n" * 120, b"x")])
        bad_long = bytearray(long_raw)
        bad_long[1024] = ord("m")  # the entry's own name no longer repeats the long name
        bad_octal = bytearray(raw)
        bad_octal[header_of_big + 100:header_of_big + 107] = b"0000648"
        cases = [
            ("cut inside the data", gzip.compress(raw[:header_of_big + 512 + 700]), "broken archive"),
            ("cut inside a header", gzip.compress(raw[:header_of_big + 300]), "broken archive"),
            ("compressed stream cut", gzip.compress(raw)[:len(gzip.compress(raw)) // 2], "unexpected end of file"),
            ("digit 8 in the mode", gzip.compress(bytes(bad_octal)), "broken archive"),
            ("long name not repeated", gzip.compress(bytes(bad_long)), "bad long name"),
        ]
        for label, compressed, error in cases:
            with self.subTest(label):
                dest = self.path("dest")
                os.makedirs(dest, exist_ok=True)
                with open(os.path.join(dest, "big"), "wb") as f:
                    f.write(b"old")
                path = self.path("damaged.tar.gz")
                with open(path, "wb") as f:
                    f.write(compressed)
                out = untar(path, dest)
                self.assertEqual(out.returncode, 1, label)
                last = out.stderr.splitlines()[-1]
                self.assertTrue(last.startswith("horavel-cli: ") and last.endswith(error), last)
                with open(os.path.join(dest, "big"), "rb") as f:
                    self.assertEqual(f.read(), b"old")
                self.assertEqual([n for n in os.listdir(dest) if n.startswith(".")], [])
                shutil.rmtree(dest)

    def test_partial_block_of_zeros_ends_the_archive(self):
        raw = tar_bytes([member("only", b"text\n")])
        path = self.write_gz("short-end.tar.gz", raw[:1024] + b"\0" * 100)
        out = untar(path, self.path("dest"))
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout, "Extracting only\n")

    def test_json_says_what_was_unpacked(self):
        raw = tar_bytes([member("a/b", b"x"), member("link", kind=tarfile.SYMTYPE, link="a"), member("c", b"y")])
        out = subprocess.run([CLI, "--json", "untar", self.write_gz("j.tar.gz", raw), self.path("out")],
                             capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual(out.returncode, 1)
        self.assertEqual(json.loads(out.stdout), {"files": 2, "directories": 0, "skipped": 1})

    def test_an_archive_that_unpacks_to_too_much_stops_at_the_bound(self):
        # 65 MB of zeros: about 65 KB once compressed.
        bomb = self.write_gz("bomb.tar.gz", tar_bytes([member("zeros", bytes(65 << 20))]))
        self.assertLess(os.path.getsize(bomb), 1 << 20)
        out = untar(bomb, self.path("out"))
        self.assertEqual(out.returncode, 1)
        self.assertIn("unpacks to more than 64 MB", out.stderr)
        self.assertEqual(os.listdir(self.path("out")), [])  # the cut file is removed
        out = subprocess.run([CLI, "untar", bomb, self.path("raised"), "--max-size", "100"], capture_output=True,
                             text=True, stdin=subprocess.DEVNULL, timeout=120)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(os.path.getsize(self.path("raised", "zeros")), 65 << 20)

    def test_missing_archive_is_a_clear_error(self):
        out = untar(self.path("nowhere.tar.gz"), self.path("dest"))
        self.assertEqual(out.returncode, 1)
        self.assertIn("nowhere.tar.gz", out.stderr)


if __name__ == "__main__":
    script_test.main()
