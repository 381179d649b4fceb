#!/usr/bin/python3
"""Regenerates the images and the prepared fonts and compares them with the committed files.

    /usr/bin/python3 tests/generated_resources.py WORK_DIR

Images are compared pixel for pixel (PNG compression may differ between zlib builds), fonts byte
for byte. Needs Debian's python3-pil, python3-numpy and python3-fonttools.
"""

import pathlib
import shutil
import subprocess
import sys

import numpy as np
from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parents[1]


def differing_pixels(made, committed):
    a = np.asarray(Image.open(made).convert("RGBA"))
    b = np.asarray(Image.open(committed).convert("RGBA"))
    if a.shape != b.shape:
        return f"size {a.shape[1]} x {a.shape[0]} instead of {b.shape[1]} x {b.shape[0]}"
    count = int(np.count_nonzero(np.any(a != b, axis=-1)))
    return f"{count} pixels differ" if count else None


def differing_bytes(made, committed):
    return None if made.read_bytes() == committed.read_bytes() else "bytes differ"


def main():
    work = pathlib.Path(sys.argv[1])
    shutil.rmtree(work, ignore_errors=True)
    images, fonts = work / "images", work / "fonts"
    subprocess.run([sys.executable, str(ROOT / "tools/images/make_images.py"), "--out", str(images)], check=True)
    subprocess.run([sys.executable, str(ROOT / "tools/fonts/prepare_fonts.py"), "--out", str(fonts)], check=True)

    checks = [(p, ROOT / "resources/images" / p.name, differing_pixels) for p in sorted(images.glob("*.png"))]
    checks += [(p, ROOT / "resources/fonts" / p.name, differing_bytes) for p in sorted(fonts.glob("*.ttf"))]
    failures = 0
    for made, committed, compare in checks:
        problem = compare(made, committed) if committed.exists() else "not committed"
        print(f"{committed.relative_to(ROOT)}: {problem or 'same'}")
        failures += problem is not None
    if len(checks) != 9:
        print(f"expected five images and four fonts, made {len(checks)} files")
        failures += 1
    if failures:
        print("Regenerate with tools/images/make_images.py and tools/fonts/prepare_fonts.py and commit the results.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
