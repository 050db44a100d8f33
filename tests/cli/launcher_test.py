"""horavel-cli starts its query subcommands without Qt, X11, OpenGL or the
network library, and hands the others to the helper programs beside it.

The dynamic loader reports every library it maps (LD_DEBUG=files), also in a
helper that the launcher starts, so the test sees what each command line
really loads; the launcher itself may be linked statically, so the libraries
it names are read from its dynamic section as well."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from shared_data import SHARED, zoneinfo_folder
import script_test

CLI = os.environ["HORAVEL_CLI"]
TZ_DIR = zoneinfo_folder()

GUI = r"libQt6(Gui|Widgets|OpenGL|XcbQpa|DBus)|libX11|libxcb|libGL|libEGL|libGLU|libgbm"
NETWORK = r"libcurl|libgnutls|libgssapi|libnghttp|libssh"
QT_CORE = r"libQt6Core"


def errors(out):
    """Standard error without the loader's lines."""
    return "\n".join(line for line in out.stderr.splitlines() if not re.match(r"\s*\d+:", line))


def loaded_libraries(args):
    """The exit status and the libraries the command line loads."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LD_DEBUG")}
    env["LD_DEBUG"] = "files"
    out = subprocess.run(args, capture_output=True, text=True, env=env, stdin=subprocess.DEVNULL,
                         timeout=120)
    libraries = set(re.findall(r"file=(\S+)\s+\[\d+\];\s+(?:needed|dynamically loaded)", out.stderr))
    return out.returncode, libraries, out


@unittest.skipUnless(TZ_DIR and os.path.isdir(os.path.join(SHARED, "VSOP87")), "the shared data sets are missing")
class QuerySubcommandsLoadNoGuiOrNetwork(unittest.TestCase):
    def test_the_launcher_names_no_gui_or_network_library(self):
        dynamic = subprocess.run(["readelf", "-d", CLI], capture_output=True, text=True, check=True).stdout
        needed = " ".join(re.findall(r"\(NEEDED\)\s+Shared library: \[(\S+)\]", dynamic))
        for pattern in (GUI, NETWORK, QT_CORE):
            self.assertFalse(re.search(pattern, needed), needed)

    def test_table(self):
        folder = tempfile.mkdtemp(prefix="horavel-launcher-")
        data = ["--data-folder", SHARED]
        cases = [
            ["--version"],
            ["--help"],
            ["zones", "--tz-dir", TZ_DIR],
            ["zone", "Europe/London", "2024-06-21T12:00:00Z", "--tz-dir", TZ_DIR],
            ["local", "Europe/London", "2024-06-21T12:00:00", "--tz-dir", TZ_DIR],
            ["transitions", "Europe/London", "--from", "2020", "--to", "2022", "--tz-dir", TZ_DIR],
            [*data, "sky", "--lat", "51.5", "--lng", "-0.1", "--zone", "Europe/London", "--date", "2024-06-21",
             "--tz-dir", TZ_DIR],
            [*data, "astro", "--at", "2024-06-21T12:00:00Z", "--lat", "51.5", "--lng", "-0.1", "--zone", "Europe/London",
             "--tz-dir", TZ_DIR],
            [*data, "places", "countries"],
            [*data, "stars", "--brightest", "3"],
            ["--data-folder", folder, "settings", "show"],
            [*data, "data", "status"],
        ]
        for case in cases:
            with self.subTest(case=" ".join(case[:3])):
                status, libraries, out = loaded_libraries([CLI, *case])
                self.assertEqual(status, 0, errors(out))
                found = " ".join(sorted(libraries))
                self.assertFalse(re.search(GUI, found), found)
                self.assertFalse(re.search(NETWORK, found), found)
                self.assertFalse(re.search(QT_CORE, found), found)


@unittest.skipUnless(TZ_DIR and os.path.isdir(os.path.join(SHARED, "VSOP87")), "the shared data sets are missing")
class HelpersRunTheirSubcommands(unittest.TestCase):
    def test_explore_loads_qt_core_only(self):
        status, libraries, out = loaded_libraries(
            [CLI, "--data-folder", SHARED, "explore", "--clock", "London|Europe/London|51.5|-0.1", "--at",
             "2024-06-21T12:00:00Z", "--tz-dir", TZ_DIR])
        self.assertEqual(status, 0, errors(out))
        found = " ".join(sorted(libraries))
        self.assertTrue(re.search(QT_CORE, found), found)
        self.assertFalse(re.search(GUI, found), found)
        self.assertFalse(re.search(NETWORK, found), found)
        self.assertIn("tab\tCivil", out.stdout)

    def test_update_and_downloads_load_the_network_library(self):
        folder = tempfile.mkdtemp(prefix="horavel-launcher-")
        # No update host is set: the check answers at once without network.
        status, libraries, out = loaded_libraries([CLI, "--data-folder", folder, "update"])
        self.assertTrue(re.search(NETWORK, " ".join(libraries)), errors(out))
        status, libraries, out = loaded_libraries(
            [CLI, "--data-folder", folder, "data", "install", "--from", "http://127.0.0.1:9/mirror"])
        self.assertEqual(status, 1)
        self.assertTrue(re.search(NETWORK, " ".join(libraries)), errors(out))

    def test_untar_reads_archives_with_the_systems_zlib(self):
        # The launcher is static: a zlib of its own would miss the system's
        # security updates.
        folder = tempfile.mkdtemp(prefix="horavel-launcher-")
        archive = os.path.join(folder, "a.tar.gz")
        subprocess.run(["tar", "-czf", archive, "-C", TZ_DIR, "europe"], check=True)
        status, libraries, out = loaded_libraries([CLI, "untar", archive, os.path.join(folder, "out")])
        self.assertEqual(status, 0, errors(out))
        found = " ".join(sorted(libraries))
        self.assertTrue(re.search(r"libz\.so", found), found)
        self.assertFalse(re.search(GUI, found), found)
        self.assertTrue(os.path.isfile(os.path.join(folder, "out", "europe")))

    def test_helpers_are_found_beside_the_launcher_not_on_path(self):
        # From another folder with an empty PATH, through a symbolic link.
        folder = tempfile.mkdtemp(prefix="horavel-launcher-")
        link = os.path.join(folder, "horavel-cli")
        os.symlink(CLI, link)
        out = subprocess.run(["horavel-cli", "explore", "--help"], capture_output=True, text=True, cwd="/",
                             env={"PATH": folder}, stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertIn("--clock", out.stdout)

    def test_a_missing_helper_is_reported(self):
        folder = tempfile.mkdtemp(prefix="horavel-launcher-")
        alone = os.path.join(folder, "horavel-cli")
        shutil.copy(CLI, alone)
        # A helper of that name in the current folder or on PATH is not used.
        helper = os.path.join(folder, "elsewhere")
        os.mkdir(helper)
        shutil.copy(os.path.join(os.path.dirname(CLI), "horavel-cli-render"), helper)
        out = subprocess.run([alone, "render", "--help"], capture_output=True, text=True, cwd=helper,
                             env={"PATH": helper}, stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual(out.returncode, 1)
        self.assertIn("needs horavel-cli-render", out.stderr)


if __name__ == "__main__":
    script_test.main()
