"""The strip program starts, stays up and closes in order on SIGTERM."""
import os
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ["HORAVEL_PROGRAM"]


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X server (run the tests through scripts/run-tests)")
class Lifecycle(unittest.TestCase):
    def test_sigterm_is_an_orderly_close(self):
        with tempfile.TemporaryDirectory() as appdata:
            env = dict(os.environ, APPDATA=appdata, QT_QPA_PLATFORM="xcb")
            proc = subprocess.Popen([PROGRAM], env=env, stdin=subprocess.DEVNULL)
            try:
                time.sleep(1.5)
                self.assertIsNone(proc.poll(), "the program ended by itself")
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(proc.wait(timeout=10), 0)
            finally:
                if proc.poll() is None:
                    proc.kill()


if __name__ == "__main__":
    unittest.main(verbosity=2)
