#!/usr/bin/env python3
"""The built plug-in in a host without a display: the host tests that load the .vst3, process
audio, save and restore its state and load presets, run with DISPLAY unset under strace. They must
pass, and neither the host nor the plug-in may try to reach any X server (the framework once fell
back to ":0.0", someone else's display)."""

import argparse
import os
import subprocess
import sys
import tempfile

from x_connections import have_strace, report, traced, traced_to_the_end, without_display, x_connections

# Everything a host does with the plug-in that needs no editor.
HEADLESS_SUITES = "PluginLoad.*:HostStateRoundTrip.*:HostStateCalls.*:FactoryPresetHost.*:" \
                  "HostedRealtime.ProcessAllocatesNothingAfterStateRestoresAndPresetLoads"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--host-tests", required=True, help="the kol_host_tests executable")
    args = parser.parse_args()

    if not have_strace():
        print("needs strace (scripts/install-deps.sh --tests)")
        return 1

    with tempfile.TemporaryDirectory(prefix="kol-no-display-") as work:
        log = os.path.join(work, "connect.log")
        done = subprocess.run(traced([args.host_tests, "--gtest_filter=" + HEADLESS_SUITES], log),
                              env=without_display(os.environ), timeout=1200)
        attempts = x_connections(log)
        complete = traced_to_the_end(log)

    failures = 0
    if not complete:
        print("FAIL strace did not trace the host tests to their end: is ptrace allowed here?")
        failures += 1
    if done.returncode != 0:
        print("FAIL the host tests failed without a display (exit status %d)" % done.returncode)
        failures += 1
    if attempts:
        print("FAIL without a display, an X server was reached for:" + report(attempts))
        failures += 1
    if not failures:
        print("the host tests passed without a display and reached for no X server")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
