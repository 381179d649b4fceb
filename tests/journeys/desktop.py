"""A private X desktop for the journeys: Xvfb on a display of its own with the openbox window
manager, real input through XTest (xdotool) and screenshots through Pillow."""

import os
import shutil
import subprocess
import time

from PIL import ImageChops, ImageGrab


def wait_until(condition, timeout=20.0, interval=0.05):
    """Polls until condition() is true; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


class Desktop:
    def __init__(self, work_dir, size=(1600, 1400), window_manager=True):
        self.work_dir = work_dir
        read_fd, write_fd = os.pipe()
        # -displayfd: the server picks a free display number, so the other window tests keep theirs.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.window_manager = None
        if window_manager:
            self.window_manager = subprocess.Popen(
                ["openbox", "--sm-disable", "--config-file", self._openbox_config()],
                env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not wait_until(self._window_manager_running, 20):
                raise RuntimeError("openbox did not start")

    def _openbox_config(self):
        # Openbox's defaults, without its desktop menu on a click on the root window.
        path = os.path.join(self.work_dir, "openbox-rc.xml")
        with open(path, "w") as rc:
            rc.write('<?xml version="1.0"?><openbox_config xmlns="http://openbox.org/3.4/rc">'
                     '<focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>'
                     '<placement><policy>Smart</policy></placement></openbox_config>\n')
        return path

    def _window_manager_running(self):
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True)
        return "window id" in result.stdout

    def close(self):
        for process in (self.window_manager, self.xvfb):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", int(x), int(y))
        self.xdotool("click", button)

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", int(start[0]), int(start[1]))
        self.xdotool("mousedown", 1)
        steps = 8
        for i in range(1, steps + 1):
            self.xdotool("mousemove", "--sync", int(start[0] + (end[0] - start[0]) * i / steps),
                         int(start[1] + (end[1] - start[1]) * i / steps))
        self.xdotool("mouseup", 1)

    def move(self, x, y):
        self.xdotool("mousemove", "--sync", int(x), int(y))

    def key(self, *names):
        for name in names:
            self.xdotool("key", "--delay", 40, name)

    def type(self, text):
        self.xdotool("type", "--delay", 60, text)

    def focused_window(self):
        result = subprocess.run(["xdotool", "getwindowfocus"], env=self.env, capture_output=True, text=True)
        return result.stdout.strip()

    def grab(self, box=None):
        image = ImageGrab.grab(xdisplay=self.display)
        return image.crop(box) if box is not None else image


def changed_pixels(a, b, threshold=48):
    """How many pixels of two equally sized images differ clearly (in any channel by more than
    the threshold): hover tints and fades stay below it, text, panels and dialogs do not."""
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    strongest = diff.split()
    mask = ImageChops.lighter(ImageChops.lighter(strongest[0], strongest[1]), strongest[2])
    return sum(mask.point(lambda v: 255 if v > threshold else 0).histogram()[255:])


def have_tools():
    return all(shutil.which(tool) for tool in ("Xvfb", "openbox", "xdotool", "xprop"))
