"""The Debian packages as a user gets them. CPack builds horavel and
horavel-data from the build folder, as `make package` does; dpkg-deb shows
their files and control fields; both are unpacked into a temporary root,
where horavel-cli answers from the data installed with it while the user's
data folder is empty, and its bash completion completes from there; lintian,
desktop-file-validate and appstreamcli judge them; and no installed file
names the build or source folder."""
import fnmatch
import glob
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import script_test

BUILD = os.environ["HORAVEL_BINARY_DIR"]
SOURCE = os.environ["HORAVEL_SOURCE_DIR"]
CLI = os.environ["HORAVEL_CLI"]
TOOLS = ["cpack", "dpkg-deb", "lintian", "desktop-file-validate", "appstreamcli", "bash"]
DATA = "usr/share/horavel/data"

# The warnings left, and why; anything else lintian or appstreamcli warns of
# fails the test.
LINTIAN_WARNINGS = {
    # The launcher is a static position-independent executable, for its
    # start-up time (README, Speed): lintian takes an ELF file of that type
    # without an interpreter for a shared library without its libraries.
    ("shared-library-lacks-prerequisites", "usr/bin/horavel-cli"),
}
APPSTREAM_WARNINGS = {
    # The component id is kept as the desktop entry's name until the
    # project has a domain of its own: an id, once published, cannot change.
    "cid-desktopapp-is-not-rdns",
}


def run(argv, **kw):
    kw.setdefault("timeout", 300)
    return subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def dep5_paragraphs(path):
    """The paragraphs of a machine-readable copyright file, as field maps."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line.strip()
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


@unittest.skipUnless(all(shutil.which(t) for t in TOOLS), "needs " + ", ".join(TOOLS))
class DebianPackages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="horavel-package-")
        out = run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.tmp])
        if out.returncode != 0:
            shutil.rmtree(cls.tmp)
            raise AssertionError("cpack failed:\n" + out.stdout[-3000:] + out.stderr[-3000:])
        cls.program = glob.glob(os.path.join(cls.tmp, "horavel_*.deb"))[0]
        cls.data = glob.glob(os.path.join(cls.tmp, "horavel-data_*_all.deb"))[0]
        cls.root = os.path.join(cls.tmp, "root")
        for package in (cls.program, cls.data):
            subprocess.run(["dpkg-deb", "-x", package, cls.root], check=True)
        cls.home = os.path.join(cls.tmp, "home")
        os.makedirs(cls.home)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def unpacked(self, *args):
        """Runs the unpacked horavel-cli with an empty user data folder."""
        env = dict(os.environ, APPDATA=self.home)
        return run([os.path.join(self.root, "usr/bin/horavel-cli"), *args], env=env)

    @staticmethod
    def files(package):
        listing = run(["dpkg-deb", "-c", package]).stdout
        return {line.split()[-1][2:] for line in listing.splitlines() if not line.startswith("d")}

    @staticmethod
    def field(package, name):
        return run(["dpkg-deb", "-f", package, name]).stdout.strip()

    def test_the_program_package_holds_the_programs_and_their_shared_files(self):
        files = self.files(self.program)
        expected = {
            "usr/bin/horavel", "usr/bin/horavel-cli", "usr/libexec/horavel/horavel-cli-explore",
            "usr/libexec/horavel/horavel-cli-render", "usr/libexec/horavel/horavel-cli-net",
            "usr/share/applications/horavel.desktop", "usr/share/icons/hicolor/scalable/apps/horavel.svg",
            "usr/share/horavel/help/index.html", "usr/share/man/man1/horavel.1.gz",
            "usr/share/man/man1/horavel-cli.1.gz", "usr/share/bash-completion/completions/horavel-cli",
            "usr/share/metainfo/horavel.metainfo.xml", "usr/share/doc/horavel/copyright",
            "usr/share/doc/horavel/changelog.gz",
        }
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            icon = "usr/share/icons/hicolor/%dx%d/apps/horavel.png" % (size, size)
            expected.add(icon)
            with self.subTest(icon=icon):
                self.assertEqual(png_size(os.path.join(self.root, icon)), (size, size))
        self.assertEqual(expected - files, set())
        self.assertFalse([f for f in files if f.startswith(DATA) or f.endswith(".in")])

    def test_the_data_package_holds_the_manifests_files_and_their_licences(self):
        with open(os.path.join(SOURCE, "data", "manifest"), encoding="utf-8") as f:
            manifest = {line.split("\t")[0] for line in f if line.strip() and not line.startswith("#")}
        files = self.files(self.data)
        self.assertEqual({f[len(DATA) + 1:] for f in files if f.startswith(DATA + "/")}, manifest)
        self.assertIn("usr/share/doc/horavel-data/copyright", files)
        self.assertEqual(self.field(self.data, "Architecture"), "all")

        paragraphs = dep5_paragraphs(os.path.join(self.root, "usr/share/doc/horavel-data/copyright"))
        stanzas = [p for p in paragraphs if "Files" in p]
        for path in sorted(manifest):
            with self.subTest(file=path):
                covering = [p for p in stanzas if any(fnmatch.fnmatchcase(path, g) for g in p["Files"].split())]
                self.assertTrue(covering, "no Files paragraph names it")
                self.assertTrue(covering[-1].get("License"), "its paragraph names no licence")
        geonames = next(p for p in stanzas if p["Files"] == "geonames/*")
        self.assertEqual(geonames["License"], "CC-BY-4.0")
        self.assertIn("© GeoNames", geonames["Comment"])
        # The licence's text, which Debian's common licences lack.
        self.assertTrue(any(p.get("License", "").startswith("CC-BY-4.0\nAttribution 4.0 International")
                            for p in paragraphs))

    def test_control_fields(self):
        depends = self.field(self.program, "Depends")
        for library in (r"libqt6widgets6", r"libqt6gui6", r"libqt6core6", r"libopengl0|libgl1", r"libcurl4",
                        r"zlib1g", r"libturbojpeg0|libjpeg62-turbo", r"\btzdata\b"):
            with self.subTest(library=library):
                self.assertRegex(depends, library)
        self.assertEqual(self.field(self.program, "Recommends"), "horavel-data")

    def test_one_version_everywhere(self):
        version = run([CLI, "--version"]).stdout.split()[-1]
        self.assertEqual(self.unpacked("--version").stdout.strip(), "horavel-cli " + version)
        # The program answers without a display.
        program = run([os.path.join(self.root, "usr/bin/horavel"), "--version"],
                      env=dict(os.environ, DISPLAY="", APPDATA=self.home))
        self.assertEqual(program.stdout.strip(), "horavel " + version)
        self.assertEqual(self.field(self.program, "Version"), version)
        self.assertEqual(self.field(self.data, "Version"), version)
        with open(os.path.join(self.root, "usr/share/metainfo/horavel.metainfo.xml"), encoding="utf-8") as f:
            self.assertRegex(f.read(), r'<release version="%s"' % re.escape(version))
        for page in ("horavel.1.gz", "horavel-cli.1.gz"):
            text = run(["sh", "-c", 'gzip -dc "$0"', os.path.join(self.root, "usr/share/man/man1", page)]).stdout
            self.assertRegex(text, r'\n\.TH \S+ 1 "[-0-9]+" "Horavel %s"' % re.escape(version))
        changelog = run(["sh", "-c", 'gzip -dc "$0"',
                         os.path.join(self.root, "usr/share/doc/horavel/changelog.gz")]).stdout
        self.assertTrue(changelog.startswith("horavel (%s) " % version), changelog)

    def test_the_unpacked_tree_answers_from_the_data_installed_with_it(self):
        out = self.unpacked("zone", "Europe/London", "2024-06-21T12:00:00Z")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertIn("offset=3600 save=3600 abbr=BST", out.stdout)
        # Rise and set need the Sun's series: only the system folder has it.
        out = self.unpacked("sky", "--json", "--lat", "51.5074", "--lng", "-0.1278", "--zone", "Europe/London",
                            "--date", "2024-06-21")
        self.assertEqual(out.returncode, 0, out.stderr)
        sun = json.loads(out.stdout)["sun"]
        self.assertTrue(sun["rise"]["found"] and sun["set"]["found"], sun)
        self.assertTrue(sun["rise"]["ut"].startswith("2024-06-21T03:43"), sun)  # 03:43:14 UT by python3-ephem

        out = self.unpacked("data", "status", "--json")
        self.assertEqual(out.returncode, 0, out.stderr)
        status = json.loads(out.stdout)
        system = os.path.join(self.root, DATA)
        self.assertEqual({(s["name"], s["state"], s["folder"]) for s in status["sets"]},
                         {(s["name"], "installed", system) for s in status["sets"]})
        self.assertTrue(status["zoneinfo"]["installed_with_program"], status["zoneinfo"])
        self.assertEqual(os.path.dirname(status["zoneinfo"]["folder"]), os.path.join(system, "tz"))
        # Nothing was seeded or copied into the user's folder.
        self.assertFalse(os.path.exists(os.path.join(self.home, "Quillon", "tz")))

    def test_no_installed_file_names_the_build_or_source_folder(self):
        folders = {os.path.realpath(BUILD).encode(), os.path.realpath(SOURCE).encode()}
        naming = []
        for folder, _, names in os.walk(self.root):
            for name in names:
                path = os.path.join(folder, name)
                if os.path.islink(path):
                    continue
                with open(path, "rb") as f:
                    content = f.read()
                if any(p in content for p in folders):
                    naming.append(os.path.relpath(path, self.root))
        self.assertEqual(naming, [])

    def test_lintian_finds_no_error_and_only_the_known_warnings(self):
        out = run(["lintian", "--no-tag-display-limit", self.program, self.data])
        tags = re.findall(r"^([EW]): (\S+): (\S+)(?: \[(\S+)\])?", out.stdout, re.M)
        self.assertNotIn("E", {severity for severity, _, _, _ in tags}, out.stdout)
        self.assertEqual({(tag, where) for severity, _, tag, where in tags if severity == "W"} - LINTIAN_WARNINGS,
                         set(), out.stdout)

    def test_desktop_entry_and_appstream_metadata_validate(self):
        out = run(["desktop-file-validate", os.path.join(self.root, "usr/share/applications/horavel.desktop")])
        self.assertEqual((out.returncode, out.stdout + out.stderr), (0, ""))
        for argv in (["validate", "--no-net", os.path.join(self.root, "usr/share/metainfo/horavel.metainfo.xml")],
                     ["validate-tree", "--no-net", self.root]):
            with self.subTest(command=argv[0]):
                out = run(["appstreamcli", *argv])
                issues = re.findall(r"^\s*([EW]): \S+: (\S+)", out.stdout, re.M)
                self.assertNotIn("E", {severity for severity, _ in issues}, out.stdout)
                self.assertEqual({tag for _, tag in issues} - APPSTREAM_WARNINGS, set(), out.stdout)

    def test_bash_completes_subcommands_and_zone_names(self):
        script = r"""
            source "$ROOT/usr/share/bash-completion/completions/horavel-cli"
            complete_line() {
              COMP_LINE=$1 COMP_POINT=${#1}
              read -ra COMP_WORDS <<< "$1"
              [[ $1 == *" " ]] && COMP_WORDS+=("")
              COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
              COMPREPLY=()
              _horavel_cli
              echo "${COMPREPLY[*]}"
            }
            complete_line "horavel-cli zo"
            complete_line "horavel-cli zone Europe/Lo"
            complete_line "horavel-cli places se"
            complete_line "horavel-cli sky --zone Asia/Tok"
        """
        env = dict(os.environ, ROOT=self.root, APPDATA=self.home,
                   PATH=os.path.join(self.root, "usr/bin") + os.pathsep + os.environ["PATH"])
        out = run(["bash", "--norc", "--noprofile", "-c", script], env=env)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.splitlines(), ["zone zones", "Europe/London", "search", "Asia/Tokyo"])


if __name__ == "__main__":
    script_test.main()
