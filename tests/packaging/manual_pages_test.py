"""The manual pages keep in step with the programs: every subcommand and
every option that a --help of horavel-cli shows, at any depth, is in its
page, and every key of the settings file in horavel(1), as man renders
them."""
import os
import re
import subprocess
import tempfile
import unittest
import script_test

CLI = os.environ["HORAVEL_CLI"]
PAGES = os.path.join(os.environ["HORAVEL_BINARY_DIR"], "share", "man", "man1")


def help_of(path):
    """The subcommands and options that `horavel-cli PATH... --help` lists."""
    out = subprocess.run([CLI, *path, "--help"], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                         timeout=60, check=True).stdout
    subcommands, options, section = [], [], None
    for line in out.splitlines():
        if re.fullmatch(r"[A-Z][a-z]+:", line):
            section = line[:-1]
        elif section and re.match(r"  \S", line):
            names = line.split()[0]
            if section == "Subcommands":
                subcommands.append(names)
            elif section == "Options":
                options += [name for name in names.split(",") if name.startswith("--")]
    return subcommands, options


def rendered(page):
    """The page as man shows it, in plain ASCII on one long line per paragraph."""
    env = dict(os.environ, MANWIDTH="1000", LC_ALL="C.UTF-8")
    out = subprocess.run(["man", "-E", "ascii", "-l", os.path.join(PAGES, page)], capture_output=True,
                         env=env, stdin=subprocess.DEVNULL, timeout=60, check=True)
    text = subprocess.run(["col", "-bx"], input=out.stdout, capture_output=True, check=True).stdout.decode()
    return re.sub(r"\s+", " ", text)


class ManualPage(unittest.TestCase):
    def test_every_subcommand_and_option_of_the_help_is_in_the_page(self):
        page = rendered("horavel-cli.1.gz")
        pending, seen = [[]], []
        while pending:
            path = pending.pop()
            subcommands, options = help_of(path)
            seen.append(path)
            if path:
                self.assertTrue(" ".join(path) in page, "subcommand %s missing from horavel-cli(1)" % path)
            for option in options:
                with self.subTest(command=" ".join(path), option=option):
                    found = re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", page)
                    self.assertTrue(found, "missing from horavel-cli(1)")
            pending += [path + [name] for name in subcommands]
        self.assertIn(["places", "search"], seen)  # the walk reached the nested subcommands

    def test_every_key_of_the_settings_file_is_in_the_program_page(self):
        page = rendered("horavel.1.gz")
        with tempfile.TemporaryDirectory() as folder:
            # One clock, so that the clock keys are written too.
            subprocess.run([CLI, "--data-folder", folder, "settings", "set", "CLOCKS", "1"], check=True,
                           capture_output=True, timeout=60)
            shown = subprocess.run([CLI, "--data-folder", folder, "settings", "show"], check=True,
                                   capture_output=True, text=True, timeout=60).stdout
        keys = re.findall(r"^([A-Z]+?)(0?)=", shown, re.M)
        self.assertIn(("LAT", "0"), keys)
        for key, clock in keys:
            with self.subTest(key=key + clock):
                # Clock keys are written LATi in the page.
                found = re.search(r"\b%s%s\b" % (key, "i" if clock else ""), page)
                self.assertTrue(found, "missing from horavel(1)")


if __name__ == "__main__":
    script_test.main()
