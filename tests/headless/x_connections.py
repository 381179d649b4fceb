"""The X servers a process tree tried to reach, seen with strace: every connect() to an X socket
(/tmp/.X11-unix/X<n>, in the file system or the abstract namespace) or to an X port over TCP
(6000-6063), whether the server was there or not."""

import os
import re
import shutil

X_SOCKET = re.compile(r'sun_path=@?"/tmp/\.X11-unix/')
TCP_PORT = re.compile(r"sa_family=AF_INET6?, sin6?_port=htons\((\d+)\)")


def have_strace():
    return shutil.which("strace") is not None


def without_display(env):
    """The environment as a process without a display gets it: no DISPLAY at all."""
    return {name: value for name, value in env.items() if name != "DISPLAY"}


def traced(command, log_path):
    """The command run under strace, following its threads and children, tracing connect() only."""
    return ["strace", "-f", "--seccomp-bpf", "-e", "trace=connect", "-o", log_path] + command


def traced_to_the_end(log_path):
    """Whether strace saw the traced command exit (it cannot trace where ptrace is not allowed)."""
    return os.path.exists(log_path) and "+++ exited with" in open(log_path, errors="replace").read()


def x_connections(log_path):
    """The connect() lines of an strace log that reach for an X server."""
    attempts = []
    with open(log_path, errors="replace") as log:
        for line in log:
            if "connect(" not in line:
                continue
            port = TCP_PORT.search(line)
            if X_SOCKET.search(line) or (port and 6000 <= int(port.group(1)) <= 6063):
                attempts.append(line.strip())
    return attempts


def report(attempts, shown=8):
    """The first attempts, one a line, and how many more there were."""
    lines = attempts[:shown] + (["... and %d more" % (len(attempts) - shown)] if len(attempts) > shown else [])
    return "\n  ".join([""] + lines)
