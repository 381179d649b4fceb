"""kol-host driven from the journeys: started on a desktop, answered through its command lines,
watched for a crash, a zombie child and what it writes to stderr."""

import os
import queue
import subprocess
import threading

# What a crash, a failed check or an X error (Xlib's and GDK's default handlers) writes to stderr.
STDERR_FAULTS = ("JUCE Assertion", "assert", "Segmentation", "AddressSanitizer", "BadWindow",
                 "X Error of failed request", "X Window System error")


def zombie_children(pid):
    """The children of a process that exited and were never waited for."""
    zombies = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                text = stat.read()
        except OSError:
            continue
        name, fields = text.split("(", 1)[1].rsplit(")", 1)[0], text.rsplit(")", 1)[1].split()
        if fields[1] == str(pid) and fields[0] == "Z":
            zombies.append("%s (%s)" % (entry, name))
    return zombies


def stderr_fault(text):
    """The first sign of a fault in what a host wrote to stderr, or None."""
    for marker in STDERR_FAULTS:
        if marker.lower() in text.lower():
            return marker
    return None


def end_process(process, stderr_file, timeout):
    """Waits for a process asked to quit (killed after the timeout); its exit status."""
    try:
        status = process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        status = process.wait()
    stderr_file.close()
    return status


def read_text(path):
    with open(path, errors="replace") as f:
        return f.read()


class HostProcess:
    # The title of kol-host's plug-in window.
    window_title = "^kol-host: "

    def __init__(self, command, env, stderr_path, desktop):
        self.desktop = desktop
        self.stderr_path = stderr_path
        self.stderr_file = open(stderr_path, "w")
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.stderr_file, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        ready = self.answer(timeout=60)
        if ready is None or not ready.startswith("ready "):
            raise RuntimeError("kol-host did not start: %r" % ready)
        state = ready[len("ready "):]
        self.editor = None if state == "closed" else self._bounds(state)

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def answer(self, timeout=30):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return None

    @staticmethod
    def _bounds(text):
        fields = text.split()
        if len(fields) != 5 or fields[0] != "editor":
            raise RuntimeError("unexpected answer %r" % text)
        return tuple(int(f) for f in fields[1:])

    def ask(self, command, timeout=60):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.answer(timeout)

    def where(self):
        """The editor's bounds on the screen: x, y, width, height; None while its window is closed.
        They are those of the editor's X window where there is one: the framework in the host can
        keep the position it asked for when the window manager placed the window elsewhere without
        a move. Wine has no X window of its own for the editor: there the host's answer counts."""
        answer = self.ask("where")
        if answer == "closed":
            return None
        window = self.desktop.find_window(self.window_title)
        self.editor = (window and self.desktop.editor_bounds(window)) or self._bounds(answer)
        return self.editor

    def open_window(self):
        """Opens the plug-in window again after the user closed it."""
        answer = self.ask("open")
        if answer is None or not answer.startswith("editor "):
            raise RuntimeError("kol-host did not open its window: %r" % answer)

    def keys(self):
        """The keys the plug-in window received since the last call, as kol-host lists them
        ("press:ctrl+S", "release:S")."""
        answer = self.ask("keys")
        if answer is None or answer.split()[:1] != ["keys"]:
            raise RuntimeError("kol-host did not list the keys: %r" % answer)
        return answer.split()[1:]

    def alive(self):
        return self.process.poll() is None

    def zombie_children(self):
        return zombie_children(self.process.pid)

    def quit(self, timeout=60):
        if self.alive():
            try:
                self.process.stdin.write("quit\n")
                self.process.stdin.flush()
            except BrokenPipeError:
                pass
        return end_process(self.process, self.stderr_file, timeout)

    def stderr(self):
        return read_text(self.stderr_path)
