#!/usr/bin/env python3
"""User journeys on the built plug-in in Ardour itself.

Prepares an Ardour session with KOL on an audio track in a temporary HOME, opens it in Ardour's GUI
on a private X desktop with the openbox window manager (the dummy audio backend), and drives KOL's
window with real X input while Ardour keeps the keyboard focus on its own plug-in window. Checks
what the user sees, the preset files, Ardour's stderr and exit status; writes a screenshot of each
journey's end. Exit status 0 when every journey reached its end, 77 when Ardour is not installed."""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ardour import ArdourProcess, have_ardour, prepare_session  # noqa: E402
from desktop import Desktop, have_tools  # noqa: E402
from kol_journeys import Journeys, private_home, report_exit  # noqa: E402

SKIPPED = 77
JOURNEYS = ["browser_open_and_close", "save_overwrite_delete", "load_presets", "knob_and_dirty_mark",
            "compare_slots", "shortcuts", "close_after_size_pick", "plain_closes"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--plugin", required=True, help="the built .vst3 bundle")
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--journeys", default=",".join(JOURNEYS))
    args = parser.parse_args()

    if not have_ardour():
        print("Ardour is not installed (Debian's ardour): skipped")
        return SKIPPED
    if not have_tools():
        print("needs Xvfb, openbox, xdotool and xprop (scripts/install-deps.sh --tests)")
        return 1

    screenshots = os.path.join(args.screenshots, "ardour")
    os.makedirs(screenshots, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory(prefix="kol-ardour-") as work:
        links = private_home(work)
        with open(os.path.join(screenshots, "session-log.txt"), "w") as log:
            session = prepare_session(work, args.plugin, log)
        desktop = Desktop(work)
        ardour = None
        try:
            ardour = ArdourProcess(session, desktop, os.path.join(screenshots, "ardour-stderr.txt"))
            journeys = Journeys(desktop, ardour, screenshots, links, os.environ["XDG_CONFIG_HOME"],
                                elsewhere=ardour.elsewhere())
            failures += journeys.run(args.journeys.split(","))
        finally:
            if ardour is not None:
                report_exit(ardour.quit(), ardour.stderr(), failures)
            desktop.close()

    print("%d journey failure(s)" % len(failures) if failures else "all journeys passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
