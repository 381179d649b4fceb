"""A Wine session of its own for the journeys on the Windows build: a prefix copied from the one the
Windows tests use (hard links, so no first-run cost and nothing written back), its own server and
desktop process on the journeys' display, and paths the Windows programs understand."""

import os
import shutil
import subprocess
import tempfile

from desktop import wait_until

# No Mono or Gecko installers, no menu entries and no debugger whose crash dialog would wait for a click.
DLL_OVERRIDES = "mscoree,mshtml,winemenubuilder.exe,winedbg.exe=d"


def windows_path(path):
    """A Linux path as Windows programs see it, through Wine's drive Z: (the root folder)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineSession:
    def __init__(self, base_prefix, display_env):
        # Beside the base prefix: hard links need the same file system.
        self.prefix = tempfile.mkdtemp(prefix="wineprefix-journeys-", dir=os.path.dirname(os.path.abspath(base_prefix)))
        self.env = dict(display_env, WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES=DLL_OVERRIDES)
        self.desktop_process = None
        try:
            if os.path.exists(os.path.join(base_prefix, "system.reg")):
                self._copy(base_prefix)
            # The server stays up between the programs (and a few seconds after the last one, should
            # the journeys be killed); the desktop process owns the desktop window. Both are detached
            # from the journeys' output and started before the host.
            self._run(["wineserver", "-p10"])
            self._run(["wine", "wineboot"])
            self.desktop_process = subprocess.Popen(["wine", "explorer.exe", "/desktop"], env=self.env,
                                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                                    stderr=subprocess.DEVNULL)
        except BaseException:
            self.close()
            raise

    def _run(self, command):
        subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=300)

    def _copy(self, base):
        """Links every file of the base prefix except the users' folders, which are copied without the
        plug-in's files and temporary files: the journeys start as a new user, and whatever they
        write, the base prefix never sees."""
        os.rmdir(self.prefix)
        users = os.path.join("drive_c", "users")
        shutil.copytree(base, self.prefix, symlinks=True, copy_function=os.link,
                        ignore=lambda folder, names: ["users"] if os.path.relpath(folder, base) == "drive_c" else [])

        def leave_out(folder, names):
            if os.path.basename(folder) == "Roaming":
                return [n for n in names if n == "orlenk"]
            return names if os.path.basename(folder) == "Temp" else []
        try:
            shutil.copytree(os.path.join(base, users), os.path.join(self.prefix, users), symlinks=True,
                            ignore=leave_out)
        except shutil.Error:
            pass  # a file that a concurrent test removed while it was being copied

    def user_folder(self):
        """The Wine user's profile folder (C:\\users\\<name>)."""
        users = os.path.join(self.prefix, "drive_c", "users")
        names = [n for n in os.listdir(users) if n != "Public"]
        return os.path.join(users, names[0]) if names else users

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if self.desktop_process is not None:
            wait_until(lambda: self.desktop_process.poll() is not None, 20)
            if self.desktop_process.poll() is None:
                self.desktop_process.kill()
            self.desktop_process.wait()
        shutil.rmtree(self.prefix, ignore_errors=True)
