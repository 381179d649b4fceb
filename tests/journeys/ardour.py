"""Ardour (Debian's ardour, 7.x) as the host of the journeys: a session prepared headless with KOL
as an insert on an audio track, opened in Ardour's GUI with the plug-in's window open, the way
Ardour restores a session that was saved with that window open."""

import os
import re
import shutil
import subprocess
import time
from xml.etree import ElementTree

from PIL import Image, ImageChops

from desktop import wait_until
from host import end_process, read_text, zombie_children

SESSION_NAME = "Journey"
TRACK_NAME = "Audio 1"

# Run by ardour-lua: a session on the dummy backend with one audio track, holding KOL unless
# %(insert)s is false.
MAKE_SESSION = """
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy backend")
assert(create_session(%(folder)s, %(name)s, 48000), "no session")
local track = Session:new_audio_track(1, 2, nil, 1, "Audio", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
if %(insert)s then
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, "KOL", ARDOUR.PluginType.VST3, "")
  assert(not plugin:isnil(), "KOL is not among Ardour's VST3 plug-ins")
  assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "KOL was not added")
end
Session:save_state("", false, false, false, false, false)
close_session()
print("session ready")
"""

# Ardour's own configuration: the dummy backend shown and started without asking.
CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="No MIDI I/O" lru="%(now)d">
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
"""

ARDOUR_LIBRARIES = "/usr/lib/ardour7"

# The fill of a plug-in before the fader in a mixer strip's processor box (Ardour's dark theme).
PRE_FADER_PLUGIN = (105, 49, 49)
# The digits of the transport clocks on the toolbar, in the top rows of the main window.
CLOCK_DIGITS = (120, 205, 47)
TOOLBAR_ROWS = 80


def have_ardour():
    return all(shutil.which(tool) for tool in ("ardour", "ardour7-lua")) and \
        os.path.exists(os.path.join(ARDOUR_LIBRARIES, "ardour-vst3-scanner"))


def colour_box(image, colour, tolerance):
    """The bounding box of the pixels of an image within the tolerance of a colour in every
    channel, or None."""
    r, g, b = ImageChops.difference(image, Image.new("RGB", image.size, colour)).split()
    return ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v <= tolerance else 0).getbbox()


def lua_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def prepare_session(work, plugin, log):
    """Installs the plug-in into ~/.vst3, indexes it with Ardour's scanner, writes Ardour's
    configuration (no first-run wizard, the dummy backend) and makes the session, saved with KOL's
    window open; returns the session file. HOME and XDG_CONFIG_HOME must point into the work folder
    already."""
    install_plugin(work, plugin, log)
    return make_session(work, log, with_plugin=True, window_open=True)


def install_plugin(work, plugin, log):
    """The plug-in in ~/.vst3, indexed by Ardour's scanner, and Ardour's configuration."""
    home = os.environ["HOME"]
    vst3 = os.path.join(home, ".vst3")
    os.makedirs(vst3, exist_ok=True)
    plugin = os.path.realpath(plugin)
    bundle = os.path.join(vst3, os.path.basename(plugin))
    shutil.copytree(plugin, bundle, symlinks=True)

    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "ardour7")
    os.makedirs(config, exist_ok=True)
    open(os.path.join(config, ".a7"), "w").close()  # Ardour has run here before: no wizard
    with open(os.path.join(config, "config"), "w") as f:
        f.write(CONFIG % {"now": time.time()})

    env = dict(os.environ, LD_LIBRARY_PATH=ARDOUR_LIBRARIES)
    subprocess.run([os.path.join(ARDOUR_LIBRARIES, "ardour-vst3-scanner"), "--force", bundle], env=env,
                   check=True, stdout=log, stderr=subprocess.STDOUT, timeout=120)


def make_session(work, log, with_plugin, window_open, folder_name="session"):
    """A session with one audio track, holding KOL when asked, saved with KOL's window open when
    asked; returns the session file."""
    folder = os.path.join(work, folder_name)
    script = os.path.join(work, folder_name + ".lua")
    with open(script, "w") as f:
        f.write(MAKE_SESSION % {"folder": lua_string(folder), "name": lua_string(SESSION_NAME),
                                "insert": "true" if with_plugin else "false"})
    made = subprocess.run(["ardour7-lua", script], capture_output=True, text=True, timeout=300)
    log.write(made.stdout + made.stderr)
    log.flush()
    if "session ready" not in made.stdout:
        raise RuntimeError("ardour7-lua made no session:\n%s%s" % (made.stdout, made.stderr))
    session = os.path.join(folder, SESSION_NAME + ".ardour")
    _finish_session(session, window_open)
    return session


def _finish_session(session, window_open):
    """Drops the engine hints of the headless run and, when asked, marks the plug-in's window as
    open in the session, as Ardour saves it when the user closes a session with that window open."""
    with open(session) as f:
        text = f.read()
    text = re.sub(r"\s*<EngineHints [^>]*/>", "", text)
    if window_open:
        route = re.search(r'<Route [^>]*id="(\d+)" name="%s"' % TRACK_NAME, text).group(1)
        processor = re.search(r'<Processor id="(\d+)" name="KOL"', text).group(1)
        window = ('  <Extra>\n    <UI>\n      <Window name="P-%s-%s" visible="1" x-off="40" y-off="40" custom-ui="1"/>\n'
                  '    </UI>\n  </Extra>\n</Session>' % (route, processor))
        text = text.replace("</Session>", window)
    with open(session, "w") as f:
        f.write(text)


def saved_plugin_state(session):
    """KOL's own state (its chunk) in the session file on disk; None while Ardour writes it."""
    try:
        root = ElementTree.parse(session).getroot()
    except ElementTree.ParseError:
        return None
    return root.findtext(".//Processor[@name='KOL']/vst3/chunk")


class ArdourProcess:
    """Ardour's GUI on a desktop, opened on a session, with KOL's window found on the screen (unless
    the session opens without it)."""

    window_title = r"KOL \(by orlenk\)"

    def __init__(self, session, desktop, stderr_path, plugin_window=True):
        self.desktop = desktop
        self.stderr_path = stderr_path
        self.session = session
        self.stderr_file = open(stderr_path, "w")
        # -a: no announcements from the network, -n: no splash screen.
        self.process = subprocess.Popen(["ardour", "-a", "-n", session], env=desktop.env,
                                        stdin=subprocess.DEVNULL, stdout=self.stderr_file,
                                        stderr=subprocess.STDOUT)
        self.main_window = wait_until(lambda: self._window("%s - Ardour" % SESSION_NAME), 120, 0.5)
        if not self.main_window:
            raise RuntimeError("Ardour showed no session window (exit status %s)" % self.process.poll())
        self.plugin_window = self.editor = None
        if not plugin_window:
            return
        self.plugin_window = wait_until(lambda: self.desktop.find_window(self.window_title), 60, 0.5)
        if not self.plugin_window:
            raise RuntimeError("Ardour showed no plug-in window (exit status %s)" % self.process.poll())
        self.editor = wait_until(self.where, 30, 0.2)
        if not self.editor:
            raise RuntimeError("no KOL editor inside Ardour's plug-in window")

    def _window(self, name):
        return self.desktop.find_window(re.escape(name))

    def where(self):
        """The editor's bounds on the screen; None while the plug-in's window is closed."""
        self.plugin_window = self.desktop.find_window(self.window_title)
        bounds = self.desktop.editor_bounds(self.plugin_window) if self.plugin_window else None
        if bounds:
            self.editor = bounds
        return bounds

    def open_window(self):
        """Opens the plug-in's window as a user does: a double click on KOL in the track's mixer
        strip (the Mixer shown with Alt+M, Ardour's shortcut, when it is not showing)."""
        entry = wait_until(self._plugin_in_mixer_strip, 2, 0.1)
        if not entry:
            self.desktop.xdotool("windowactivate", "--sync", self.main_window)
            self.desktop.key("alt+m")
            entry = wait_until(self._plugin_in_mixer_strip, 20, 0.2)
        if not entry:
            raise RuntimeError("KOL is not to be seen in a mixer strip of Ardour's main window")
        self.desktop.move(*entry)
        self.desktop.xdotool("click", "--repeat", 2, "--delay", 80, 1)

    def _plugin_in_mixer_strip(self):
        """The middle of KOL's entry in the mixer strip's processor box (away from its on/off LED
        on the left), where Ardour's main window shows it; else None."""
        geometry = self.desktop.window_geometry(self.main_window)
        if geometry is None:
            return None
        x, y, w, h = geometry
        box = colour_box(self.desktop.grab((x, y, x + w, y + h)), PRE_FADER_PLUGIN, 4)
        if box is None or box[2] - box[0] < 40:
            return None
        return (x + (box[0] + box[2]) // 2, y + (box[1] + box[3]) // 2)

    def title(self):
        return subprocess.run(["xdotool", "getwindowname", self.main_window], env=self.desktop.env,
                              capture_output=True, text=True).stdout.strip()

    def session_modified(self):
        """Ardour marks a session with unsaved changes with a "*" before its main window's title."""
        return self.title().startswith("*")

    def main_window_box(self):
        x, y, w, h = self.desktop.window_geometry(self.main_window)
        return (x, y, x + w, y + h)

    def transport_clocks(self):
        """The screen box of the transport clocks on the main window's toolbar, found by the colour
        of their digits; None when none shows."""
        x, y, right, _ = self.main_window_box()
        box = colour_box(self.desktop.grab((x, y, right, y + TOOLBAR_ROWS)), CLOCK_DIGITS, 0)
        return box and (x + box[0], y + box[1], x + box[2], y + box[3])

    def elsewhere(self):
        """A point on Ardour's main window outside the plug-in's window: the editor's empty canvas."""
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.main_window],
                                  env=self.desktop.env, capture_output=True, text=True).stdout
        fields = dict(line.split("=", 1) for line in geometry.split())
        x, y, w, h = (int(fields[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        return (x + w - 40, y + h - 120)

    def alive(self):
        return self.process.poll() is None

    def zombie_children(self):
        return zombie_children(self.process.pid)

    def quit(self, timeout=60):
        """Quits through Ardour's own Session > Quit (Ctrl+Q), saving the session when Ardour asks
        (its "Unsaved Session" dialog, whose default button is "Save and quit")."""
        if self.alive():
            self.desktop.xdotool("windowactivate", "--sync", self.main_window)
            self.desktop.key("ctrl+q")
            dialog = wait_until(lambda: not self.alive() or self._window("Unsaved Session"), 20, 0.2)
            if self.alive() and dialog:
                self.desktop.xdotool("windowactivate", "--sync", dialog)
                self.desktop.key("Return")
        return end_process(self.process, self.stderr_file, timeout)

    def stderr(self):
        return read_text(self.stderr_path)

