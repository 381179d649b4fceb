#!/usr/bin/python3
"""Composites the bitmaps at the editor's layout to judge them before a real editor screenshot.

    /usr/bin/python3 tools/images/preview_editor.py [--images DIR] [--out DIR]

Writes editor-75.png, editor-100.png, editor-150.png and editor-200.png: the background, the three
pedal knobs (drive and amount at their middle, frequency at 1 kHz), the lit LED, the two meters
(input at -6 dBFS, output at -18 dBFS) and the fader thumbs at 0 dB. Images are resampled as
JUCE's software renderer does (bilinear, no pre-filtering), so thin lines and small text look as
they will in the plug-in.
"""

import argparse
import math
import pathlib

import numpy as np
from PIL import Image

import raster as r
from make_images import meter_position
from raster import Canvas, colour

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCALES = (0.75, 1.0, 1.5, 2.0)
WINDOW = (512, 528)
KNOBS = {(152, 104): 0.5, (280, 104): 0.5, (216, 184): 0.69}
LED = (216, 280, 80, 80)
METERS = {(64, 176, 8, 176): -6.0, (440, 176, 8, 176): -18.0}
SLIDERS = ((28, 146, 80, 298, "IN"), (404, 146, 80, 298, "OUT"))
ROTARY = (math.pi * 1.2, math.pi * 2.8)       # JUCE's default rotary start and end angles


def premultiplied(image):
    a = np.asarray(image.convert("RGBA"), np.float32) / 255.0
    a[..., :3] *= a[..., 3:]
    return a


def draw_image(dest, src, transform):
    """JUCE's transformed image fill: each destination pixel samples the source bilinearly."""
    a, b, c, d, e, f = transform                    # x' = a x + b y + c, y' = d x + e y + f
    det = a * e - b * d
    inv = (e / det, -b / det, (b * f - c * e) / det, -d / det, a / det, (c * d - a * f) / det)
    h, w = src.shape[:2]
    corners = [(0, 0), (w, 0), (0, h), (w, h)]
    xs = [a * x + b * y + c for x, y in corners]
    ys = [d * x + e * y + f for x, y in corners]
    x0, x1 = max(0, int(math.floor(min(xs)))), min(dest.shape[1], int(math.ceil(max(xs))))
    y0, y1 = max(0, int(math.floor(min(ys)))), min(dest.shape[0], int(math.ceil(max(ys))))
    X, Y = np.meshgrid(np.arange(x0, x1) + 0.5, np.arange(y0, y1) + 0.5)
    sx = inv[0] * X + inv[1] * Y + inv[2] - 0.5
    sy = inv[3] * X + inv[4] * Y + inv[5] - 0.5
    ix, iy = np.floor(sx).astype(int), np.floor(sy).astype(int)
    fx, fy = (sx - ix)[..., None], (sy - iy)[..., None]
    padded = np.pad(src, ((1, 1), (1, 1), (0, 0)))

    def at(jx, jy):
        return padded[np.clip(jy + 1, 0, h + 1), np.clip(jx + 1, 0, w + 1)]
    sample = (at(ix, iy) * (1 - fx) * (1 - fy) + at(ix + 1, iy) * fx * (1 - fy)
              + at(ix, iy + 1) * (1 - fx) * fy + at(ix + 1, iy + 1) * fx * fy)
    inside = ((sx > -1) & (sx < w) & (sy > -1) & (sy < h))[..., None]
    sample = sample * inside
    region = dest[y0:y1, x0:x1]
    region[...] = sample + region * (1 - sample[..., 3:])


def overlays(scale):
    """Meters and fader thumbs as the toolkit paints them."""
    c = Canvas(*WINDOW, px_per_unit=scale, ss=4)
    for (x, y, w, h), db in METERS.items():
        c.fill(r.rounded_rect(x, y, x + w, y + h, 3), colour("2D2D2D"), bbox=(x - 1, y - 1, x + w + 1, y + h + 1))
        level = meter_position(db)
        m = h * level
        s = level * level * (3 - 2 * level)
        alpha = 0.18 + 0.82 * s

        def bar_colour(X, Y, y=y, h=h):
            t = (Y - y) / h
            return r.mix(colour("C01C2C"), colour("FFFFFF"), r.smoothstep(8 / h, 24 / h, t))
        c.fill(r.rounded_rect(x, y + h - m, x + w, y + h, 3), bar_colour, opacity=alpha,
               bbox=(x - 1, y - 1, x + w + 1, y + h + 1))
    for x, y, w, h, _ in SLIDERS:
        cx, cy, d = x + w / 2, y + 30 + 88, 24
        c.shadow(r.circle(cx, cy + 3, d / 2), sigma=3, opacity=0.4, bbox=(cx - 30, cy - 30, cx + 30, cy + 30))
        c.fill(r.circle(cx, cy, d / 2), colour("FFFFFF"), bbox=(cx - 14, cy - 14, cx + 14, cy + 14))
    return c


def compose(images, scale):
    size = (int(round(WINDOW[1] * scale)), int(round(WINDOW[0] * scale)))
    dest = np.zeros(size + (4,), np.float32)
    background = premultiplied(Image.open(images / "PEDALS_BG.png"))
    draw_image(dest, background, (scale / 2, 0, 0, 0, scale / 2, 0))

    knob = premultiplied(Image.open(images / "QEV_PEDALS_OD_KNOB.png"))
    for (x, y), position in KNOBS.items():
        angle = ROTARY[0] + position * (ROTARY[1] - ROTARY[0])
        k = 80 / knob.shape[1] * scale
        ca, sa = math.cos(angle) * k, math.sin(angle) * k
        half = knob.shape[1] / 2
        # Rotate about the bitmap centre, fit into the 80 px knob area, place at (x, y).
        tx = (x + 40) * scale - (ca * half - sa * half)
        ty = (y + 40) * scale - (sa * half + ca * half)
        draw_image(dest, knob, (ca, -sa, tx, sa, ca, ty))

    led = premultiplied(Image.open(images / "YIT_PEDALS_OD_LED.png"))
    k = LED[2] / led.shape[1] * scale
    draw_image(dest, led, (k, 0, LED[0] * scale, 0, k, LED[1] * scale))

    top = overlays(scale).pixels(dither=False).astype(np.float32) / 255.0
    top[..., :3] *= top[..., 3:]
    dest[...] = top + dest * (1 - top[..., 3:])

    out = np.clip(dest[..., :3] / np.maximum(dest[..., 3:], 1e-6), 0, 1)
    return Image.fromarray(np.round(out * 255).astype(np.uint8), "RGB")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--images", type=pathlib.Path, default=ROOT / "resources" / "images")
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "build" / "preview")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    for scale in SCALES:
        path = args.out / f"editor-{int(scale * 100)}.png"
        compose(args.images, scale).save(path)
        print(path)


if __name__ == "__main__":
    main()
