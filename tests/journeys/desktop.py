"""A private X desktop for the journeys: Xvfb on a display of its own with the openbox window
manager, real input through XTest (xdotool) and screenshots through Pillow."""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import time

from PIL import Image, ImageChops


def wait_until(condition, timeout=20.0, interval=0.05):
    """Polls until condition() is true; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def wait_still(grab, timeout, quiet):
    """Grabs an image until it has not changed for the quiet time (fades, flashes, hover animations
    and moving clocks ended); returns the last image and whether it stayed still that long."""
    last = [grab()]
    unchanged_since = [time.monotonic()]

    def settled():
        time.sleep(0.12)
        now = grab()
        if changed_pixels(now, last[0], 8) != 0:
            unchanged_since[0] = time.monotonic()
        last[0] = now
        return time.monotonic() - unchanged_since[0] >= quiet
    stayed_still = bool(wait_until(settled, timeout, 0))
    return last[0], stayed_still


def editor_shows_size(bounds, percent):
    """Whether an editor's bounds show an interface size (512 x 528 at 100 %). A host may hold its
    window wider than asked and give the editor the window's width: Ardour keeps plug-in windows
    at least 392 pixels wide."""
    w, h = 512 * percent // 100, 528 * percent // 100
    return bounds is not None and bounds[3] == h and w <= bounds[2] <= max(w, 392)


class Desktop:
    def __init__(self, work_dir, size=(1600, 1400), window_manager=True):
        self.work_dir = work_dir
        self.size = size
        self.screen = None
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
            self._start_window_manager()

    def _start_window_manager(self):
        # A window manager that exits while it starts (seen on busy machines) is started again.
        log_path = os.path.join(self.work_dir, "openbox.log")
        for _ in range(3):
            with open(log_path, "w") as log:
                self.window_manager = subprocess.Popen(
                    ["openbox", "--sm-disable", "--config-file", self._openbox_config()],
                    env=self.env, stdout=log, stderr=subprocess.STDOUT)
            if wait_until(lambda: self._window_manager_running() or self.window_manager.poll() is not None, 60) \
                    and self.window_manager.poll() is None:
                return
            if self.window_manager.poll() is None:
                self.window_manager.kill()
                self.window_manager.wait()
        with open(log_path) as log:
            raise RuntimeError("openbox did not start: " + log.read().strip())

    def _openbox_config(self):
        # Openbox's defaults, without its desktop menu on a click on the root window; its Clearlooks
        # theme with the close button right-most on the title bar (see close_button).
        path = os.path.join(self.work_dir, "openbox-rc.xml")
        with open(path, "w") as rc:
            rc.write('<?xml version="1.0"?><openbox_config xmlns="http://openbox.org/3.4/rc">'
                     '<focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>'
                     '<placement><policy>Smart</policy></placement>'
                     '<theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme></openbox_config>\n')
        return path

    def _window_manager_running(self):
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True)
        return "window id" in result.stdout

    def close(self):
        if self.screen is not None:
            self.screen.close()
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
        self.move(x, y)
        self.xdotool("click", button)

    def drag(self, start, end):
        self.move(*start)
        self.xdotool("mousedown", 1)
        steps = 8
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
        self.xdotool("mouseup", 1)

    def pointer(self):
        result = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env, check=True,
                                capture_output=True, text=True)
        fields = dict(line.split("=", 1) for line in result.stdout.split())
        return int(fields["X"]), int(fields["Y"])

    def move(self, x, y):
        # xdotool's --sync waits for the pointer to move, which it never does when it is already there.
        if self.pointer() != (int(x), int(y)):
            self.xdotool("mousemove", "--sync", int(x), int(y))

    def key(self, *names):
        for name in names:
            self.xdotool("key", "--delay", 40, name)

    def type(self, text):
        self.xdotool("type", "--delay", 60, text)

    def find_window(self, title):
        """A shown top-level window whose title matches the regular expression, or None."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=self.env,
                               capture_output=True, text=True)
        windows = found.stdout.split()
        return windows[0] if windows else None

    def window_geometry(self, window):
        """A window's x, y, width and height on the screen (without the window manager's frame), or
        None once it has gone."""
        info = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True, text=True)
        fields = dict(line.strip().split(":", 1) for line in info.stdout.splitlines() if ":" in line)
        try:
            return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        except (KeyError, ValueError):
            return None

    def editor_bounds(self, window):
        """The screen bounds of the plug-in editor's own X window inside a host's window: the
        largest of its descendants that has one of the editor's sizes; None when there is none."""
        tree = subprocess.run(["xwininfo", "-tree", "-id", str(window)], env=self.env, capture_output=True,
                              text=True).stdout
        best = None
        for match in re.finditer(r"(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$", tree, re.M):
            w, h, x, y = (int(v) for v in match.groups())
            if any(editor_shows_size((x, y, w, h), p) for p in (75, 100, 150, 200)) and (best is None or w > best[2]):
                best = (x, y, w, h)
        return best

    def close_button(self, window):
        """The centre of the close button on the window manager's title bar of a window, or None once
        the window has gone. Openbox's Clearlooks theme draws it right-most (the title layout NLIMC),
        its centre 10 pixels in from the frame's right edge and half the title bar down."""
        geometry = self.window_geometry(window)
        extents = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], env=self.env,
                                 capture_output=True, text=True).stdout
        if geometry is None or "=" not in extents:
            return None
        _, right, top, _ = (int(v) for v in extents.split("=", 1)[1].split(","))
        x, y, w, _ = geometry
        return (x + w + right - 10, y - top + top // 2)

    def focused_window(self):
        result = subprocess.run(["xdotool", "getwindowfocus"], env=self.env, capture_output=True, text=True)
        return result.stdout.strip()

    def grab(self, box=None):
        if self.screen is None:
            self.screen = ScreenReader(self.display)
        return self.screen.grab(box if box is not None else (0, 0) + self.size)

    def ask_to_close(self, window):
        """Asks the window manager to close a top-level window, as its close button does
        (_NET_CLOSE_WINDOW): the application gets WM_DELETE_WINDOW and decides what to do."""
        if self.screen is None:
            self.screen = ScreenReader(self.display)
        self.screen.send_close_request(int(window))


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class ScreenReader:
    """Reads a region of the root window with XGetImage: only that region crosses the connection,
    where a whole-screen grab costs most of a second on a busy machine. Also sends the window
    manager requests."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                        ctypes.POINTER(_XEvent)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError("cannot open display %s" % display)
        self.root = self.x11.XDefaultRootWindow(self.connection)

    def grab(self, box):
        left, top, right, bottom = (int(v) for v in box)
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.connection, self.root, left, top, right - left, bottom - top,
                                   all_planes, z_pixmap)
        if not image:
            raise RuntimeError("XGetImage failed for %s" % (box,))
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise RuntimeError("unexpected %d bits per pixel" % info.bits_per_pixel)
            data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
            return Image.frombuffer("RGB", (info.width, info.height), data, "raw", "BGRX",
                                    info.bytes_per_line, 1).copy()
        finally:
            self.x11.XDestroyImage(image)

    def send_close_request(self, window):
        client_message, format32 = 33, 32
        substructure_notify_and_redirect = (1 << 19) | (1 << 20)
        event = _XEvent()
        event.xclient.type = client_message
        event.xclient.window = window
        event.xclient.message_type = self.x11.XInternAtom(self.connection, b"_NET_CLOSE_WINDOW", 0)
        event.xclient.format = format32
        event.xclient.data[1] = 2  # the request comes from a pager or a user's tool
        self.x11.XSendEvent(self.connection, self.root, 0, substructure_notify_and_redirect, ctypes.byref(event))
        self.x11.XFlush(self.connection)

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def changed_pixels(a, b, threshold=48):
    """How many pixels of two equally sized images differ clearly (in any channel by more than
    the threshold): hover tints and fades stay below it, text, panels and dialogs do not."""
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    strongest = diff.split()
    mask = ImageChops.lighter(ImageChops.lighter(strongest[0], strongest[1]), strongest[2])
    return sum(mask.point(lambda v: 255 if v > threshold else 0).histogram()[255:])


def have_tools():
    return all(shutil.which(tool) for tool in ("Xvfb", "openbox", "xdotool", "xprop"))
