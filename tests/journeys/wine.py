"""A Wine session of its own for the journeys on the Windows build: a prefix copied from the one the
Windows tests use (no first-run cost, nothing written back), its own server and desktop process on
the journeys' display, and paths the Windows programs understand."""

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
        """Copies the base prefix without the plug-in's files and temporary files, so that the
        journeys start as a new user and the base never sees what they write. Wine's own programs
        and libraries are hard links (Wine rewrites them only when its version changes, with the
        same content for every prefix); every other file is a real copy, as Wine writes into a file
        with several links in place (the registry files among them)."""
        os.rmdir(self.prefix)

        def link_or_copy(source, target):
            if source.lower().endswith((".dll", ".exe")):
                os.link(source, target)
            else:
                shutil.copy2(source, target)

        def leave_out(folder, names):
            if os.path.basename(folder) == "Roaming":
                return [n for n in names if n == "orlenk"]
            return names if os.path.basename(folder) == "Temp" else []
        # The tests running meanwhile remove files of theirs, and the base's server replaces its
        # registry files: a file that went while it was being copied is left out.
        try:
            shutil.copytree(base, self.prefix, symlinks=True, copy_function=link_or_copy, ignore=leave_out)
        except shutil.Error:
            pass
        for registry in ("system.reg", "user.reg"):
            if not os.path.exists(os.path.join(self.prefix, registry)):
                shutil.copy2(os.path.join(base, registry), os.path.join(self.prefix, registry))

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
