#!/usr/bin/env python3
"""KOL in a headless Ardour (Debian's ardour7-lua, no interface at all).

On a session with one audio track holding KOL (prepared as the Ardour journeys prepare theirs), a
Lua script sets three of KOL's parameters, saves an Ardour preset of KOL (save_preset), changes the
parameters and loads the preset (load_preset). The load must return, within a generous deadline
after which the run is ended and fails, with the saved values in Ardour's view of the plug-in.
The same script then runs again with DISPLAY unset under strace: Ardour and KOL must reach for no
X server. Exit status 0 when both hold, 77 when Ardour is not installed."""

import argparse
import os
import queue
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "journeys"))

from ardour import SESSION_NAME, TRACK_NAME, lua_string, have_ardour, prepare_session  # noqa: E402
from kol_journeys import private_home  # noqa: E402
from x_connections import have_strace, report, traced, traced_to_the_end, without_display, x_connections  # noqa: E402

SKIPPED = 77
SESSION_DEADLINE = 600  # seconds for Ardour to load the session and get to the preset
LOAD_DEADLINE = 120     # seconds for load_preset to return
VALUES_DEADLINE = 30    # seconds for the loaded values to show in Ardour

SAVED = {"Drive": 0.8, "Limiter Mode": 0.5, "Global Mix": 0.25}
CHANGED = {"Drive": 0.2, "Limiter Mode": 1.0, "Global Mix": 0.75}

# Run by ardour7-lua. Ardour hands control changes to the plug-in in its process cycles: the script
# lets the engine run a few after setting values, as a user's changes have long reached the plug-in
# before they save or load a preset.
PRESET_SCRIPT = """
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy backend")
assert(load_session(%(folder)s, %(name)s), "no session")
local insert = Session:route_by_name(%(track)s):nth_plugin(0):to_insert()
local plugin = insert:plugin(0)

local function index_of(label)
  for i = 0, plugin:parameter_count() - 1 do
    local _, pd = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
    if pd[2].label == label then return i end
  end
  error("KOL has no parameter " .. label)
end

local function set_all(values)
  for label, value in pairs(values) do
    assert(ARDOUR.LuaAPI.set_plugin_insert_param(insert, index_of(label), value), "cannot set " .. label)
  end
  local start, waited = AudioEngine:processed_samples(), 0
  while AudioEngine:processed_samples() - start < 8192 and waited < %(deadline_ms)d do
    ARDOUR.LuaAPI.usleep(10000)
    waited = waited + 10
  end
end

-- What Ardour shows of a parameter: its own copy of the plug-in's value, and its control's.
local function shown(label)
  local i = index_of(label)
  local control = insert:to_automatable():automation_control(
      Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, plugin:nth_parameter(i, true)), false)
  return ARDOUR.LuaAPI.get_plugin_insert_param(insert, i, true), control:get_value()
end

local function show(stage, values)
  for label, _ in pairs(values) do
    print(string.format("%%s %%s|%%.6f|%%.6f", stage, label, shown(label)))
  end
end

local function showing(values)
  for label, value in pairs(values) do
    local plugin_value, control_value = shown(label)
    if math.abs(plugin_value - value) > 1e-5 or math.abs(control_value - value) > 1e-5 then return false end
  end
  return true
end

set_all(%(saved)s)
local preset = plugin:save_preset("KOL check")
assert(preset and preset.valid, "Ardour saved no preset")
set_all(%(changed)s)
show("changed", %(saved)s)
print("loading the preset")
print("load_preset returned " .. tostring(plugin:load_preset(preset)))

-- Ardour reads the new values back after its state call: wait for them to show.
local waited = 0
while not showing(%(saved)s) and waited < %(deadline_ms)d do
  ARDOUR.LuaAPI.usleep(20000)
  waited = waited + 20
end
show("loaded", %(saved)s)
close_session()
print("session closed")
"""


def _lua_table(values):
    return "{ %s }" % ", ".join("[%s] = %r" % (lua_string(k), v) for k, v in values.items())


def write_script(work, session):
    script = os.path.join(work, "preset-check.lua")
    with open(script, "w") as f:
        f.write(PRESET_SCRIPT % {"folder": lua_string(os.path.dirname(session)), "name": lua_string(SESSION_NAME),
                                 "track": lua_string(TRACK_NAME), "saved": _lua_table(SAVED),
                                 "changed": _lua_table(CHANGED), "deadline_ms": VALUES_DEADLINE * 1000})
    return script


def run_until_loaded(command, env):
    """Runs the script, ending it when the session takes SESSION_DEADLINE or load_preset takes
    LOAD_DEADLINE; returns its output lines and a failure text (None when it finished)."""
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, errors="replace", start_new_session=True)
    lines = queue.Queue()

    def read():
        for line in process.stdout:
            lines.put(line.rstrip("\n"))
        lines.put(None)

    threading.Thread(target=read, daemon=True).start()
    output, failure = [], None
    deadline = time.monotonic() + SESSION_DEADLINE
    while True:
        try:
            line = lines.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            waiting = "load_preset" if "loading the preset" in output else "the session"
            failure = "%s did not return within %d s: the run was ended" % (
                waiting, LOAD_DEADLINE if waiting == "load_preset" else SESSION_DEADLINE)
            os.killpg(process.pid, signal.SIGKILL)
            break
        if line is None:
            break
        output.append(line)
        if line == "loading the preset":
            deadline = time.monotonic() + LOAD_DEADLINE
    status = process.wait()
    if failure is None and status != 0:
        failure = "ardour7-lua ended with exit status %d" % status
    return output, failure


def check_values(output):
    """Failures: the load not reported done, the saved values not in Ardour's view of the plug-in
    after it."""
    failures = [] if "load_preset returned true" in output else ["load_preset did not return true"]
    loaded = {}
    for line in output:
        if line.startswith("loaded "):
            label, plugin_value, control_value = line[len("loaded "):].split("|")
            loaded[label] = (float(plugin_value), float(control_value))
    for label, value in SAVED.items():
        if label not in loaded:
            failures.append("no value of %s after the load" % label)
        elif any(abs(seen - value) > 1e-5 for seen in loaded[label]):
            failures.append("%s reads %.6f (plug-in) and %.6f (Ardour's control) after the load, not the saved %.6f"
                            % ((label,) + loaded[label] + (value,)))
    return failures


def preset_check(name, command, env):
    output, failure = run_until_loaded(command, env)
    failures = [failure] if failure else check_values(output)
    for text in failures:
        print("FAIL %s: %s" % (name, text))
    if failures:
        print("ardour7-lua's output:\n  " + "\n  ".join(output[-40:]))
    else:
        print("%s: the preset loaded with the saved values" % name)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--plugin", required=True, help="the built .vst3 bundle")
    parser.add_argument("--logs", required=True, help="the folder for the session log and strace's log")
    args = parser.parse_args()

    if not have_ardour():
        print("Ardour is not installed (Debian's ardour): skipped")
        return SKIPPED
    if not have_strace():
        print("needs strace (scripts/install-deps.sh --tests)")
        return 1

    os.makedirs(args.logs, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory(prefix="kol-ardour-headless-") as work:
        private_home(work)
        with open(os.path.join(args.logs, "session-log.txt"), "w") as log:
            session = prepare_session(work, args.plugin, log)
        command = ["stdbuf", "-oL", "ardour7-lua", write_script(work, session)]

        failures += preset_check("with the environment's display", command, dict(os.environ))

        trace = os.path.join(args.logs, "connect-without-display.log")
        failed = preset_check("without a display", traced(command, trace), without_display(os.environ))
        failures += failed
        attempts = x_connections(trace)
        if not failed and not traced_to_the_end(trace):
            failures.append("not traced")
            print("FAIL strace did not trace ardour7-lua to its end: is ptrace allowed here?")
        elif attempts:
            failures.append("an X server reached")
            print("FAIL without a display, an X server was reached for:" + report(attempts))
        else:
            print("without a display: no X server was reached")

    print("%d failure(s)" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
