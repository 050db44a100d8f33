"""Where script tests find the shared data sets and the zone release to read:
the newest release of the shared mirror, else the system's compact tzdata.zi."""
import os

SHARED = os.environ.get("HORAVEL_SHARED_DATA", "")
SYSTEM_ZI = "/usr/share/zoneinfo/tzdata.zi"


def newest_release(folder):
    """The newest "2*" release folder in folder (by name), or None."""
    if not os.path.isdir(folder):
        return None
    names = sorted(n for n in os.listdir(folder) if n.startswith("2"))
    return os.path.join(folder, names[-1]) if names else None


def zoneinfo_folder():
    """The shared mirror's newest release, else the folder of the system's
    tzdata.zi, else None."""
    release = newest_release(os.path.join(SHARED, "tz"))
    if release:
        return release
    return os.path.dirname(SYSTEM_ZI) if os.path.exists(SYSTEM_ZI) else None
