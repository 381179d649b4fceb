#!/usr/bin/env python3
"""User journeys on the built plug-in in a separate host process.

Starts a private X desktop with a window manager, runs kol-host on it with the built .vst3, and
drives the editor with real X input as a user would, while the host keeps the keyboard focus on its
own window. Checks what the user sees (screen regions), files on disk, zombie children of the host,
its stderr and its exit status. Writes a screenshot of each journey's end. Exit status 0 when every
journey reached its end.

With --wine-prefix, the host is the Windows build's kol-host.exe with the Windows plug-in, run under
Wine on the same desktop; the plug-in's child window then takes the keyboard focus, as in a Windows
DAW, and its presets lie in the Wine user's roaming folder."""

import argparse
import collections
import glob
import os
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Desktop, changed_pixels, editor_shows_size, have_tools, wait_still, wait_until  # noqa: E402
from host import HostProcess, stderr_fault  # noqa: E402
from wine import WineSession, windows_path  # noqa: E402

# Editor coordinates at 100 %.
PREVIOUS = (151, 32)
PRESET_DISPLAY = (256, 32)
NEXT = (361, 32)
SLOT_A = (403, 32)
SLOT_B = (437, 32)
EXTRA = (479, 32)
INFO_HIT_AREA = (80, 32)
MANUAL = (128, 240)
SHORTCUTS = (128, 320)
RESIZE = (490, 508)
DRIVE_KNOB = (192, 144)
BACKGROUND = (24, 500)             # the floor left of the pedal: no control
BAR = (134, 15, 496, 49)
BAR_NAME = (172, 18, 340, 46)
SLOT_BUTTONS = (386, 15, 454, 49)
BROWSER_AREA = (60, 60, 454, 200)  # the browser's top rows, below the bar
DIALOG_AREA = (40, 120, 472, 420)
NAME_FIELD = (64, 268, 448, 290)   # inside the frame of the save dialog's name field
SELECTION = (87, 60, 77)           # the name field's selected text: its backdrop and the text on it
WHITE = (255, 255, 255)
INFO_PANEL = (8, 72, 248, 360)
EXTRA_PANEL = (256, 72, 390, 416)  # left of the output meter, which moves with the audio
DESKTOP_POINT = (1560, 1360)       # the bare desktop, away from the host's window
SIZES = (75, 150, 200, 100)        # the interface sizes, in the order the journeys pick them
# What kol-host lists for the keys space, ctrl+s and q, which the editor does not use.
UNUSED_KEYS = ("press:spacebar", "release:spacebar", "press:ctrl+S", "release:S", "press:Q", "release:Q")

# What a journey may leave open over the editor: a probe (a region of plain background art, in
# editor coordinates at 100 %), a test of the probe's grey levels (mean, darkest, brightest) that
# holds at every size only while it is open, and the ways to close it, tried in turn: keys, or a
# click on a point of the editor.
Overlay = collections.namedtuple("Overlay", "name probe test ways")
LOGO = (16, 16, 100, 56)
# A dialog's backdrop dims the white logo. A text field keeps Escape: Tab moves on from it first. A
# click gives the keys back to the editor where the host's focus went elsewhere.
DIALOG = Overlay("a dialog", LOGO, lambda mean, low, high: high < 180,
                 ("Escape", "Tab Escape", BACKGROUND, "Escape", "Tab Escape"))
BROWSER = Overlay("the preset browser", (150, 60, 270, 70), lambda mean, low, high: mean > 50, ("Escape", BACKGROUND))
SLOT_MENU = Overlay("a slot menu", (330, 60, 440, 70), lambda mean, low, high: mean > 50, ("Escape", BACKGROUND))
SIZE_MENU = Overlay("the size menu", (400, 490, 420, 510), lambda mean, low, high: mean > 40, ("Escape", BACKGROUND))
INFO = Overlay("the info panel", (16, 300, 40, 350), lambda mean, low, high: high < 30, (BACKGROUND,))
EXTRA_OPEN = Overlay("the extra panel", (300, 380, 380, 410), lambda mean, low, high: high > 150, (EXTRA,))
LEFTOVERS = (DIALOG, BROWSER, SLOT_MENU, SIZE_MENU, INFO, EXTRA_OPEN)  # the browser covers the slot menu's probe


def grey_levels(image):
    """The mean, darkest and brightest grey level of an image."""
    grey = image.convert("L")
    histogram = grey.histogram()
    levels = [level for level, count in enumerate(histogram) if count]
    return sum(level * count for level, count in enumerate(histogram)) / max(1, sum(histogram)), levels[0], levels[-1]


def browser_row(index):
    """The centre of a row of the preset browser, which opens 6 pixels under the bar."""
    return (256, 55 + 4 + 28 * index + 14)


class JourneyFailed(Exception):
    pass


class Journeys:
    def __init__(self, desktop, host, screenshots, links, settings_root, elsewhere=DESKTOP_POINT, save_dialog_rounds=20):
        self.desktop = desktop
        self.host = host
        self.screenshots = screenshots
        self.links = links
        self.settings_root = settings_root  # the folder the host's preset files are under
        self.elsewhere = elsewhere  # a screen point outside the editor's window
        self.stderr_checked = 0  # how much of the host's stderr has been checked
        self.placement = (None, None)  # the editor's bounds and its window's, as last seen
        self.factory_collapsed = False  # the browser's Factory folder, which it remembers
        self.save_dialog_rounds = save_dialog_rounds
        self.key_trace = os.environ.get(KEY_TRACE)  # the plug-in's (and kol-host's) trace of keys and focus

    # Points and regions relative to the editor, scaled by its height: a host may hold the window
    # wider than the editor's size (see editor_shows_size).
    def at(self, point):
        x, y, _, h = self.host.editor
        scale = h / 528.0
        return (x + point[0] * scale, y + point[1] * scale)

    def region(self, box):
        x, y, _, h = self.host.editor
        scale = h / 528.0
        return tuple(int(v) for v in (x + box[0] * scale, y + box[1] * scale, x + box[2] * scale, y + box[3] * scale))

    def click(self, point, button=1):
        self.desktop.click(*self.at(point), button=button)

    def look(self, box):
        return self.desktop.grab(self.region(box))

    def still(self, box, timeout=5.0, quiet=0.12):
        """The region once it has not changed for the quiet time (fades, flashes and hover
        animations ended)."""
        return wait_still(lambda: self.look(box), timeout, quiet)[0]

    def expect(self, condition, what):
        if not condition:
            if not self.host.alive():
                what = "the host died (exit status %s): %s" % (self.host.process.poll(), what)
            raise JourneyFailed(what)

    def wait_for(self, box, reference, changed, what, timeout=10.0, least=40):
        """Waits until the region clearly differs from (changed: in more than the least number of
        pixels at 100 %) or matches (not changed) the reference."""
        least *= (self.host.editor[3] / 528.0) ** 2

        def done():
            n = changed_pixels(self.look(box), reference)
            return n > least if changed else n < 6
        self.expect(wait_until(done, timeout), what)

    def check_host(self, what="the host"):
        self.expect(self.host.alive(), "%s: the host died (exit status %s)" % (what, self.host.process.poll()))
        zombies = self.host.zombie_children()
        self.expect(not zombies, "%s: zombie children in the host: %s" % (what, zombies))
        # Each fault on stderr is reported once, by the first check that sees it.
        text = self.host.stderr()
        new, self.stderr_checked = text[self.stderr_checked:], len(text)
        marker = stderr_fault(new)
        self.expect(not marker, "%s: the host wrote %r to stderr:\n%s" % (what, marker, new.strip()))

    def shot_box(self):
        x, y, w, h = self.host.editor
        return (max(0, x - 20), max(0, y - 40), x + w + 20, y + h + 20)

    def crop(self, shot, box):
        """A region of the editor (as for look) out of an image of shot_box."""
        left, top = self.shot_box()[:2]
        x0, y0, x1, y1 = self.region(box)
        return shot.crop((x0 - left, y0 - top, x1 - left, y1 - top))

    def shot(self, name, image=None):
        if image is None:
            image = self.desktop.grab(self.shot_box())
        image.save(os.path.join(self.screenshots, "journey-%s.png" % name))

    def rest_pointer(self):
        self.desktop.move(*self.at(BACKGROUND))

    def user_presets(self):
        return sorted(glob.glob(os.path.join(self.settings_root, "**", "Presets", "User", "*.mur"),
                                recursive=True))

    def open_browser(self, what):
        self.rest_pointer()
        closed = self.still(BROWSER_AREA)
        self.click(PRESET_DISPLAY)
        self.wait_for(BROWSER_AREA, closed, True, what + ": the browser did not open")
        self.still(BROWSER_AREA)
        self.expect_stays_open(BROWSER_AREA, closed, what + ": the browser closed by itself")
        return closed

    def expect_stays_open(self, box, closed, what):
        """The framework closes a call-out box once its application looks inactive, checked every
        200 ms: an opened box must outlast a few of those checks."""
        time.sleep(0.6)
        self.expect(changed_pixels(self.look(box), closed) > 40, what)

    def open_dialog_from_browser_row(self, row, what):
        """Clicks a row of the open browser that opens a dialog; returns a shot of the dialog as soon
        as it is seen."""
        self.rest_pointer()
        without_dialog = self.still(DIALOG_AREA)
        self.click(browser_row(row))
        return self.wait_for_dialog(without_dialog, what + ": no dialog opened")

    def wait_for_dialog(self, before, what, timeout=10.0):
        """Waits until a dialog is seen: the dialog area clearly differs from before and the backdrop
        of dialogs dims the editor fully (its opening fade has ended). Returns a shot of it. Nothing
        waits after: the caller types at once, as a quick user does."""
        seen = []

        def shown():
            image = self.desktop.grab(self.shot_box())
            if grey_levels(self.crop(image, LOGO))[2] <= 115 \
                    and changed_pixels(self.crop(image, DIALOG_AREA), before) > 40:
                seen.append(image)
            return bool(seen)
        self.expect(wait_until(shown, timeout, 0.01), what)
        return seen[0]

    def save_row(self):
        """The "Save Preset" row with the Factory folder collapsed: under the Factory header, the
        User header and its presets (when there are any) and a separator."""
        users = len(self.user_presets())
        return 1 + (1 + users if users else 0) + 1

    def toggle_factory(self, what):
        """Opens the browser and collapses or expands its Factory folder; the browser stays open."""
        closed = self.open_browser(what)
        before = self.still(BROWSER_AREA)
        self.click(browser_row(0))
        self.rest_pointer()
        self.wait_for(BROWSER_AREA, before, True, "the Factory folder did not %s" % what)
        self.factory_collapsed = not self.factory_collapsed
        self.still(BROWSER_AREA)
        return closed

    def expand_factory(self, what):
        """Expands the Factory folder, which the browser remembers, and closes the browser."""
        closed = self.toggle_factory(what)
        self.desktop.key("Escape")
        self.rest_pointer()
        self.wait_for(BROWSER_AREA, closed, False, "Escape did not close the browser")

    # The journeys.
    def browser_open_and_close(self):
        ways = ["click outside", "escape", "click elsewhere", "click display"]
        for round_number in range(20):
            way = ways[round_number % len(ways)]
            closed = self.open_browser("round %d" % round_number)
            if way == "click outside":
                self.click(BACKGROUND)
            elif way == "escape":
                self.desktop.key("Escape")
            elif way == "click elsewhere":
                self.desktop.click(*self.elsewhere)
            else:
                self.click(PRESET_DISPLAY)
            self.rest_pointer()
            self.wait_for(BROWSER_AREA, closed, False, "round %d: the browser did not close by %s" % (round_number, way))
            self.check_host()
            if way == "click elsewhere":
                # Back into the host's window, as a user would, before the next click.
                self.click(BACKGROUND)
        self.shot("browser")

    def load_presets(self):
        self.rest_pointer()
        name = self.still(BAR_NAME)
        self.open_browser("load")
        self.click(browser_row(3))
        self.rest_pointer()
        self.wait_for(BAR_NAME, name, True, "loading a preset from the browser changed no name")
        loaded = self.still(BAR_NAME)
        self.click(NEXT)
        self.rest_pointer()
        self.wait_for(BAR_NAME, loaded, True, "> loaded no other preset")
        self.still(BAR_NAME)
        self.click(PREVIOUS)
        self.rest_pointer()
        self.wait_for(BAR_NAME, loaded, False, "< did not go back to the preset before")
        self.shot("load-presets")

    def turn_drive_knob(self):
        """From the knob's right edge down, then half as far up: a turn for a rotary and for a vertical
        drag alike, that ends on another value whether the drive was at either end or between."""
        edge = (DRIVE_KNOB[0] + 30, DRIVE_KNOB[1])
        self.desktop.drag(self.at(edge), self.at((edge[0], edge[1] + 60)))
        self.desktop.drag(self.at((edge[0], edge[1] + 60)), self.at((edge[0], edge[1] + 30)))

    def knob_and_dirty_mark(self):
        self.rest_pointer()
        clean = self.still(BAR_NAME)
        self.turn_drive_knob()
        self.rest_pointer()
        self.wait_for(BAR_NAME, clean, True, "turning the drive knob showed no dirty mark")
        self.shot("dirty-mark")

    def save_overwrite_delete(self):
        name = "Journey Grit"
        target = lambda: [p for p in self.user_presets() if os.path.basename(p) == name + ".mur"]

        # Save: type a new name over the suggestion and press Return. The Factory folder is
        # collapsed so that the foot rows show.
        self.toggle_factory("collapse")
        self.open_dialog_from_browser_row(self.save_row(), "save")
        self.desktop.key("ctrl+a")
        self.desktop.type(name)
        self.desktop.key("Return")
        self.expect(wait_until(target, 10), "typing a name and Return saved no preset \"%s\"" % name)
        self.rest_pointer()
        saved_bar = self.still(BAR)
        first = open(target()[0], "rb").read()
        self.shot("saved")

        # Overwrite: another drive setting, saved under the same name, confirmed.
        self.desktop.drag(self.at(DRIVE_KNOB), self.at((DRIVE_KNOB[0], DRIVE_KNOB[1] + 50)))
        self.open_browser("overwrite")
        save_dialog = self.open_dialog_from_browser_row(self.save_row(), "overwrite")
        self.desktop.key("Return")
        prompt = self.wait_for_dialog(self.crop(save_dialog, DIALOG_AREA),
                                      "Return in the save dialog asked nothing about overwriting \"%s\"" % name)
        self.desktop.key("Return")
        self.shot("overwrite-prompt", prompt)
        self.expect(wait_until(lambda: target() and open(target()[0], "rb").read() != first, 10),
                    "confirming the overwrite did not rewrite \"%s\"" % name)

        # Delete, confirmed.
        self.open_browser("delete")
        prompt = self.open_dialog_from_browser_row(self.save_row() + 1, "delete")
        self.desktop.key("Return")
        self.shot("delete-prompt", prompt)
        self.expect(wait_until(lambda: not target(), 10), "confirming the deletion left \"%s\"" % name)
        self.rest_pointer()
        self.wait_for(BAR, saved_bar, True, "the bar still shows the deleted preset")
        self.still(DIALOG_AREA)
        self.shot("deleted")

        # The browser remembers the folder: expanded again for the journeys after this one.
        self.expand_factory("expand")

    def save_dialog_takes_typing(self):
        """Round after round, a name typed as soon as the save dialog shows lands in its name field
        (the field has the keyboard focus from the start), and nothing is saved on the way out."""
        presets = self.user_presets()
        self.toggle_factory("collapse")
        for round_number in range(self.save_dialog_rounds):
            what = "round %d" % round_number
            if round_number:
                self.open_browser(what)
            dialog = self.open_dialog_from_browser_row(self.save_row(), what)
            name = "quick %02d" % round_number  # no Shift, whose state a busy Wine can read late
            self.desktop.type(name)
            # More than a caret: the text typed in place of the selected suggestion.
            self.wait_for(NAME_FIELD, self.crop(dialog, NAME_FIELD), True,
                          what + ": the name typed at once did not show in the name field", least=150)
            if round_number == 0:
                self.shot("save-dialog-typed")
            # Typed again into the emptied field of the settled dialog, the name must look the same: no
            # key of it was lost (the blinking caret aside). The selection shows once every key typed
            # before has been handled.
            typed = self.select_name(what + ", typed at once")
            self.desktop.key("BackSpace")
            self.expect(wait_until(lambda: self.name_field_pixels(SELECTION, WHITE) == (0, 0), 10),
                        what + ": Backspace did not empty the selected name field")
            self.desktop.type(name)
            self.expect(changed_pixels(*without_caret(self.select_name(what + ", typed again"), typed)) < 6,
                        what + ": the name typed at once lost keys: typed again, it looks otherwise")
            # The field keeps Escape: Tab moves on from it first.
            self.desktop.key("Tab", "Escape")
            self.expect(wait_until(lambda: not self.is_open(DIALOG), 10), what + ": Tab and Escape did not close the dialog")
        self.expect(self.user_presets() == presets, "closing the save dialogs saved presets: %s" % self.user_presets())
        # A dialog closed from the keyboard can leave the keys elsewhere (seen under Wine and once in
        # Ardour): the user clicks the editor before using keys in it again.
        self.click(BACKGROUND)
        self.expand_factory("expand")

    def name_field_pixels(self, *colours):
        """How many pixels of the save dialog's name field show each colour."""
        pixels = list(self.look(NAME_FIELD).getdata())
        return tuple(sum(1 for p in pixels if max(abs(a - b) for a, b in zip(p, colour)) <= 8) for colour in colours)

    def select_name(self, what):
        """Selects all of the name field's text with Ctrl+A; returns the field's look once it shows the
        selection. Ctrl is held until then: a busy Wine can read the modifiers after a quick release."""
        least = 100 * (self.host.editor[3] / 528.0) ** 2
        self.desktop.xdotool("keydown", "ctrl")
        try:
            self.desktop.key("a")
            selected = wait_until(lambda: self.name_field_pixels(SELECTION)[0] > least, 10)
        finally:
            self.desktop.xdotool("keyup", "ctrl")
        self.expect(selected, what + ": Ctrl+A selected no name in the name field")
        return self.still(NAME_FIELD)

    def compare_slots(self):
        self.rest_pointer()
        on_a = self.still(BAR)
        self.click(SLOT_B)
        self.rest_pointer()
        self.wait_for(SLOT_BUTTONS, on_a.crop((252, 0, 320, 34)), True, "B did not become the active slot")
        self.shot("slot-b")
        # Copy B's state, paste it into A, reset A: through the state menus of the two buttons.
        for slot, row in ((SLOT_B, 1), (SLOT_A, 2), (SLOT_A, 3)):
            self.rest_pointer()
            without_menu = self.still(BROWSER_AREA)
            self.click(slot, button=3)
            self.wait_for(BROWSER_AREA, without_menu, True, "no state menu opened")
            self.still(BROWSER_AREA)
            self.expect_stays_open(BROWSER_AREA, without_menu, "the state menu closed by itself")
            self.shot("slot-menu-%d" % row)
            self.click(self.state_menu_row(slot, row))
            self.rest_pointer()
            self.wait_for(BROWSER_AREA, without_menu, False, "the state menu did not close")
        self.click(SLOT_A)
        self.rest_pointer()
        self.wait_for(SLOT_BUTTONS, on_a.crop((252, 0, 320, 34)), False, "A did not become the active slot again")
        self.shot("slots")

    def state_menu_row(self, slot, row):
        return (slot[0], 55 + 16 + 32 * row)

    def panels_and_links(self):
        self.rest_pointer()
        closed = self.still(INFO_PANEL)
        self.click(INFO_HIT_AREA)
        self.wait_for(INFO_PANEL, closed, True, "the info panel did not open")
        self.still(INFO_PANEL)
        self.click(MANUAL)
        self.expect(wait_until(lambda: os.path.exists(self.links) and "/manuals/" in open(self.links).read(), 10),
                    "MANUAL opened no link")
        # The browser command has run; a shell the host forked and never waited for would now be a zombie.
        time.sleep(0.5)
        self.check_host()
        self.shot("info-panel")
        self.click(BACKGROUND)
        self.rest_pointer()
        self.wait_for(INFO_PANEL, closed, False, "a click outside did not close the info panel")

        closed = self.still(EXTRA_PANEL)
        self.click(EXTRA)
        self.rest_pointer()
        self.wait_for(EXTRA_PANEL, closed, True, "the extra panel did not open")
        self.still(EXTRA_PANEL)
        self.shot("extra-panel")
        self.click(EXTRA)
        self.rest_pointer()
        self.wait_for(EXTRA_PANEL, closed, False, "the extra panel did not close")

    def shortcuts(self):
        """The key I toggles the extra panel while shortcuts are on: the key reaches the editor
        whether the host keeps the keyboard focus on its own window (Linux) or not (Windows).
        SHORTCUTS turns that off."""
        def toggle_info_panel():
            before = self.still(INFO_PANEL)
            self.click(INFO_HIT_AREA)
            self.rest_pointer()
            self.wait_for(INFO_PANEL, before, True, "the info panel did not open or close")
            self.still(INFO_PANEL)

        self.rest_pointer()
        closed = self.still(EXTRA_PANEL)
        self.click(BACKGROUND)
        self.desktop.key("i")
        self.wait_for(EXTRA_PANEL, closed, True, "the key I did not open the extra panel (shortcuts are on at first)")
        self.desktop.key("i")
        self.wait_for(EXTRA_PANEL, closed, False, "the key I did not close the extra panel")

        toggle_info_panel()
        self.click(SHORTCUTS)
        self.rest_pointer()
        self.still(INFO_PANEL)
        self.shot("shortcuts-off")
        toggle_info_panel()
        self.click(BACKGROUND)
        self.desktop.key("i")
        # The key has been handled (or dropped) once a later click has gone through the same queue.
        self.click(BACKGROUND)
        time.sleep(0.5)
        self.expect(changed_pixels(self.look(EXTRA_PANEL), closed) < 6, "the key I still works with SHORTCUTS off")

        toggle_info_panel()
        self.click(SHORTCUTS)
        self.rest_pointer()
        toggle_info_panel()
        self.click(BACKGROUND)
        self.desktop.key("i")
        self.wait_for(EXTRA_PANEL, closed, True, "the key I does not work with SHORTCUTS on again")
        self.still(EXTRA_PANEL)
        self.shot("shortcuts")
        self.desktop.key("i")
        self.wait_for(EXTRA_PANEL, closed, False, "the key I did not close the extra panel")

    def host_keys(self):
        """After a click on a knob, the keys the editor does not use reach the host's window, each
        press and its release once, in order; I stays with the editor and toggles the extra panel."""
        self.rest_pointer()
        closed = self.still(EXTRA_PANEL)
        self.click(DRIVE_KNOB)
        self.host.keys()  # what the journeys before sent
        self.expect_host_keys(("space", "ctrl+s", "q"), UNUSED_KEYS, "after a click on the drive knob")
        # q after I: once its press and release have come, so would have I's.
        self.desktop.key("i")
        self.wait_for(EXTRA_PANEL, closed, True, "the key I did not open the extra panel")
        self.expect_host_keys(("q",), UNUSED_KEYS[-2:], "with I pressed to open the extra panel")
        self.still(EXTRA_PANEL)
        self.shot("host-keys")
        self.desktop.key("i")
        self.wait_for(EXTRA_PANEL, closed, False, "the key I did not close the extra panel")
        self.expect_host_keys(("q",), UNUSED_KEYS[-2:], "with I pressed to close the extra panel")

    def expect_host_keys(self, keys, entries, what):
        """Presses the keys; the host must list the entries, no more and no fewer, once the last has come."""
        self.desktop.key(*keys)
        received = []

        def arrived():
            received.extend(self.host.keys())
            return entries[-1] in received
        wait_until(arrived, 10, 0.1)
        self.expect(received == list(entries), "%s: the host received the keys %s, not %s" % (what, received, list(entries)))

    def interface_sizes(self):
        for percent in SIZES:
            self.open_size_menu("%d %%" % percent)
            self.still((400, 300, 512, 528))
            self.shot("size-menu-%d" % percent)
            self.pick_size(percent)
            self.rest_pointer()
            # Longer than the size menu's fade, which a busy machine can hold up for a moment.
            self.still((0, 0, 512, 528), quiet=0.5)
            self.shot("size-%d" % percent)

    def size_menu_row(self, percent):
        return (431, 404 + 32 * (75, 100, 150, 200).index(percent))

    def is_open(self, overlay):
        return overlay.test(*grey_levels(self.look(overlay.probe)))

    def open_size_menu(self, what):
        """Clicks the size button until the menu opens: while a size just picked is being
        confirmed, the button opens nothing."""
        def opened():
            if self.is_open(SIZE_MENU):
                return True
            self.rest_pointer()
            self.click(RESIZE)
            return wait_until(lambda: self.is_open(SIZE_MENU), 1.5)
        self.expect(wait_until(opened, 10, 0), what + ": the size menu did not open")

    def pick_size(self, percent):
        """Picks a size from the open size menu; returns once the host shows the editor at that size."""
        self.click(self.size_menu_row(percent))
        self.expect(wait_until(lambda: not self.host.alive() or editor_shows_size(self.host.where(), percent), 10)
                    and self.host.alive(),
                    "the editor is %s, not at %d %%" % (self.host.editor[2:], percent))

    # The host's plug-in window, closed and opened as a user does.
    def close_window(self, what):
        """Closes the host's plug-in window with the close button on its title bar."""
        def close_button():
            window = self.desktop.find_window(self.host.window_title)
            return window and self.desktop.close_button(window)
        button = wait_until(close_button, 10)
        self.expect(button, what + ": no plug-in window to close")
        self.desktop.click(*button)
        self.expect(wait_until(lambda: not self.host.alive()
                               or (not self.desktop.find_window(self.host.window_title) and self.host.where() is None), 10),
                    what + ": the close button on the title bar did not close the plug-in window")
        self.check_host(what + ", closing the plug-in window")

    def open_window(self, what):
        """Opens the host's plug-in window again; returns once the editor shows in it."""
        self.host.open_window()
        self.expect(wait_until(lambda: not self.host.alive() or self.editor_placed(), 30),
                    what + ": the plug-in window did not open again (editor %s, windows %s)" % self.placement)
        self.check_host(what + ", opening the plug-in window")
        self.expect(wait_until(lambda: grey_levels(self.look(LOGO))[2] > 200, 20),
                    what + ": the plug-in window opened without the editor")

    def editor_placed(self):
        """Whether the host shows its plug-in window with the editor's bounds inside it."""
        bounds = self.host.where()
        window = self.desktop.find_window(self.host.window_title)
        geometry = window and self.desktop.window_geometry(window)
        self.placement = (bounds, geometry)
        if not bounds or not geometry:
            return False
        x, y, w, h = bounds
        left, top, width, height = geometry
        return left <= x and top <= y and x + w <= left + width and y + h <= top + height

    def close_after_size_pick(self):
        """Picks each size in turn from the size menu and closes the plug-in window right after;
        in every other four rounds the size menu is opened and closed once more before the window.
        The window is opened again each time."""
        for round_number in range(20):
            percent = SIZES[round_number % len(SIZES)]
            what = "round %d (%d %%)" % (round_number, percent)
            self.open_size_menu(what)
            self.pick_size(percent)
            if round_number // len(SIZES) % 2:
                self.open_size_menu(what + ", again")
                self.desktop.key("Escape")
                self.expect(wait_until(lambda: not self.is_open(SIZE_MENU), 10), what + ": Escape did not close the size menu")
            self.close_window(what)
            self.open_window(what)
        self.rest_pointer()
        self.still((0, 0, 512, 528))
        self.shot("reopened-after-size-picks")

    def plain_closes(self):
        """Closes the plug-in window after it was open and untouched for a moment, and opens it again."""
        for round_number in range(20):
            untouched = (0.5, 1.0, 2.0, 3.0)[round_number % 4]
            what = "round %d (%.1f s)" % (round_number, untouched)
            self.rest_pointer()
            time.sleep(untouched)  # the user looks at it a moment
            self.close_window(what)
            self.open_window(what)
        self.shot("reopened-after-plain-closes")

    def close_leftovers(self, name):
        """Closes whatever the previous journey left open, opens the plug-in window it left closed
        and expands the browser's Factory folder it left collapsed, and says so; returns what it did."""
        done = []
        if self.host.where() is None:
            self.open_window("journey %s, opening the plug-in window left closed" % name)
            done.append("opened the plug-in window that the previous journey left closed")
        self.rest_pointer()
        self.still(LOGO)  # the logo is the info panel's button: no hover tint left on it
        for overlay in LEFTOVERS:
            if not self.is_open(overlay):
                continue
            for way in overlay.ways:
                if isinstance(way, str):
                    self.desktop.key(*way.split())
                else:
                    self.click(way)
                    self.rest_pointer()
                if wait_until(lambda: not self.is_open(overlay), 5):
                    break
            self.expect(not self.is_open(overlay),
                        "journey %s: could not close %s left open by the previous journey" % (name, overlay.name))
            done.append("closed %s left open by the previous journey" % overlay.name)
        if self.factory_collapsed:
            self.expand_factory("journey %s, expanding the Factory folder" % name)
            done.append("expanded the browser's Factory folder that the previous journey left collapsed")
        for what in done:
            print("journey %s: %s" % (name, what), flush=True)
        return done

    def reopen_editor(self):
        answer = self.host.ask("reopen 50", timeout=300)
        self.expect(answer == "reopened 50", "the host did not reopen the editor 50 times: %r" % answer)
        self.host.where()
        self.check_host()
        self.rest_pointer()
        self.still((0, 0, 512, 528))
        self.shot("reopened")

    def run(self, names):
        """Runs the named journeys one after the other, each from the editor with nothing open;
        returns the names of those that failed."""
        failures = []
        if not wait_until(self.editor_placed, 30, 0.2):
            raise RuntimeError("the editor is not inside the host's plug-in window")
        self.still((0, 0, 512, 528), 10)
        self.click(BACKGROUND)
        previous, previous_passed = None, False
        for name in names:
            started = time.monotonic()
            trace_from = self.key_trace_size()
            try:
                if self.close_leftovers(name) and previous_passed:
                    # A journey that passed must leave the editor as it found it.
                    failures.append(previous + " (left something open)")
                    print("FAIL %s: it passed, but left something open" % previous, flush=True)
                previous, previous_passed = name, False
                getattr(self, name)()
                self.check_host(name)
                print("PASS %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
                previous_passed = True
            except Exception as failure:  # noqa: BLE001 - every journey runs; each failure is reported
                failures.append(name)
                previous, previous_passed = name, False
                # A host that met an X error is on its way out: the journeys after this one need not start.
                wait_until(lambda: not self.host.alive() or not stderr_fault(self.host.stderr()), 5)
                if not self.host.alive():
                    print("FAIL %s: the host died (exit status %s): %s" % (name, self.host.process.poll(), failure), flush=True)
                    break
                print("FAIL %s: %s" % (name, failure), flush=True)
                if not isinstance(failure, JourneyFailed):
                    traceback.print_exc()
                self.shot(name + "-failed")
                self.print_key_trace(name, trace_from)
        return failures

    def key_trace_size(self):
        return os.path.getsize(self.key_trace) if self.key_trace and os.path.exists(self.key_trace) else 0

    def print_key_trace(self, name, since, most=400):
        """Prints what the key trace recorded during the failed journey (its last lines at most)."""
        if not self.key_trace or not os.path.exists(self.key_trace):
            return
        with open(self.key_trace, "rb") as trace:
            trace.seek(since)
            lines = trace.read().decode("utf-8", "replace").splitlines()
        print("key trace of %s (%s), %s:" % (name, self.key_trace, "all %d lines" % len(lines) if len(lines) <= most
                                             else "the last %d of %d lines" % (most, len(lines))))
        for line in lines[-most:]:
            print("  " + line)
        sys.stdout.flush()


JOURNEYS = ["browser_open_and_close", "save_overwrite_delete", "save_dialog_takes_typing", "load_presets",
            "knob_and_dirty_mark", "compare_slots", "panels_and_links", "shortcuts", "host_keys", "interface_sizes",
            "reopen_editor", "close_after_size_pick", "plain_closes"]


def private_home(work):
    """Points HOME and XDG_CONFIG_HOME into the work folder, and links at a fake browser that only
    notes the address in the file whose path it returns."""
    home = os.path.join(work, "home")
    os.makedirs(home)
    os.environ["HOME"] = home
    os.environ["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    links = os.path.join(work, "links.txt")
    with open(os.path.join(bin_dir, "xdg-open"), "w") as fake:
        fake.write("#!/bin/sh\necho \"$1\" >> '%s'\n" % links)
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    os.environ["PATH"] = bin_dir + os.pathsep + os.environ["PATH"]
    return links


KEY_TRACE = "KOL_KEY_TRACE"


def trace_keys_into(folder):
    """Has the plug-in and kol-host trace the keys and focus changes their windows receive into a
    new file of the folder, unless KOL_KEY_TRACE names a file already: a failed journey prints what
    it recorded meanwhile."""
    if not os.environ.get(KEY_TRACE):
        path = os.path.join(os.path.abspath(folder), "key-trace.txt")
        open(path, "w").close()
        os.environ[KEY_TRACE] = path


def add_round_option(parser):
    parser.add_argument("--save-dialog-rounds", type=int, default=20,
                        help="how many times save_dialog_takes_typing opens the save dialog (default 20)")


def without_caret(*fields):
    """The name field's looks with the columns of its caret blanked in each: the caret blinks (every
    380 ms from the last caret move), so two looks of the same text may differ by it alone, the later
    the look the likelier on a busy machine. Its pink (red and blue well above green) is found in no
    text, selected or not."""
    fields = [field.convert("RGB") for field in fields]
    width, height = fields[0].size
    columns = set()
    for field in fields:
        pixels = field.load()
        for x in range(width):
            if any(r - g >= 50 and b - g >= 30 for r, g, b in (pixels[x, y] for y in range(height))):
                columns.update((x - 1, x, x + 1))
    for field in fields:
        for x in columns:
            if 0 <= x < width:
                field.paste((0, 0, 0), (x, 0, x + 1, height))
    return fields


def report_exit(status, err, failures):
    """Adds "exit" and "stderr" to failures for a host that failed or wrote a fault to stderr."""
    if status != 0:
        failures.append("exit")
        print("FAIL the host's exit status is %s; stderr:\n%s" % (status, err))
    marker = stderr_fault(err)
    if marker:
        failures.append("stderr")
        print("FAIL the host's stderr holds %r:\n%s" % (marker, err))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--host", required=True, help="the kol-host executable")
    parser.add_argument("--plugin", help="the .vst3 bundle (default: the one the host was built with)")
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--journeys", default=",".join(JOURNEYS))
    parser.add_argument("--skip", default="", help="journeys left out of those named")
    parser.add_argument("--wine-prefix", help="runs the host (a Windows build) under Wine, in a copy of this prefix")
    add_round_option(parser)
    args = parser.parse_args()

    if not have_tools():
        print("needs Xvfb, openbox, xdotool and xprop (scripts/install-deps.sh --tests)")
        return 1

    os.makedirs(args.screenshots, exist_ok=True)
    failures = []
    if not args.wine_prefix:
        trace_keys_into(args.screenshots)
    with tempfile.TemporaryDirectory(prefix="kol-journeys-") as work:
        links = private_home(work)
        desktop = Desktop(work)
        wine = None
        host = None
        try:
            if args.wine_prefix:
                wine = WineSession(args.wine_prefix, desktop.env)
                command = ["wine", args.host] + (["--plugin", windows_path(args.plugin)] if args.plugin else [])
                env, settings_root = wine.env, os.path.join(wine.user_folder(), "AppData", "Roaming")
            else:
                command = [args.host] + (["--plugin", args.plugin] if args.plugin else [])
                env, settings_root = desktop.env, os.environ["XDG_CONFIG_HOME"]
            host = HostProcess(command, env, os.path.join(args.screenshots, "kol-host-stderr.txt"), desktop)
            # The bounds answered at start can predate the window's first layout on a busy machine.
            if not wait_until(lambda: editor_shows_size(host.where(), 100), 30, 0.2):
                raise RuntimeError("the editor is %s, not 512 x 528" % (host.editor,))
            journeys = Journeys(desktop, host, args.screenshots, links, settings_root,
                                save_dialog_rounds=args.save_dialog_rounds)
            failures += journeys.run([n for n in args.journeys.split(",") if n not in args.skip.split(",")])
        finally:
            if host is not None:
                report_exit(host.quit(), host.stderr(), failures)
            if wine is not None:
                wine.close()
            desktop.close()

    print("%d journey failure(s)" % len(failures) if failures else "all journeys passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
