#!/usr/bin/python3
"""How long `horavel` takes from its start to its strip mapped at the final
size, with three clocks, on the X display of DISPLAY (run it under Xvfb with
a window manager; scripts/run-bench does). Goal: under 250 ms median.

Each run starts the program with a fresh data folder holding the three
clocks (and the shared tz release, as an installed program has it), polls
the window tree until a viewable 300 x 100 window of the program exists,
and ends the program. Prints the median and the spread of 11 runs.

Usage: bench/strip_start.py [BUILD_DIR] (default build)"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHARED = os.path.join(os.path.dirname(ROOT), "shared", "data")
RUNS = 11
SETTINGS = (
    "[TZ]\r\nX=40\r\nY=40\r\nCLOCKS=3\r\n"
    "LAT0=185400\r\nLNG0=-460\r\nZONE0=Europe/London\r\nNAME0=London\r\n"
    "LAT1=128520\r\nLNG1=502920\r\nZONE1=Asia/Tokyo\r\nNAME1=Tokyo\r\n"
    "LAT2=146520\r\nLNG2=-266400\r\nZONE2=America/New_York\r\nNAME2=New York\r\nHOME=0\r\n"
)


def mapped_at(size):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if '("horavel" "Horavel")' in line and (" %s+" % size) in line:
            wid = line.split()[0]
            info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
            if "IsViewable" in info:
                return True
    return False


def one_run(program, tz):
    with tempfile.TemporaryDirectory() as appdata:
        folder = os.path.join(appdata, "Quillon")
        os.makedirs(os.path.join(folder, "tz"))
        os.symlink(tz, os.path.join(folder, "tz", os.path.basename(tz)))
        with open(os.path.join(folder, "tz.ini"), "w", newline="") as f:
            f.write(SETTINGS)
        env = dict(os.environ, APPDATA=appdata, QT_QPA_PLATFORM="xcb")
        started = time.monotonic()
        proc = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            while not mapped_at("300x100"):
                if time.monotonic() - started > 20 or proc.poll() is not None:
                    sys.exit("the strip did not appear")
            return time.monotonic() - started
        finally:
            proc.send_signal(signal.SIGTERM)
            proc.wait(timeout=10)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    program = os.path.join(build, "app", "program", "horavel")
    if not os.environ.get("DISPLAY") or not shutil.which("xwininfo"):
        sys.exit("needs an X display (DISPLAY) and xwininfo")
    tz_root = os.path.join(SHARED, "tz")
    tz = os.path.join(tz_root, sorted(n for n in os.listdir(tz_root) if n.startswith("2"))[-1])
    one_run(program, tz)  # warm the file cache
    times = sorted(one_run(program, tz) for _ in range(RUNS))
    median = statistics.median(times)
    print("horavel start to strip mapped at 300 x 100 (3 clocks), %d runs: median %.0f ms (%.0f to %.0f); "
          "goal < 250 ms: %s" % (RUNS, median * 1e3, times[0] * 1e3, times[-1] * 1e3,
                                 "met" if median < 0.25 else "NOT met"))


if __name__ == "__main__":
    main()
