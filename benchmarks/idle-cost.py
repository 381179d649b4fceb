#!/usr/bin/python3
"""What a loaded KOL costs an idle host: the wake-ups per second (voluntary context switches) and
the CPU share of every thread the plug-in adds, and of the host's own message thread, in each state
of a DAW session, measured from /proc over a fixed time. Not a test: it prints figures.

Hosts the built .vst3 in kol-host (and in Ardour when it is installed) on a private X desktop with
the openbox window manager. States: the host without the plug-in (the baseline), the plug-in
loaded with its editor never opened, the editor open and idle, the editor's window hidden by the
host (as Ardour does when its window is closed) and, in kol-host, the editor deleted. Audio runs
throughout (kol-host: a quiet tone in blocks of 256 at 48 kHz; Ardour: its dummy backend with the
transport stopped)."""

import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "journeys"))

from ardour import ArdourProcess, have_ardour, install_plugin, make_session  # noqa: E402
from desktop import Desktop, have_tools, wait_until  # noqa: E402
from host import HostProcess  # noqa: E402
from kol_journeys import private_home  # noqa: E402

SETTLE_SECONDS = 5  # longer than the 3 s after which a window lets its painting image go


def thread_stats(pid):
    """{tid: (name, voluntary context switches, CPU seconds)} for the threads of a process. The CPU
    time is the scheduler's own count in nanoseconds (schedstat): the user and system times of
    stat are sampled at the kernel's tick, which a thread woken by a timer in step with the tick
    hits far more often than its share."""
    stats = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        base = "/proc/%d/task/%s/" % (pid, tid)
        try:
            with open(base + "comm") as f:
                name = f.read().strip()
            with open(base + "status") as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
            with open(base + "schedstat") as f:
                cpu = int(f.read().split()[0]) / 1e9
        except OSError:
            continue  # the thread ended meanwhile
        stats[int(tid)] = (name, int(status["voluntary_ctxt_switches"]), cpu)
    return stats


def measure(pid, seconds):
    """Per thread over the given time: {tid: (name, wake-ups a second, % of one core)}. A thread
    that started meanwhile counts from zero; one that ended is left out."""
    start = thread_stats(pid)
    began = time.monotonic()
    time.sleep(seconds)
    end = thread_stats(pid)
    with open("/proc/%d/stat" % pid) as f:
        if f.read().rsplit(")", 1)[1].split()[0] in "ZX":
            raise RuntimeError("the host (process %d) ended while it was measured" % pid)
    elapsed = time.monotonic() - began
    result = {}
    for tid, (name, switches, cpu) in end.items():
        _, switches0, cpu0 = start.get(tid, (name, 0, 0.0))
        result[tid] = (name, (switches - switches0) / elapsed, 100.0 * (cpu - cpu0) / elapsed)
    return result


class Report:
    def __init__(self, seconds):
        self.seconds = seconds
        self.rows = []

    def add(self, host, state, pid, threads, plugin_tids):
        """Prints one state's threads and keeps its summary row."""
        print("\n%s, %s (%d s):" % (host, state, self.seconds))
        print("  %-28s %8s %12s %8s" % ("thread", "id", "wake-ups/s", "CPU %"))
        plugin_wakes = plugin_cpu = total_cpu = 0.0
        for tid, (name, wakes, cpu) in sorted(threads.items()):
            total_cpu += cpu
            owner = "plug-in" if tid in plugin_tids else ("host, main" if tid == pid else "host")
            if tid in plugin_tids:
                plugin_wakes += wakes
                plugin_cpu += cpu
            if wakes >= 0.5 or cpu >= 0.05 or tid in plugin_tids:
                print("  %-28s %8d %12.0f %8.2f" % ("%s (%s)" % (name, owner), tid, wakes, cpu))
        main_wakes = threads[pid][1] if pid in threads else 0.0
        print("  %-28s %8s %12.0f %8.2f" % ("the plug-in's threads", "", plugin_wakes, plugin_cpu))
        print("  %-28s %8s %12s %8.2f" % ("the whole process", "", "", total_cpu))
        self.rows.append((host, state, plugin_wakes, plugin_cpu, main_wakes, total_cpu))

    def summary(self):
        print("\n| host | state | the plug-in's threads: wake-ups/s | their CPU, % of one core "
              "| the host's main thread: wake-ups/s | the whole process: CPU, % of one core |")
        print("|---|---|---:|---:|---:|---:|")
        for host, state, plugin_wakes, plugin_cpu, main_wakes, total_cpu in self.rows:
            print("| %s | %s | %.0f | %.2f | %.0f | %.2f |" % (host, state, plugin_wakes, plugin_cpu, main_wakes, total_cpu))


def juce_threads(pid, hosts_own=frozenset()):
    """The framework's threads in a process, but for the host's own: those it names (Ardour has
    none of its own with these names), and those that go by the host's main thread's name, as a
    thread does whose name Linux refused (longer than 15 bytes, such as the plug-in's message
    thread's in JUCE 7.0.5)."""
    stats = thread_stats(pid)
    main_name = stats[pid][0] if pid in stats else None
    return {tid for tid, (name, _, _) in stats.items()
            if tid != pid and tid not in hosts_own and (name.startswith("JUCE") or name == main_name)}


def run_kol_host(args, desktop, report):
    env = dict(desktop.env)
    baseline = HostProcess([args.kol_host, "--no-plugin"], env, os.path.join(args.work, "kol-host-baseline.txt"), desktop)
    try:
        time.sleep(SETTLE_SECONDS)
        pid = baseline.process.pid
        report.add("kol-host", "no plug-in (baseline)", pid, measure(pid, args.seconds), set())
    finally:
        baseline.quit()

    host = HostProcess([args.kol_host, "--closed", "--plugin", args.plugin], env,
                       os.path.join(args.work, "kol-host-stderr.txt"), desktop)
    try:
        pid = host.process.pid
        # The threads that appeared while the plug-in loaded are its own; the framework's other
        # threads then are the host's, and any started later the plug-in's.
        loaded_with = {int(t) for t in (host.ask("plugin-threads") or "").split()[1:]}
        hosts_own = frozenset(juce_threads(pid) - loaded_with)
        states = [("loaded, editor never opened", None), ("editor open, idle", "open"),
                  ("editor's window hidden by the host", "hide"), ("editor closed (deleted)", "close")]
        for state, command in states:
            if command is not None:
                host.ask(command)
            time.sleep(SETTLE_SECONDS)
            report.add("kol-host", state, pid, measure(pid, args.seconds), loaded_with | juce_threads(pid, hosts_own))
    finally:
        status = host.quit()
        if status != 0:
            print("kol-host ended with status %s:\n%s" % (status, host.stderr()))


def run_ardour(args, desktop, report):
    with open(os.path.join(args.work, "ardour-session-log.txt"), "w") as log:
        install_plugin(args.work, args.plugin, log)
        sessions = {
            "no plug-in (baseline)": make_session(args.work, log, False, False, "baseline"),
            "loaded, editor never opened": make_session(args.work, log, True, False, "closed"),
            "editor open, idle": make_session(args.work, log, True, True, "open"),
        }

    for state, session in sessions.items():
        ardour = ArdourProcess(session, desktop, os.path.join(args.work, "ardour-%d.txt" % len(report.rows)),
                               plugin_window=state == "editor open, idle")
        try:
            pid = ardour.process.pid
            time.sleep(SETTLE_SECONDS * 2)  # Ardour's start-up work
            report.add("Ardour", state, pid, measure(pid, args.seconds), juce_threads(pid))
            if ardour.plugin_window:
                desktop.ask_to_close(ardour.plugin_window)
                if not wait_until(lambda: ardour._window("KOL (by orlenk)") is None, 20, 0.2):
                    raise RuntimeError("Ardour kept KOL's window on the screen")
                time.sleep(SETTLE_SECONDS)
                report.add("Ardour", "editor's window closed (Ardour hides it)", pid, measure(pid, args.seconds),
                           juce_threads(pid))
        finally:
            ardour.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    build = os.path.join(ROOT, "build", "release")
    parser.add_argument("--plugin", default=os.path.join(build, "KOL_artefacts", "Release", "VST3", "KOL.vst3"))
    parser.add_argument("--kol-host", default=os.path.join(build, "tools", "kol-host", "kol-host"))
    parser.add_argument("--seconds", type=float, default=30.0, help="measuring time per state")
    parser.add_argument("--hosts", default="kol-host,ardour")
    parser.add_argument("--keep", metavar="FOLDER", help="work in this folder and keep the hosts' logs there")
    args = parser.parse_args()
    args.plugin = os.path.abspath(args.plugin)
    args.kol_host = os.path.abspath(args.kol_host)

    if not have_tools():
        print("needs Xvfb, openbox, xdotool and xprop (scripts/install-deps.sh --tests)")
        return 1

    report = Report(args.seconds)
    with tempfile.TemporaryDirectory(prefix="kol-idle-") as temporary:
        work = args.work = os.path.abspath(args.keep) if args.keep else temporary
        os.makedirs(work, exist_ok=True)
        private_home(work)
        desktop = Desktop(work)
        try:
            hosts = args.hosts.split(",")
            if "kol-host" in hosts:
                run_kol_host(args, desktop, report)
            if "ardour" in hosts:
                if have_ardour():
                    run_ardour(args, desktop, report)
                else:
                    print("\nArdour is not installed (Debian's ardour): left out")
        finally:
            desktop.close()
    report.summary()
    return 0


if __name__ == "__main__":
    sys.exit(main())
