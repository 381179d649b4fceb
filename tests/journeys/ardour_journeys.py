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

from ardour import ArdourProcess, have_ardour, prepare_session, saved_plugin_state  # noqa: E402
from desktop import Desktop, changed_pixels, have_tools, wait_still, wait_until  # noqa: E402
from kol_journeys import DRIVE_KNOB, Journeys, add_round_option, private_home, report_exit, trace_keys_into  # noqa: E402

SKIPPED = 77
JOURNEYS = ["browser_open_and_close", "save_overwrite_delete", "save_dialog_takes_typing", "load_presets",
            "knob_and_dirty_mark", "compare_slots", "shortcuts", "host_keys", "close_after_size_pick", "plain_closes"]


class ArdourJourneys(Journeys):
    def host_keys(self):
        """After a click on a knob, Ardour's shortcuts work: Ctrl+S saves the session with KOL's new
        state, Space starts the transport and Space stops it again."""
        if self.host.session_modified():
            self.save_session("with the session modified by the journeys before")
        saved = saved_plugin_state(self.host.session)
        self.turn_drive_knob()
        self.expect(wait_until(self.host.session_modified, 10),
                    "turning the drive knob did not mark the session modified (title %r)" % self.host.title())
        self.save_session("with the drive knob turned")
        self.expect(wait_until(lambda: saved_plugin_state(self.host.session) not in (None, saved), 10),
                    "the saved session file holds KOL's state from before the drive knob turned")

        # The transport clocks advance while the transport rolls and stand still once it stops.
        clocks = self.host.transport_clocks()
        self.expect(clocks, "no transport clocks on Ardour's toolbar")
        frames = [wait_still(lambda: self.desktop.grab(clocks), 10, 1.0)[0]]

        def advancing():
            now = self.desktop.grab(clocks)
            if changed_pixels(now, frames[-1]) > 0:
                frames.append(now)
            return len(frames) >= 3
        self.desktop.key("space")
        self.expect(wait_until(advancing, 10), "Space after a click on the drive knob did not start the transport")
        self.shot("ardour-rolling", self.desktop.grab(self.host.main_window_box()))
        self.desktop.key("space")
        self.expect(wait_still(lambda: self.desktop.grab(clocks), 20, 2.0)[1], "Space again did not stop the transport")

    def save_session(self, what):
        self.click(DRIVE_KNOB)
        self.desktop.key("ctrl+s")
        self.expect(wait_until(lambda: not self.host.session_modified(), 10),
                    "%s, Ctrl+S after a click on the drive knob did not save the session (title %r)" % (what, self.host.title()))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--plugin", required=True, help="the built .vst3 bundle")
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--journeys", default=",".join(JOURNEYS))
    add_round_option(parser)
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
    trace_keys_into(screenshots)
    with tempfile.TemporaryDirectory(prefix="kol-ardour-") as work:
        links = private_home(work)
        with open(os.path.join(screenshots, "session-log.txt"), "w") as log:
            session = prepare_session(work, args.plugin, log)
        desktop = Desktop(work)
        ardour = None
        try:
            ardour = ArdourProcess(session, desktop, os.path.join(screenshots, "ardour-stderr.txt"))
            journeys = ArdourJourneys(desktop, ardour, screenshots, links, os.environ["XDG_CONFIG_HOME"],
                                      elsewhere=ardour.elsewhere(), save_dialog_rounds=args.save_dialog_rounds)
            failures += journeys.run(args.journeys.split(","))
        finally:
            if ardour is not None:
                report_exit(ardour.quit(), ardour.stderr(), failures)
            desktop.close()

    print("%d journey failure(s)" % len(failures) if failures else "all journeys passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
