#!/usr/bin/env python3
"""Renders the same generated signal with the Linux and the Windows builds of KOL (through each
build's kol-render host; the Windows one under Wine) for a set of parameter settings, and checks
that the outputs agree within a small tolerance: the C libraries' tanh and friends differ in the
last bits, nothing else may."""

import argparse
import math
import os
import struct
import subprocess
import sys
import wave

SAMPLE_RATE = 48000
SECONDS = 2.0
# 24-bit output; a few LSB of rounding, well below anything audible (about -86 dBFS).
TOLERANCE = 5.0e-5

CASES = {
    "defaults": [],
    "hot-drive-aggro-limiter": ["kolDriveDb=36", "kolAmount=1", "kolFreq=200", "limiterButton=Aggro",
                                "inputGain=6"],
    "filters-post-delay-phase": ["hpfHz=200", "lpfHz=5000", "filterButton=Post Pedal", "wetPolarity=On",
                                 "msDelayForPhase=3", "globalMix=60%"],
    "dual-mono-safe-limiter": ["channelMode=Dual Mono", "limiterButton=Safe", "kolFreq=3000",
                               "outputGain=-6", "kolDriveDb=28"],
    "mono-input": ["kolDriveDb=30", "kolAmount=0.7"],
}


def make_signal(channels):
    """Kick-like decaying sines, a bass line and deterministic noise bursts, different per side."""
    frames = int(SAMPLE_RATE * SECONDS)
    seed = 12345
    samples = []
    for n in range(frames):
        t = n / SAMPLE_RATE
        beat = t % 0.5
        kick = 0.3 * math.exp(-beat * 18.0) * math.sin(2.0 * math.pi * (55.0 + 120.0 * math.exp(-beat * 30.0)) * beat)
        bass = 0.12 * math.sin(2.0 * math.pi * (82.41 if (t % 1.0) < 0.5 else 110.0) * t)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = ((seed / 0x7FFFFFFF) * 2.0 - 1.0) * (0.1 if (t % 0.25) < 0.05 else 0.0)
        left = kick + bass + noise
        right = kick - 0.5 * bass + 0.7 * noise
        samples.append((left,) if channels == 1 else (left, right))
    return samples


def write_wav(path, samples):
    channels = len(samples[0])
    data = bytearray()
    for frame in samples:
        for value in frame:
            code = max(-8388608, min(8388607, int(round(value * 8388607.0))))
            data += struct.pack("<i", code)[:3]
    with wave.open(path, "wb") as wav:
        wav.setnchannels(channels)
        wav.setsampwidth(3)
        wav.setframerate(SAMPLE_RATE)
        wav.writeframes(bytes(data))


def read_wav(path):
    with wave.open(path, "rb") as wav:
        if wav.getsampwidth() != 3:
            raise ValueError(f"{path}: expected 24-bit samples")
        channels = wav.getnchannels()
        raw = wav.readframes(wav.getnframes())
    values = [int.from_bytes(raw[i:i + 3], "little", signed=True) / 8388608.0 for i in range(0, len(raw), 3)]
    return channels, values


def render(command, work_dir, input_name, output_name, settings, plugin):
    arguments = list(command) + ["--in", input_name, "--out", output_name]
    if plugin:
        arguments += ["--plugin", plugin]
    for setting in settings:
        arguments += ["--set", setting]
    result = subprocess.run(arguments, cwd=work_dir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, timeout=120)
    if result.returncode != 0 or not os.path.isfile(os.path.join(work_dir, output_name)):
        raise RuntimeError(f"{' '.join(arguments)} failed ({result.returncode}):\n{result.stdout}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux-render", required=True)
    parser.add_argument("--windows-render", required=True)
    parser.add_argument("--windows-plugin", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("wine", nargs="+", help="command that runs a Windows program")
    args = parser.parse_args()

    os.makedirs(args.work_dir, exist_ok=True)
    for channels in (1, 2):
        write_wav(os.path.join(args.work_dir, f"input-{channels}ch.wav"), make_signal(channels))

    # Paths relative to the working folder, so Wine needs no drive mapping for them.
    windows_render = os.path.relpath(args.windows_render, args.work_dir)
    windows_plugin = os.path.relpath(args.windows_plugin, args.work_dir).replace("/", "\\")

    failures = 0
    for name, settings in CASES.items():
        input_name = "input-1ch.wav" if name.startswith("mono") else "input-2ch.wav"
        linux_out = f"{name}-linux.wav"
        windows_out = f"{name}-windows.wav"
        for stale in (linux_out, windows_out):
            if os.path.exists(os.path.join(args.work_dir, stale)):
                os.remove(os.path.join(args.work_dir, stale))

        render([args.linux_render], args.work_dir, input_name, linux_out, settings, None)
        render(args.wine + [windows_render], args.work_dir, input_name, windows_out, settings, windows_plugin)

        linux_channels, linux = read_wav(os.path.join(args.work_dir, linux_out))
        windows_channels, windows = read_wav(os.path.join(args.work_dir, windows_out))
        _, source = read_wav(os.path.join(args.work_dir, input_name))

        problems = []
        if (linux_channels, len(linux)) != (windows_channels, len(windows)):
            problems.append(f"shape differs: {linux_channels}x{len(linux)} vs {windows_channels}x{len(windows)}")
        else:
            difference = max(abs(a - b) for a, b in zip(linux, windows))
            peak = max(abs(v) for v in linux)
            change = max(abs(a - b) for a, b in zip(linux, source))
            if difference > TOLERANCE:
                problems.append(f"outputs differ by up to {difference:.3g}")
            if peak < 0.01:
                problems.append(f"output is nearly silent (peak {peak:.3g})")
            if settings and change < 1.0e-3:
                problems.append("the settings left the signal unchanged")
            print(f"{name}: max difference {difference:.3g}, peak {peak:.3f}")

        for problem in problems:
            print(f"{name}: FAILED: {problem}")
        failures += bool(problems)

    print(f"render comparison: {len(CASES) - failures} of {len(CASES)} settings agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
