"""Small supersampled painter for the plug-in's bitmap art.

A Canvas holds premultiplied float RGBA at `ss` samples per output pixel in each direction.
Shapes are signed-distance functions of (X, Y) in canvas units (negative inside); colours and
opacities may be constants or functions of (X, Y). `Canvas.pixels` box-filters the samples down
to 8-bit straight RGBA.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont


def colour(hex_rgb, scale=1.0):
    """'RRGGBB' -> float RGB triple, optionally scaled (for quick shading)."""
    v = int(hex_rgb, 16)
    rgb = np.array([(v >> 16) & 255, (v >> 8) & 255, v & 255], np.float32) / 255.0
    return np.clip(rgb * scale, 0.0, 1.0)


def mix(a, b, t):
    """Linear blend of two colours; t may be an array (the result then gets a colour axis)."""
    t = np.asarray(t, np.float32)
    if t.ndim:
        t = t[..., None]
    return np.asarray(a, np.float32) * (1.0 - t) + np.asarray(b, np.float32) * t


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# ---------------------------------------------------------------- distance functions

def circle(cx, cy, r):
    return lambda X, Y: np.hypot(X - cx, Y - cy) - r


def ring(cx, cy, r_inner, r_outer):
    def sdf(X, Y):
        d = np.hypot(X - cx, Y - cy)
        return np.maximum(r_inner - d, d - r_outer)
    return sdf


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def sdf(X, Y):
        qx = np.abs(X - cx) - (hx - radius)
        qy = np.abs(Y - cy) - (hy - radius)
        outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
        return outside + np.minimum(np.maximum(qx, qy), 0) - radius
    return sdf


def capsule(ax, ay, bx, by, r):
    def sdf(X, Y):
        px, py, vx, vy = X - ax, Y - ay, bx - ax, by - ay
        h = np.clip((px * vx + py * vy) / max(vx * vx + vy * vy, 1e-9), 0.0, 1.0)
        return np.hypot(px - vx * h, py - vy * h) - r
    return sdf


def polygon(cx, cy, circumradius, sides, rotation=0.0):
    """Regular polygon with a vertex at `rotation` (radians, 0 = pointing right)."""
    apothem = circumradius * math.cos(math.pi / sides)
    sector = 2 * math.pi / sides

    def sdf(X, Y):
        a = np.arctan2(Y - cy, X - cx) - rotation
        a = np.mod(a, sector) - sector / 2
        return np.hypot(X - cx, Y - cy) * np.cos(a) - apothem
    return sdf


def intersect(*shapes):
    return lambda X, Y: np.maximum.reduce([s(X, Y) for s in shapes])


def union(*shapes):
    return lambda X, Y: np.minimum.reduce([s(X, Y) for s in shapes])


def subtract(a, b):
    return lambda X, Y: np.maximum(a(X, Y), -b(X, Y))


def offset(shape, dx, dy):
    return lambda X, Y: shape(X - dx, Y - dy)


# ---------------------------------------------------------------- lighting

# One light for all the art: from the upper left, 45 degrees up (x right, y down, z to the viewer).
LIGHT = np.array([-0.5, -0.5, 0.7071], np.float32) / np.float32(np.sqrt(0.25 + 0.25 + 0.5))
HALFWAY = (LIGHT + np.array([0, 0, 1], np.float32)) / np.linalg.norm(LIGHT + np.array([0, 0, 1], np.float32))


def outward(shape, X, Y, h=0.02):
    """Unit vector pointing out of `shape` (its distance gradient)."""
    gx = shape(X + h, Y) - shape(X - h, Y)
    gy = shape(X, Y + h) - shape(X, Y - h)
    n = np.maximum(np.hypot(gx, gy), 1e-9)
    return gx / n, gy / n


def bevel_normal(shape, X, Y, width):
    """Surface normal of a flat top whose edge rounds over within `width` of the outline."""
    gx, gy = outward(shape, X, Y)
    t = np.clip(1.0 + shape(X, Y) / width, 0.0, 0.999)
    slope = t                                   # quarter-round profile: sin of the tilt
    return gx * slope, gy * slope, np.sqrt(1.0 - slope * slope)


def tilted_normal(gx, gy, tilt):
    """Normal leaning by `tilt` radians towards the direction (gx, gy)."""
    return gx * math.sin(tilt), gy * math.sin(tilt), np.full_like(gx, math.cos(tilt))


def diffuse(nx, ny, nz):
    """Lambert term of the light, minus that of a flat face: 0 on a face turned to the viewer."""
    return (nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) - LIGHT[2]


def specular(nx, ny, nz, shininess):
    return np.maximum(nx * HALFWAY[0] + ny * HALFWAY[1] + nz * HALFWAY[2], 0.0) ** shininess


def lit(base, nx, ny, nz, diffuse_gain, spec_gain=0.0, shininess=20.0, spec_rgb=(1.0, 1.0, 1.0)):
    """A colour under the light: base scaled by the diffuse term plus a specular highlight."""
    shade = 1.0 + diffuse_gain * diffuse(nx, ny, nz)
    out = np.asarray(base, np.float32) * np.asarray(shade, np.float32)[..., None]
    gain = np.asarray(spec_gain, np.float32)
    if np.any(gain):
        highlight = gain * specular(nx, ny, nz, shininess)
        out = out + np.asarray(highlight, np.float32)[..., None] * np.asarray(spec_rgb, np.float32)
    return np.clip(out, 0.0, 1.0)


# ---------------------------------------------------------------- noise

def _hash(ix, iy, seed):
    h = (ix.astype(np.int64) * 374761393 + iy.astype(np.int64) * 668265263 + seed * 144665) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h = h ^ (h >> 16)
    return (h & 0xFFFFFF).astype(np.float32) / float(0xFFFFFF) * 2.0 - 1.0


def value_noise(U, V, seed=0):
    """Smooth noise in -1..1 on a unit lattice of (U, V); scale U and V to stretch it."""
    iu, iv = np.floor(U), np.floor(V)
    fu, fv = U - iu, V - iv
    fu, fv = fu * fu * (3 - 2 * fu), fv * fv * (3 - 2 * fv)
    iu, iv = iu.astype(np.int64), iv.astype(np.int64)
    n00, n10 = _hash(iu, iv, seed), _hash(iu + 1, iv, seed)
    n01, n11 = _hash(iu, iv + 1, seed), _hash(iu + 1, iv + 1, seed)
    return (n00 * (1 - fu) + n10 * fu) * (1 - fv) + (n01 * (1 - fu) + n11 * fu) * fv


def grain(X, Y, cell, seed=0):
    """Fine speckle: value noise on a lattice of `cell` canvas units."""
    return value_noise(X / cell, Y / cell, seed)


def concentric(X, Y, cx, cy, fine, seed=0):
    """Spun-metal rings around (cx, cy): noise that varies with the radius only (plus a slow drift)."""
    r = np.hypot(X - cx, Y - cy)
    a = np.arctan2(Y - cy, X - cx)
    return 0.8 * value_noise(r / fine, np.zeros_like(r), seed) + 0.2 * value_noise(r / fine, a * 3.0, seed + 3)


# ---------------------------------------------------------------- blur

def _box(a, r, axis):
    if r <= 0:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad), axis=axis, dtype=np.float64)
    hi = np.take(c, np.arange(2 * r + 1, c.shape[axis]), axis=axis)
    lo = np.take(c, np.arange(0, c.shape[axis] - 2 * r - 1), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma):
    """Approximate Gaussian blur (three box passes per axis); sigma in samples."""
    if sigma < 0.5:
        return a
    r = max(1, int(round((math.sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2)))
    for _ in range(3):
        a = _box(_box(a, r, 0), r, 1)
    return a


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, width, height, px_per_unit=1, ss=4):
        self.width, self.height = width, height
        self.scale = px_per_unit * ss          # samples per canvas unit
        self.ss = ss
        self.data = np.zeros((int(round(height * self.scale)), int(round(width * self.scale)), 4), np.float32)

    def grid(self, bbox=None):
        rows, cols = self.data.shape[:2]
        if bbox is None:
            i0, j0, i1, j1 = 0, 0, cols, rows
        else:
            x0, y0, x1, y1 = bbox
            i0, i1 = max(0, int(math.floor(x0 * self.scale))), min(cols, int(math.ceil(x1 * self.scale)))
            j0, j1 = max(0, int(math.floor(y0 * self.scale))), min(rows, int(math.ceil(y1 * self.scale)))
        xs = (np.arange(i0, max(i0, i1), dtype=np.float32) + 0.5) / self.scale
        ys = (np.arange(j0, max(j0, j1), dtype=np.float32) + 0.5) / self.scale
        X, Y = np.meshgrid(xs, ys)
        return X, Y, (slice(j0, max(j0, j1)), slice(i0, max(i0, i1)))

    def coverage(self, sdf_values):
        return np.clip(0.5 - sdf_values * self.scale, 0.0, 1.0)

    def paint(self, sl, alpha, rgb):
        dst = self.data[sl]
        a = np.clip(alpha, 0.0, 1.0)[..., None]
        rgb = np.broadcast_to(np.asarray(rgb, np.float32), dst[..., :3].shape)
        dst[..., :3] = rgb * a + dst[..., :3] * (1.0 - a)
        dst[..., 3:] = a + dst[..., 3:] * (1.0 - a)

    @staticmethod
    def _eval(value, X, Y):
        return value(X, Y) if callable(value) else value

    def fill(self, shape, rgb, opacity=1.0, bbox=None):
        X, Y, sl = self.grid(bbox)
        if X.size == 0:
            return
        alpha = self.coverage(shape(X, Y)) * self._eval(opacity, X, Y)
        self.paint(sl, alpha, self._eval(rgb, X, Y))

    def fill_all(self, rgb, opacity=1.0, bbox=None):
        X, Y, sl = self.grid(bbox)
        self.paint(sl, np.ones_like(X) * self._eval(opacity, X, Y), self._eval(rgb, X, Y))

    def shadow(self, shape, sigma, dx=0.0, dy=0.0, rgb=(0, 0, 0), opacity=0.5, bbox=None, inner_clip=None):
        """Soft shadow of `shape` moved by (dx, dy); sigma in canvas units.

        With `inner_clip` the shadow is only painted inside that shape (for inset shading)."""
        X, Y, sl = self.grid(bbox)
        mask = blur(self.coverage(shape(X - dx, Y - dy)), sigma * self.scale)
        alpha = mask * opacity
        if inner_clip is not None:
            alpha = alpha * self.coverage(inner_clip(X, Y))
        self.paint(sl, alpha, rgb)

    def inner_shadow(self, shape, sigma, dx, dy, opacity, rgb=(0, 0, 0), bbox=None):
        """Shadow cast inside `shape` by its own rim, as if the shape were recessed."""
        X, Y, sl = self.grid(bbox)
        outside = 1.0 - self.coverage(shape(X - dx, Y - dy))
        alpha = blur(outside, sigma * self.scale) * self.coverage(shape(X, Y)) * opacity
        self.paint(sl, alpha, rgb)

    def text(self, string, font_path, size, x, y, rgb, opacity=1.0, align="center", tracking=0.0):
        """Draws a line of text; (x, y) is the centre of the capital height at the given alignment.

        Returns the left and right end of the line's advance, in canvas units."""
        font = ImageFont.truetype(font_path, max(1, int(round(size * self.scale))))
        mask = Image.new("L", (self.data.shape[1], self.data.shape[0]), 0)
        draw = ImageDraw.Draw(mask)
        cap_top = font.getbbox("H", anchor="ls")[1]
        baseline = y * self.scale - cap_top / 2.0
        track = tracking * self.scale
        if track:
            advances = [font.getlength(ch) for ch in string]
            total = sum(advances) + track * (len(string) - 1)
        else:
            total = font.getlength(string)
        left = {"center": x * self.scale - total / 2.0, "left": x * self.scale, "right": x * self.scale - total}[align]
        if track:
            pen = left
            for ch, adv in zip(string, advances):
                draw.text((pen, baseline), ch, font=font, fill=255, anchor="ls")
                pen += adv + track
        else:
            draw.text((left, baseline), string, font=font, fill=255, anchor="ls")
        alpha = np.asarray(mask, np.float32) / 255.0
        rows = np.nonzero(alpha.max(axis=1))[0]
        cols = np.nonzero(alpha.max(axis=0))[0]
        extent = (left / self.scale, (left + total) / self.scale)
        if rows.size == 0:
            return extent
        sl = (slice(rows[0], rows[-1] + 1), slice(cols[0], cols[-1] + 1))
        X, Y, _ = self.grid((cols[0] / self.scale, rows[0] / self.scale,
                             (cols[-1] + 1) / self.scale, (rows[-1] + 1) / self.scale))
        self.paint(sl, alpha[sl] * self._eval(opacity, X, Y), self._eval(rgb, X, Y))
        return extent

    def pixels(self, dither=True, dither_seed=1):
        """Box-filters to output resolution, un-premultiplies and dithers to 8-bit RGBA."""
        s = self.ss
        h, w = self.data.shape[0] // s, self.data.shape[1] // s
        p = self.data[:h * s, :w * s].reshape(h, s, w, s, 4).mean(axis=(1, 3))
        a = p[..., 3:]
        rgb = np.where(a > 1e-6, p[..., :3] / np.maximum(a, 1e-6), 0.0)
        rng = np.random.default_rng(dither_seed)
        out = np.concatenate([rgb, a], axis=-1) * 255.0
        if dither:
            out[..., :3] += rng.uniform(-0.5, 0.5, size=out[..., :3].shape)
        out = np.clip(np.round(out), 0, 255).astype(np.uint8)
        out[..., :3] = np.where(out[..., 3:] == 0, 0, out[..., :3])
        return out


def save_png(pixels, path):
    Image.fromarray(pixels, "RGBA").save(path, optimize=True)


def composite_pixels(base, sprite, x, y):
    """Straight-alpha 'over' of an 8-bit RGBA sprite onto an 8-bit RGBA image at (x, y) pixels."""
    b = Image.fromarray(base, "RGBA")
    b.alpha_composite(Image.fromarray(sprite, "RGBA"), (x, y))
    return np.asarray(b).copy()
