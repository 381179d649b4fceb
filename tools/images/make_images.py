#!/usr/bin/python3
"""Draws the plug-in's five bitmaps into resources/images/.

    /usr/bin/python3 tools/images/make_images.py [--out DIR]

Needs Pillow and numpy (Debian: python3-pil, python3-numpy) and the fonts in resources/fonts/.
The output is deterministic. Coordinates of the background are editor-window units (the PNG is
drawn at twice the 512 x 528 window), matching the editor's fixed layout.
"""

import argparse
import math
import pathlib

import numpy as np

import raster as r
from raster import Canvas, colour, mix, smoothstep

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

# Knob bitmap geometry (its own pixels); the editor fits the 121 px bitmap into the 80 px knob area.
KNOB_SIZE = 121
KNOB_BODY = 50.0
# The lit LED bitmap is 120 px drawn into 80 px; its lens radius must cover the background's lens.
LED_SIZE = 120
LED_LENS = 15.0


def polar(cx, cy):
    return lambda X, Y: (np.hypot(X - cx, Y - cy), np.arctan2(Y - cy, X - cx))


# ---------------------------------------------------------------- pedal knob

def pedal_knob():
    """Black knurled pedal knob, pointer up. Shading is radially symmetric because it rotates."""
    c = Canvas(KNOB_SIZE, KNOB_SIZE, 1, 4)
    cx = cy = KNOB_SIZE / 2
    radius_angle = polar(cx, cy)
    R = KNOB_BODY

    c.shadow(r.circle(cx, cy, R), sigma=3.0, opacity=0.55)
    c.shadow(r.circle(cx, cy, R - 1), sigma=1.0, opacity=0.5)

    def skirt(X, Y):
        rad, ang = radius_angle(X, Y)
        ridges = 0.5 + 0.5 * np.cos(ang * 48)
        base = mix(colour("101010"), colour("3a3a3a"), ridges * 0.55)
        edge = smoothstep(R - 4, R, rad)
        return mix(base, colour("0a0a0a"), edge * 0.6)
    c.fill(r.circle(cx, cy, R), skirt)

    # Chamfer between the knurled skirt and the top face: a symmetric lighter band.
    def chamfer(X, Y):
        rad, _ = radius_angle(X, Y)
        t = smoothstep(R - 12.5, R - 8.5, rad)
        return mix(colour("4a4a4a"), colour("1e1e1e"), t)
    c.fill(r.ring(cx, cy, R - 12.5, R - 8.5), chamfer)

    def top_face(X, Y):
        rad, _ = radius_angle(X, Y)
        base = mix(colour("262626"), colour("161616"), smoothstep(0, R - 12.5, rad))
        return np.clip(base + 0.018 * r.concentric(X, Y, cx, cy, 0.35, seed=11)[..., None], 0, 1)
    c.fill(r.circle(cx, cy, R - 12.5), top_face)
    c.fill(r.ring(cx, cy, R - 13.2, R - 12.3), colour("050505"), opacity=0.6)

    # Spun aluminium centre cap.
    def cap(X, Y):
        rad, _ = radius_angle(X, Y)
        base = mix(colour("c9c9c9"), colour("8d8d8d"), smoothstep(0, 12, rad))
        return np.clip(base + 0.05 * r.concentric(X, Y, cx, cy, 0.3, seed=5)[..., None], 0, 1)
    c.shadow(r.circle(cx, cy, 12), sigma=1.2, opacity=0.7)
    c.fill(r.circle(cx, cy, 12), cap)
    c.fill(r.ring(cx, cy, 11.2, 12), colour("5a5a5a"), opacity=0.8)

    # Pointer line, straight up.
    c.fill(r.capsule(cx, cy - 17, cx, cy - R + 3.5, 2.6), colour("000000"), opacity=0.5)
    c.fill(r.capsule(cx, cy - 17.5, cx, cy - R + 4, 2.2), CREAM)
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

def led_lens(c, cx, cy, radius, lit):
    """The LED dome: lit it glows from a hot core, unlit it is dark red glass."""
    radius_angle = polar(cx, cy)
    if lit:
        core, body, rim = colour("FFF2E8"), colour("FF3A2E"), colour("B0120E")
    else:
        core, body, rim = colour("6A1A16"), colour("3E0C0A"), colour("1C0404")

    def dome(X, Y):
        rad, _ = radius_angle(X, Y)
        t = np.clip(rad / radius, 0, 1)
        inner = mix(core, body, smoothstep(0.0, 0.55, t))
        return mix(inner, rim, smoothstep(0.55, 1.0, t))
    c.fill(r.circle(cx, cy, radius), dome)
    # Specular glint (the LED does not rotate, so a lit-from-above highlight is fine).
    c.shadow(r.circle(cx - radius * 0.3, cy - radius * 0.42, radius * 0.16), sigma=radius * 0.07,
             rgb=WHITE, opacity=0.9 if lit else 0.5, inner_clip=r.circle(cx, cy, radius))


def led_lit():
    c = Canvas(LED_SIZE, LED_SIZE, 1, 4)
    cx = cy = LED_SIZE / 2
    radius_angle = polar(cx, cy)

    def halo(X, Y):
        rad, _ = radius_angle(X, Y)
        glow = 0.62 * np.exp(-(rad / 21.0) ** 2) + 0.28 * np.exp(-(rad / 38.0) ** 2)
        return glow * (1.0 - smoothstep(44.0, 59.0, rad))

    def halo_colour(X, Y):
        rad, _ = radius_angle(X, Y)
        return mix(colour("FF5A3C"), colour("E0141E"), smoothstep(10, 40, rad))
    c.fill_all(halo_colour, opacity=halo)
    c.fill(r.circle(cx, cy, LED_LENS + 1.0), colour("FF8060"), opacity=0.5)
    led_lens(c, cx, cy, LED_LENS, lit=True)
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
        light = 0.5 - 0.5 * np.sin(face)           # faces turned up catch the light
        return mix(colour("3c3c3e"), colour("b4b4b6"), light)
    c.fill(nut, nut_sides)

    top = r.intersect(r.polygon(cx, cy, 35.0, 6, rotation=math.pi / 6), r.circle(cx, cy, 33.5))

    def nut_top(X, Y):
        base = mix(colour("d8d8da"), colour("6e6e70"), smoothstep(cy - 34, cy + 34, Y))
        return np.clip(base + 0.03 * r.concentric(X, Y, cx, cy, 0.45, seed=21)[..., None], 0, 1)
    c.fill(top, nut_top)
    c.fill(r.subtract(top, r.offset(top, 0, 0.8)), WHITE, opacity=0.35)

    # Threaded bushing.
    def bushing(X, Y):
        rad, _ = radius_angle(X, Y)
        threads = 0.5 + 0.5 * np.cos(rad * 2 * math.pi / 1.6)
        base = mix(colour("9c9c9e"), colour("434345"), smoothstep(cy - 26, cy + 26, Y))
        return mix(base * 0.8, base, threads)
    c.shadow(r.circle(cx, cy, 26.0), sigma=1.5, dy=1.0, opacity=0.6, inner_clip=top)
    c.fill(r.circle(cx, cy, 25.5), bushing)
    c.fill(r.circle(cx, cy, 21.5), colour("0c0c0c"))

    cap_r = 19.0 if pressed else 20.5
    cap_y = cy + (1.2 if pressed else 0.0)
    dim = 0.72 if pressed else 1.0

    def cap(X, Y):
        # Chrome dome: it mirrors a bright sky above a dark horizon and a grey floor.
        nx, ny = (X - cx) / cap_r, (Y - cap_y) / cap_r
        t = np.clip(np.hypot(nx, ny), 0, 1)
        v = ny * (0.55 + 0.45 * t) + (0.12 if pressed else 0.0)
        sky = mix(colour("fbfbfb"), colour("b9babd"), smoothstep(-0.9, -0.1, v))
        env = mix(sky, colour("2e2f32"), smoothstep(-0.15, 0.12, v))
        env = mix(env, colour("8f9094"), smoothstep(0.25, 0.85, v))
        env = mix(env, colour("202022"), smoothstep(0.86, 1.0, t))
        spun = 0.02 * r.concentric(X, Y, cx, cap_y, 0.4, seed=31)
        return np.clip(env * dim + spun[..., None], 0, 1)
    c.fill(r.circle(cx, cap_y, cap_r), cap)
    c.shadow(r.circle(cx - cap_r * 0.3, cap_y - cap_r * 0.45, cap_r * 0.14), sigma=cap_r * 0.06, rgb=WHITE,
             opacity=0.55 if pressed else 0.95, inner_clip=r.circle(cx, cap_y, cap_r))
    if pressed:
        c.inner_shadow(r.circle(cx, cap_y, cap_r), sigma=2.5, dx=0, dy=2.0, opacity=0.55)
    return c.pixels()


# ---------------------------------------------------------------- background

def screw(c, cx, cy, rad):
    c.shadow(r.circle(cx, cy, rad), sigma=0.8, dy=0.7, opacity=0.7)

    def head(X, Y):
        return mix(colour("c2c2c4"), colour("4a4a4c"), smoothstep(cy - rad, cy + rad, Y))
    c.fill(r.circle(cx, cy, rad), head)
    slot_w = rad * 0.16
    cross = r.union(r.rounded_rect(cx - rad * 0.62, cy - slot_w, cx + rad * 0.62, cy + slot_w, slot_w),
                    r.rounded_rect(cx - slot_w, cy - rad * 0.62, cx + slot_w, cy + rad * 0.62, slot_w))
    c.fill(r.offset(cross, 0, 0.25), WHITE, opacity=0.3)
    c.fill(cross, colour("1a1a1a"))


def knob_scale(c, cx, cy):
    """Eleven ticks over the knob's 288-degree travel (7 o'clock to 5 o'clock)."""
    for k in range(11):
        a = math.radians(216 + k * 28.8)
        major = k in (0, 5, 10)
        r0, r1 = (37.5, 44.0) if major else (39.0, 43.0)
        sx, sy = math.sin(a), -math.cos(a)
        c.fill(r.capsule(cx + sx * r0, cy + sy * r0, cx + sx * r1, cy + sy * r1, 0.75 if major else 0.55),
               CREAM, opacity=0.9 if major else 0.55, bbox=(cx - 46, cy - 46, cx + 46, cy + 46))


def gain_to_y(meter, gain):
    _, top, _, height = meter
    lo, hi = GAIN_RANGE
    return top + height - (gain - lo) / (hi - lo) * height


def fader_well(c, meter, labels_left):
    x, top, w, h = meter
    mid = x + w / 2
    well = r.rounded_rect(mid - 48, 150, mid + 48, 424, 16)
    c.fill(well, colour("0f0f10"), opacity=0.55)
    c.inner_shadow(well, sigma=3.0, dx=0, dy=2.0, opacity=0.7)
    c.fill(r.subtract(r.offset(well, 0, 0.8), well), WHITE, opacity=0.06)

    groove = r.rounded_rect(x - 3, top - 6, x + w + 3, top + h + 6, 7)
    c.fill(groove, colour("050505"))
    c.inner_shadow(groove, sigma=1.5, dx=0, dy=1.5, opacity=0.8)
    c.fill(r.subtract(r.offset(groove, 0, 0.8), groove), WHITE, opacity=0.08)

    for gain in range(30, -31, -10):
        y = gain_to_y(meter, gain)
        long = gain in (30, 0, -30)
        length = 9 if long else 6
        opacity = 0.8 if long else 0.45
        for x0, x1 in ((x - 6 - length, x - 6), (x + w + 6, x + w + 6 + length)):
            c.fill(r.capsule(x0, y, x1, y, 0.5), CREAM, opacity=opacity, bbox=(x0 - 2, y - 2, x1 + 2, y + 2))
        text = "0" if gain == 0 else f"{gain:+d}"
        if labels_left:
            c.text(text, MONT_MEDIUM, 7.5, x - 18, y, colour("8C8A84"), align="right", tracking=0.3)
        else:
            c.text(text, MONT_MEDIUM, 7.5, x + w + 18, y, colour("8C8A84"), align="left", tracking=0.3)


def enclosure(c):
    x0, y0, x1, y1 = 124, 72, 388, 508
    body = r.rounded_rect(x0, y0, x1, y1, 20)
    c.shadow(body, sigma=9.0, dy=7.0, opacity=0.75)
    c.shadow(body, sigma=2.0, dy=1.5, opacity=0.6)

    def paint(X, Y):
        base = mix(colour("2c2b2e"), colour("1c1b1e"), smoothstep(y0, y1, Y))
        speck = 0.014 * r.grain(X, Y, 0.35, seed=2) + 0.008 * r.grain(X, Y, 2.5, seed=3)
        return np.clip(base + speck[..., None], 0, 1)
    c.fill(body, paint)
    # Soft sheen across the top of the lid.
    c.fill(body, WHITE, opacity=lambda X, Y: 0.05 * np.exp(-((Y - y0) / 70.0) ** 2))
    c.inner_shadow(body, sigma=1.5, dx=0, dy=1.6, opacity=0.22, rgb=WHITE)
    c.inner_shadow(body, sigma=2.5, dx=0, dy=-2.5, opacity=0.6)
    c.fill(r.subtract(r.rounded_rect(x0 - 0.6, y0 - 0.6, x1 + 0.6, y1 + 0.6, 20.6), body), BLACK, opacity=0.8)

    for sx, sy in ((x0 + 14, y0 + 14), (x1 - 14, y0 + 14), (x0 + 14, y1 - 14), (x1 - 14, y1 - 14)):
        screw(c, sx, sy, 5.0)


def main_knob_beds(c):
    body = KNOB_BODY * KNOB_AREA / KNOB_SIZE
    for label, (cx, cy) in MAIN_KNOBS.items():
        c.shadow(r.circle(cx, cy, body), sigma=3.0, dy=3.5, opacity=0.8,
                 bbox=(cx - 60, cy - 60, cx + 60, cy + 60))
        c.shadow(r.circle(cx, cy, body + 1), sigma=8.0, dy=6.0, opacity=0.35,
                 bbox=(cx - 70, cy - 70, cx + 70, cy + 80))
        knob_scale(c, cx, cy)
        label_y = cy + 47 if label == "FREQ" else cy - 53
        c.text(label, MONT_BOLD, 10.0, cx, label_y, CREAM, tracking=1.6)


def led_bed(c):
    cx, cy = LED_CENTRE
    lens = LED_LENS * LED_AREA / LED_SIZE
    c.shadow(r.circle(cx, cy, lens + 3.8), sigma=1.2, dy=1.0, opacity=0.8, bbox=(cx - 24, cy - 24, cx + 24, cy + 24))

    def bezel(X, Y):
        return mix(colour("d6d6d8"), colour("4c4c4e"), smoothstep(cy - lens - 4, cy + lens + 4, Y))
    c.fill(r.circle(cx, cy, lens + 3.5), bezel, bbox=(cx - 20, cy - 20, cx + 20, cy + 20))
    c.fill(r.circle(cx, cy, lens + 1.0), colour("0a0a0a"), bbox=(cx - 20, cy - 20, cx + 20, cy + 20))
    led_lens(c, cx, cy, lens, lit=False)


def footswitch_bed(c):
    x, y, size = FOOTSWITCH_BOX
    cx, cy = x + size / 2, y + size / 2
    nut = r.polygon(cx, cy, 19.0, 6, rotation=math.pi / 6)
    box = (cx - 40, cy - 40, cx + 40, cy + 44)
    c.shadow(nut, sigma=4.0, dy=4.0, opacity=0.75, bbox=box)
    c.shadow(nut, sigma=1.0, dy=1.0, opacity=0.7, bbox=box)


def top_bar(c):
    def bar(X, Y):
        base = mix(colour("0c0c0d"), colour("141415"), Y / 64.0)
        return np.clip(base + 0.006 * r.grain(X, Y, 0.5, seed=9)[..., None], 0, 1)
    c.fill_all(bar, bbox=(0, 0, 512, 64))
    c.fill_all(BLACK, bbox=(0, 63, 512, 64))
    c.fill_all(colour("2a2a2c"), bbox=(0, 64, 512, 64.5))
    _, right = c.text("KOL", JOST_BLACK, 31.0, 30, 26, CREAM, align="left", tracking=1.0)
    c.text("orlenk", MONT_MEDIUM, 9.0, 31, 50, colour("9a978f"), align="left", tracking=2.2)
    c.fill(r.circle(right + 4.0, 34.0, 2.6), ACCENT)


def pedal_branding(c):
    c.text("KOL", JOST_BLACK, 40.0, 256, 441, CREAM, tracking=3.0)
    c.text("PARALLEL DRIVE", MONT_BOLD, 7.0, 256, 471, ACCENT, tracking=2.6)


def background():
    c = Canvas(512, 528, px_per_unit=2, ss=2)

    def backdrop(X, Y):
        base = mix(colour("19191a"), colour("101011"), smoothstep(64, 528, Y))
        vignette = smoothstep(150, 420, np.hypot(X - 256, (Y - 290) * 1.1))
        base = mix(base, colour("0b0b0c"), vignette * 0.6)
        return np.clip(base + 0.008 * r.grain(X, Y, 0.5, seed=1)[..., None], 0, 1)
    c.fill_all(backdrop)
    top_bar(c)
    fader_well(c, METERS["in"], labels_left=True)
    fader_well(c, METERS["out"], labels_left=False)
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
