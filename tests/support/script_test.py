"""The way every script test ends: unittest's run, then an exit status that
ctest reads. A test skipped for want of a data set, a peer or a display
makes the script "Skipped" in ctest (exit 77), so that nothing passes
without testing; under CI=true, where everything a test needs is installed,
a skip is a failure."""
import os
import sys
import unittest

SKIPPED = 77  # the scripts' SKIP_RETURN_CODE in ctest


def main():
    result = unittest.main(exit=False, verbosity=2).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        reasons = sorted({reason for _, reason in result.skipped})
        print("%d test(s) skipped: %s" % (len(result.skipped), "; ".join(reasons)), file=sys.stderr)
        if os.environ.get("CI") == "true":
            print("under CI every data set, peer and display is there: a skip is a failure", file=sys.stderr)
            sys.exit(1)
        sys.exit(SKIPPED)
    sys.exit(0)
