#!/usr/bin/python3
"""Draws the plug-in's five bitmaps into resources/images/.

    /usr/bin/python3 tools/images/make_images.py [--out DIR]

Needs Pillow and numpy (Debian: python3-pil, python3-numpy) and the fonts in resources/fonts/.
The output is deterministic (tests/generated_resources.py checks the committed files). Coordinates
of the background are editor-window units (the PNG is drawn at twice the 512 x 528 window),
matching the editor's fixed layout. One light falls from the upper left on everything; the knob
bitmap turns with the value, so the lit knob body is drawn into the background and the bitmap
holds only the knurl grooves and the pointer. Baked-in text is at least 10.5 window units high,
legible at 75 %. tools/images/preview_editor.py composites the images at the editor's layout.
"""

import argparse
import math
import pathlib

import numpy as np

import raster as r
from raster import Canvas, colour, lit, mix, smoothstep

ROOT = pathlib.Path(__file__).resolve().parents[2]
FONTS = ROOT / "resources" / "fonts"
JOST_BLACK = str(FONTS / "JostBlack.ttf")
MONT_BOLD = str(FONTS / "MontserratBold.ttf")
MONT_MEDIUM = str(FONTS / "MontserratMedium.ttf")

CREAM = colour("F2F0E9")
ACCENT = colour("D368AC")
BLACK = (0.0, 0.0, 0.0)
WHITE = (1.0, 1.0, 1.0)

# Editor layout (window units): pedal knobs, LED, footswitch and the two fader meters.
KNOB_AREA = 80
MAIN_KNOBS = {"DRIVE": (192, 144), "AMOUNT": (320, 144), "FREQ": (256, 224)}
LED_CENTRE = (256, 320)
LED_AREA = 80
FOOTSWITCH_BOX = (232, 344, 48)
METERS = {"in": (64, 176, 8, 176), "out": (440, 176, 8, 176)}
GAIN_RANGE = (-30.0, 30.0)
# The meter's marks in dBFS (its curve is the processor's dB-to-position map).
METER_MARKS = (0, -6, -12, -18, -24, -40, -60)

# Knob bitmap geometry (its own pixels); the editor fits the 121 px bitmap into the 80 px knob area.
# The bitmap rotates with the value, so it holds only what turns (knurl grooves, pointer); the lit
# knob body under it is part of the background, where the light stays put.
KNOB_SIZE = 121
KNOB_BODY = 50.0
KNOB_TOP = 38.0
KNOB_SCALE = KNOB_AREA / KNOB_SIZE
# The lit LED bitmap is 120 px drawn into 80 px; its lens radius must cover the background's lens.
LED_SIZE = 120
LED_LENS = 15.0


def polar(cx, cy):
    return lambda X, Y: (np.hypot(X - cx, Y - cy), np.arctan2(Y - cy, X - cx))


# ---------------------------------------------------------------- pedal knob

def pedal_knob():
    """What turns of the black pedal knob: knurl grooves and the pointer, over a clear body."""
    c = Canvas(KNOB_SIZE, KNOB_SIZE, 1, 4)
    cx = cy = KNOB_SIZE / 2
    radius_angle = polar(cx, cy)
    R = KNOB_BODY

    def grooves(X, Y):
        rad, ang = radius_angle(X, Y)
        ridge = np.cos(ang * 40)
        groove = smoothstep(-0.2, -0.75, ridge)
        band = smoothstep(KNOB_TOP + 1.0, KNOB_TOP + 3.0, rad) * (1.0 - smoothstep(R - 1.6, R - 0.4, rad))
        return 0.85 * groove * band
    c.fill(r.circle(cx, cy, R), BLACK, opacity=grooves)

    # Pointer line from the centre, pointing up at the middle of the travel.
    c.fill(r.capsule(cx, cy, cx, cy - KNOB_TOP + 4.5, 3.2), BLACK, opacity=0.55)
    c.fill(r.capsule(cx, cy, cx, cy - KNOB_TOP + 5.0, 2.5), CREAM)
    return c.pixels()


# ---------------------------------------------------------------- white knob

def white_knob():
    c = Canvas(128, 128, 1, 4)
    cx = cy = 64
    R = 54
    radius_angle = polar(cx, cy)
    c.shadow(r.circle(cx, cy, R), sigma=3.5, opacity=0.45)
    c.shadow(r.circle(cx, cy, R - 1), sigma=1.2, opacity=0.35)

    def body(X, Y):
        rad, _ = radius_angle(X, Y)
        base = mix(colour("F4F5F6"), colour("E6E7E8"), smoothstep(0, R * 0.8, rad))
        base = mix(base, colour("BDBEC0"), smoothstep(R * 0.86, R, rad))
        return np.clip(base + 0.008 * r.grain(X, Y, 0.5, seed=4)[..., None], 0, 1)
    c.fill(r.circle(cx, cy, R), body)
    c.fill(r.ring(cx, cy, R * 0.86 - 0.6, R * 0.86 + 0.6), colour("FFFFFF"), opacity=0.55)
    c.fill(r.ring(cx, cy, R - 0.8, R), colour("8E8F91"), opacity=0.6)

    dot_y = cy - 0.625 * R
    dot_r = 0.125 * R
    c.fill(r.circle(cx, dot_y + 0.6, dot_r + 0.6), colour("FFFFFF"), opacity=0.7)
    c.fill(r.circle(cx, dot_y, dot_r), colour("2D2D2D"))
    return c.pixels()


# ---------------------------------------------------------------- LED

def led_lens(c, cx, cy, radius, on):
    """The LED's domed red lens, lit from the upper left: one highlight, no outline."""
    radius_angle = polar(cx, cy)
    if on:
        core, body, rim = colour("FFF4EC"), colour("FF3426"), colour("A80E0A")
    else:
        core, body, rim = colour("5A1512"), colour("3A0B09"), colour("160303")

    def dome(X, Y):
        rad, _ = radius_angle(X, Y)
        t = np.clip(rad / radius, 0, 1)
        # Light inside the lens gathers towards the side facing away from the light source.
        inner_t = np.clip(np.hypot(X - cx - 0.12 * radius, Y - cy - 0.12 * radius) / radius, 0, 1)
        inner = mix(core, body, smoothstep(0.0, 0.6, inner_t))
        nx, ny = (X - cx) / radius * 0.8, (Y - cy) / radius * 0.8
        nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
        base = mix(inner, rim, smoothstep(0.6, 1.0, t))
        return lit(base, nx, ny, nz, 0.5 if not on else 0.15)
    c.fill(r.circle(cx, cy, radius), dome)
    c.shadow(r.circle(cx - radius * 0.36, cy - radius * 0.38, radius * 0.2), sigma=radius * 0.08,
             rgb=WHITE, opacity=0.85 if on else 0.6, inner_clip=r.circle(cx, cy, radius))


def led_lit():
    """The lit LED: lens and glow only; the bezel is the background's."""
    c = Canvas(LED_SIZE, LED_SIZE, 1, 4)
    cx = cy = LED_SIZE / 2
    radius_angle = polar(cx, cy)

    def halo(X, Y):
        rad, _ = radius_angle(X, Y)
        glow = 0.55 * np.exp(-(rad / 20.0) ** 2) + 0.3 * np.exp(-(rad / 36.0) ** 2)
        return glow * (1.0 - smoothstep(42.0, 59.0, rad))

    def halo_colour(X, Y):
        rad, _ = radius_angle(X, Y)
        return mix(colour("FF6A48"), colour("E0141E"), smoothstep(16, 40, rad))
    c.fill_all(halo_colour, opacity=halo)
    led_lens(c, cx, cy, LED_LENS, on=True)
    return c.pixels()


# ---------------------------------------------------------------- footswitch

def footswitch(pressed):
    """Chrome footswitch in a hex nut, 96 px. Resting and pressed share the same nut."""
    c = Canvas(96, 96, 1, 4)
    cx = cy = 48.0
    radius_angle = polar(cx, cy)
    nut = r.polygon(cx, cy, 38.0, 6, rotation=math.pi / 6)
    sector = math.pi / 3

    def nut_sides(X, Y):
        _, ang = radius_angle(X, Y)
        face = np.floor((ang - math.pi / 6) / sector) * sector + math.pi / 6 + sector / 2
        nx, ny, nz = r.tilted_normal(np.cos(face), np.sin(face), math.radians(55))
        return lit(colour("8a8a8d"), nx, ny, nz, 1.25, 0.25, 12)
    c.fill(nut, nut_sides)

    top = r.intersect(r.polygon(cx, cy, 35.0, 6, rotation=math.pi / 6), r.circle(cx, cy, 33.5))

    def nut_top(X, Y):
        base = mix(colour("d2d2d4"), colour("7a7a7c"), smoothstep(-40, 40, (X - cx) + (Y - cy)))
        return np.clip(base + 0.03 * r.concentric(X, Y, cx, cy, 0.45, seed=21)[..., None], 0, 1)
    c.fill(top, nut_top)
    c.fill(r.subtract(top, r.offset(top, 0.6, 0.6)), WHITE, opacity=0.4)
    c.fill(r.subtract(top, r.offset(top, -0.6, -0.6)), BLACK, opacity=0.3)

    # Threaded bushing.
    def bushing(X, Y):
        rad, _ = radius_angle(X, Y)
        threads = 0.5 + 0.5 * np.cos(rad * 2 * math.pi / 1.6)
        base = mix(colour("9c9c9e"), colour("434345"), smoothstep(-30, 30, (X - cx) + (Y - cy)))
        return mix(base * 0.8, base, threads)
    c.shadow(r.circle(cx, cy, 26.0), sigma=1.5, dx=0.8, dy=0.8, opacity=0.6, inner_clip=top)
    c.fill(r.circle(cx, cy, 25.5), bushing)
    c.fill(r.circle(cx, cy, 21.5), colour("0c0c0c"))

    cap_r = 19.0 if pressed else 20.5
    cap_y = cy + (1.2 if pressed else 0.0)
    dim = 0.72 if pressed else 1.0

    def cap(X, Y):
        # Chrome dome: it mirrors a bright sky towards the light, a dark horizon and a grey floor.
        nx, ny = (X - cx) / cap_r, (Y - cap_y) / cap_r
        t = np.clip(np.hypot(nx, ny), 0, 1)
        v = (nx + ny) * 0.7071 * (0.55 + 0.45 * t) + (0.12 if pressed else 0.0)
        sky = mix(colour("fbfbfb"), colour("b9babd"), smoothstep(-0.9, -0.1, v))
        env = mix(sky, colour("2e2f32"), smoothstep(-0.15, 0.12, v))
        env = mix(env, colour("8f9094"), smoothstep(0.25, 0.85, v))
        env = mix(env, colour("202022"), smoothstep(0.86, 1.0, t))
        spun = 0.02 * r.concentric(X, Y, cx, cap_y, 0.4, seed=31)
        return np.clip(env * dim + spun[..., None], 0, 1)
    c.fill(r.circle(cx, cap_y, cap_r), cap)
    c.shadow(r.circle(cx - cap_r * 0.36, cap_y - cap_r * 0.38, cap_r * 0.14), sigma=cap_r * 0.06, rgb=WHITE,
             opacity=0.55 if pressed else 0.95, inner_clip=r.circle(cx, cap_y, cap_r))
    if pressed:
        c.inner_shadow(r.circle(cx, cap_y, cap_r), sigma=2.5, dx=1.4, dy=1.4, opacity=0.55)
    return c.pixels()


# ---------------------------------------------------------------- background

def screw(c, cx, cy, rad):
    c.shadow(r.circle(cx, cy, rad), sigma=0.9, dx=0.8, dy=0.8, opacity=0.75)

    def head(X, Y):
        nx, ny = (X - cx) / rad * 0.75, (Y - cy) / rad * 0.75
        nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
        return lit(colour("8e8e91"), nx, ny, nz, 1.4, 0.45, 18)
    c.fill(r.circle(cx, cy, rad), head)
    slot_w = rad * 0.16
    cross = r.union(r.rounded_rect(cx - rad * 0.62, cy - slot_w, cx + rad * 0.62, cy + slot_w, slot_w),
                    r.rounded_rect(cx - slot_w, cy - rad * 0.62, cx + slot_w, cy + rad * 0.62, slot_w))
    c.fill(r.offset(cross, 0.3, 0.3), WHITE, opacity=0.35)
    c.fill(cross, colour("1a1a1a"))


def knob_scale(c, cx, cy):
    """Eleven ticks over the knob's 288-degree travel (7 o'clock to 5 o'clock)."""
    for k in range(11):
        a = math.radians(216 + k * 28.8)
        major = k in (0, 5, 10)
        r0, r1 = (37.5, 44.5) if major else (39.0, 43.5)
        sx, sy = math.sin(a), -math.cos(a)
        c.fill(r.capsule(cx + sx * r0, cy + sy * r0, cx + sx * r1, cy + sy * r1, 0.9 if major else 0.75),
               CREAM, opacity=0.95 if major else 0.6, bbox=(cx - 47, cy - 47, cx + 47, cy + 47))


def gain_to_y(meter, gain):
    _, top, _, height = meter
    lo, hi = GAIN_RANGE
    return top + height - (gain - lo) / (hi - lo) * height


def meter_position(db):
    """The meter's dB-to-position curve: -80..-24 dB on the lower half, -24..0 dB on the upper half,
    blended between -30 and -18 dB."""
    if db <= -80:
        return 0.0
    b = min(db, 0.0)
    c = min(max((b + 30) / 12, 0.0), 1.0)
    lower = (b + 80) / 56 * 0.5
    upper = (b + 24) / 24 * 0.5 + 0.5
    return min(max((3 - 2 * c) * c * c * (upper - lower) + lower, 0.0), 1.0)


def dbfs_to_y(meter, db):
    _, top, _, height = meter
    return top + height - meter_position(db) * height


def scale_figure(value, signed):
    if value == 0:
        return "0"
    return ("+" if value > 0 and signed else "") + ("\u2212" if value < 0 else "") + str(abs(value))


def fader_well(c, meter, outer_left):
    """Recessed well with the groove that holds meter and fader. The meter's dBFS scale is on the
    outer side, the fader's gain scale on the inner side, each under its own caption."""
    x, top, w, h = meter
    mid = x + w / 2
    well = r.rounded_rect(mid - 48, 142, mid + 48, 428, 16)
    c.fill(well, colour("0e0e0f"), opacity=0.6)
    c.inner_shadow(well, sigma=3.0, dx=1.6, dy=2.0, opacity=0.75)
    c.fill(r.subtract(well, r.offset(well, -1.0, -1.0)), WHITE, opacity=0.07)

    groove = r.rounded_rect(x - 3, top - 6, x + w + 3, top + h + 6, 7)
    c.fill(groove, colour("050505"))
    c.inner_shadow(groove, sigma=1.5, dx=1.0, dy=1.4, opacity=0.85)
    c.fill(r.subtract(groove, r.offset(groove, -0.8, -0.8)), WHITE, opacity=0.1)

    out = -1 if outer_left else 1
    groove_edge = {out: (mid + out * (w / 2 + 5)), -out: (mid - out * (w / 2 + 5))}

    def tick(side, y, length, opacity):
        a = groove_edge[side]
        b = a + side * length
        c.fill(r.capsule(a, y, b, y, 0.8), CREAM, opacity=opacity,
               bbox=(min(a, b) - 2, y - 2, max(a, b) + 2, y + 2))

    def figure(side, y, text, rgb):
        c.text(text, MONT_BOLD, 11.0, groove_edge[side] + side * 11, y, rgb,
               align="left" if side > 0 else "right", tracking=0.2)

    # Meter: dBFS, spaced by the meter's own curve.
    meter_ink = colour("CFCCC4")
    for db in METER_MARKS:
        y = dbfs_to_y(meter, db)
        tick(out, y, 6, 0.85)
        figure(out, y, scale_figure(db, signed=False), meter_ink)
    # Fader: gain in dB, evenly spaced; figures every 10 dB, the ends and the middle longer.
    gain_ink = colour("D89BC2")
    for gain in range(30, -31, -10):
        y = gain_to_y(meter, gain)
        tick(-out, y, 6 if gain in (30, 0, -30) else 4, 0.8)
        figure(-out, y, scale_figure(gain, signed=True), gain_ink)

    caption_y = 158
    c.text("dBFS", MONT_BOLD, 10.5, groove_edge[out] + out * 2, caption_y, meter_ink,
           align="left" if out > 0 else "right", tracking=0.6)
    c.text("GAIN", MONT_BOLD, 10.5, groove_edge[-out] - out * 2, caption_y, gain_ink,
           align="left" if out < 0 else "right", tracking=0.6)


ENCLOSURE = (124, 72, 388, 508)


def enclosure(c):
    """Die-cast box in dark enamel: flat lid whose edges round over, lit from the upper left."""
    x0, y0, x1, y1 = ENCLOSURE
    body = r.rounded_rect(x0, y0, x1, y1, 20)
    c.shadow(body, sigma=11.0, dx=6.0, dy=9.0, opacity=0.8)
    c.shadow(body, sigma=2.5, dx=1.5, dy=2.0, opacity=0.65)

    def paint(X, Y):
        nx, ny, nz = r.bevel_normal(body, X, Y, 7.0)
        # The lid is a touch brighter towards the light.
        base = mix(colour("36353b"), colour("2a292e"), smoothstep(-250, 250, (X - 256) + (Y - 290)))
        flake = 0.018 * r.grain(X, Y, 0.3, seed=2) + 0.008 * r.grain(X, Y, 2.0, seed=3)
        base = np.clip(base + flake[..., None], 0, 1)
        return lit(base, nx, ny, nz, 1.6, 0.3, 14, spec_rgb=colour("E8E6F0"))
    c.fill(body, paint)
    c.fill(r.subtract(r.rounded_rect(x0 - 0.6, y0 - 0.6, x1 + 0.6, y1 + 0.6, 20.6), body), BLACK, opacity=0.7)

    for sx, sy in ((x0 + 14, y0 + 14), (x1 - 14, y0 + 14), (x0 + 14, y1 - 14), (x1 - 14, y1 - 14)):
        screw(c, sx, sy, 5.0)


def knob_body(c, cx, cy):
    """The black knob as it stands under the light; its turning parts are the knob bitmap."""
    body = KNOB_BODY * KNOB_SCALE
    top = KNOB_TOP * KNOB_SCALE
    box = (cx - body - 2, cy - body - 2, cx + body + 2, cy + body + 2)
    radius_angle = polar(cx, cy)

    def surface(X, Y):
        rad, ang = radius_angle(X, Y)
        gx, gy = np.cos(ang), np.sin(ang)
        # Skirt: a steep cone; chamfer ring; then a shallow domed top.
        skirt = r.tilted_normal(gx, gy, math.radians(62))
        chamfer = r.tilted_normal(gx, gy, math.radians(38))
        dome = rad / top * math.radians(10)
        cap = (gx * np.sin(dome), gy * np.sin(dome), np.cos(dome))
        t_skirt = smoothstep(top + 0.2, top + 1.4, rad)
        t_chamfer = smoothstep(top - 1.6, top - 0.4, rad) * (1 - t_skirt)
        n = [cap[i] * (1 - t_skirt - t_chamfer) + chamfer[i] * t_chamfer + skirt[i] * t_skirt for i in range(3)]
        length = np.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)
        nx, ny, nz = n[0] / length, n[1] / length, n[2] / length
        base = mix(colour("1f1f22"), colour("2c2c30"), t_skirt)
        return lit(base, nx, ny, nz, 1.9, 0.32 + 0.2 * t_chamfer, 8)
    c.shadow(r.circle(cx, cy, body), sigma=5.0, dx=5.0, dy=6.5, opacity=0.7, bbox=(cx - 60, cy - 60, cx + 70, cy + 75))
    c.shadow(r.circle(cx, cy, body), sigma=1.4, dx=1.0, dy=1.3, opacity=0.8, bbox=box)
    c.fill(r.circle(cx, cy, body), surface, bbox=box)
    # A faint satin sheen on the top, towards the light.
    c.shadow(r.circle(cx - top * 0.35, cy - top * 0.4, top * 0.45), sigma=top * 0.3, rgb=WHITE, opacity=0.06,
             inner_clip=r.circle(cx, cy, top - 1.0), bbox=box)


def main_knob_beds(c):
    for label, (cx, cy) in MAIN_KNOBS.items():
        knob_scale(c, cx, cy)
        knob_body(c, cx, cy)
        label_y = cy + 53 if label == "FREQ" else cy - 57
        c.text(label, MONT_BOLD, 12.0, cx, label_y, CREAM, tracking=1.8)


def led_bed(c):
    """Chrome bezel and the unlit lens; the lit LED bitmap covers the lens exactly."""
    cx, cy = LED_CENTRE
    lens = LED_LENS * LED_AREA / LED_SIZE
    box = (cx - 22, cy - 22, cx + 24, cy + 24)
    c.shadow(r.circle(cx, cy, lens + 3.6), sigma=1.3, dx=1.0, dy=1.2, opacity=0.85, bbox=box)
    radius_angle = polar(cx, cy)

    def bezel(X, Y):
        rad, ang = radius_angle(X, Y)
        # A rounded ring: its normal turns from inwards to outwards across it.
        t = np.clip((rad - lens - 0.5) / 3.0, 0, 1) * 2 - 1
        tilt = np.arcsin(np.clip(t, -1, 1) * 0.85)
        return lit(colour("5e5e62"), np.cos(ang) * np.sin(tilt), np.sin(ang) * np.sin(tilt), np.cos(tilt),
                   1.8, 0.55, 30)
    c.fill(r.circle(cx, cy, lens + 3.5), bezel, bbox=box)
    c.fill(r.circle(cx, cy, lens + 0.5), colour("0a0a0a"), bbox=box)
    led_lens(c, cx, cy, lens, on=False)


def footswitch_bed(c):
    x, y, size = FOOTSWITCH_BOX
    cx, cy = x + size / 2, y + size / 2
    nut = r.polygon(cx, cy, 19.0, 6, rotation=math.pi / 6)
    box = (cx - 40, cy - 40, cx + 46, cy + 48)
    c.shadow(nut, sigma=4.0, dx=3.5, dy=4.5, opacity=0.75, bbox=box)
    c.shadow(nut, sigma=1.0, dx=0.8, dy=1.0, opacity=0.7, bbox=box)


def top_bar(c):
    def bar(X, Y):
        base = mix(colour("0c0c0d"), colour("141415"), Y / 64.0)
        return np.clip(base + 0.006 * r.grain(X, Y, 0.5, seed=9)[..., None], 0, 1)
    c.fill_all(bar, bbox=(0, 0, 512, 64))
    c.fill_all(BLACK, bbox=(0, 63, 512, 64))
    c.fill_all(colour("2a2a2c"), bbox=(0, 64, 512, 64.5))
    _, right = c.text("KOL", JOST_BLACK, 31.0, 30, 23, CREAM, align="left", tracking=1.0)
    c.text("orlenk", MONT_BOLD, 14.0, 31, 48.5, colour("B3B0A8"), align="left", tracking=1.8)
    c.fill(r.circle(right + 4.0, 31.0, 2.6), ACCENT)


def pedal_branding(c):
    c.text("KOL", JOST_BLACK, 40.0, 256, 438, CREAM, tracking=3.0)
    c.text("PARALLEL DRIVE", MONT_BOLD, 11.0, 256, 470, ACCENT, tracking=2.2)


def background():
    c = Canvas(512, 528, px_per_unit=2, ss=2)

    def backdrop(X, Y):
        base = mix(colour("1a1a1b"), colour("0f0f10"), smoothstep(-300, 500, X + Y))
        vignette = smoothstep(150, 420, np.hypot(X - 240, (Y - 270) * 1.1))
        base = mix(base, colour("0b0b0c"), vignette * 0.6)
        return np.clip(base + 0.008 * r.grain(X, Y, 0.5, seed=1)[..., None], 0, 1)
    c.fill_all(backdrop)
    top_bar(c)
    fader_well(c, METERS["in"], outer_left=True)
    fader_well(c, METERS["out"], outer_left=False)
    enclosure(c)
    main_knob_beds(c)
    led_bed(c)
    footswitch_bed(c)
    pedal_branding(c)

    pixels = c.pixels(dither=False)       # the paint's own grain hides any banding
    x, y, _ = FOOTSWITCH_BOX
    pixels = r.composite_pixels(pixels, footswitch(pressed=False), x * 2, y * 2)
    pixels[..., 3] = 255
    return pixels


IMAGES = {
    "YIT_PEDALS_OD_LED.png": led_lit,
    "QEV_PEDALS_CMP_TOGGLE.png": lambda: footswitch(pressed=True),
    "QEV_PEDALS_OD_KNOB.png": pedal_knob,
    "PEDALS_BG.png": background,
    "PEDALS_WHITE_KNOB.png": white_knob,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "resources" / "images")
    parser.add_argument("names", nargs="*", help="only these images")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    for name, make in IMAGES.items():
        if args.names and name not in args.names:
            continue
        r.save_png(make(), args.out / name)
        print(name, (args.out / name).stat().st_size)


if __name__ == "__main__":
    main()
