#!/usr/bin/python3
"""Prepares the embedded fonts for JUCE 7's text code on Linux and Windows.

    /usr/bin/python3 tools/fonts/prepare_fonts.py [--source DIR] [--out DIR]

Kerning: JUCE 7 kerns text through FreeType (Linux) and GDI (Windows), which read only the old
`kern` table, while these fonts carry their kerning in GPOS. For every pair of the characters below
this script resolves the GPOS `kern` feature of the Latin script (lookups in list order, their values
added; within a lookup the first subtable that covers the pair decides) and writes the non-zero
results as one format 0 subtable.

Height: JUCE scales a font's outlines by the font's ascent plus descent, which FreeType reads from
`hhea` and GDI from the OS/2 usWinAscent and usWinDescent. Montserrat's Windows pair is larger
(1109 + 453 against 968 + 251 units), so its text came out at 0.78 of its Linux size on Windows. The
script sets usWinAscent and usWinDescent to the `hhea` ascender and descender.

Every other byte is copied unchanged, so running the script again on its own output gives the same
files. Needs Debian's python3-fonttools.
"""

import argparse
import io
import pathlib
import struct
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0, table__k_e_r_n

ROOT = pathlib.Path(__file__).resolve().parents[2]
FONT_DIR = ROOT / "resources" / "fonts"
FONTS = ("JostBlack.ttf", "MontserratBold.ttf", "MontserratLight.ttf", "MontserratMedium.ttf")

# Printable ASCII (every interface text, the factory presets) and the Latin-1 letters and signs
# that user preset names may hold.
CHARACTERS = [chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0xA1, 0x100) if c != 0xAD]

# A format 0 subtable's length is a 16-bit number: 14 header bytes and 6 bytes per pair.
MAX_PAIRS = (0xFFFF - 14) // 6


def kern_lookups(gpos):
    """Indices of the lookups of the `kern` feature for Latin text (else the default script)."""
    scripts = {record.ScriptTag: record.Script for record in gpos.ScriptList.ScriptRecord}
    script = scripts.get("latn") or scripts.get("DFLT")
    if script is None or script.DefaultLangSys is None:
        return []
    features = gpos.FeatureList.FeatureRecord
    lookups = set()
    for index in script.DefaultLangSys.FeatureIndex:
        if features[index].FeatureTag == "kern":
            lookups.update(features[index].Feature.LookupListIndex)
    return sorted(lookups)


def pair_subtables(lookup):
    for subtable in lookup.SubTable:
        if lookup.LookupType == 9:
            subtable = subtable.ExtSubTable
        if subtable.LookupType == 2:
            yield subtable


def x_advance(value_record):
    return getattr(value_record, "XAdvance", 0) or 0 if value_record is not None else 0


def subtable_resolver(subtable):
    """A function (left, right) -> kerning, or None when the subtable does not cover the pair."""
    coverage = {glyph: i for i, glyph in enumerate(subtable.Coverage.glyphs)}
    if subtable.Format == 1:
        pair_sets = [{record.SecondGlyph: x_advance(record.Value1) for record in pair_set.PairValueRecord}
                     for pair_set in subtable.PairSet]

        def resolve(left, right):
            index = coverage.get(left)
            return None if index is None else pair_sets[index].get(right)
        return resolve

    classes1 = subtable.ClassDef1.classDefs
    classes2 = subtable.ClassDef2.classDefs
    rows = [[x_advance(record.Value1) for record in row.Class2Record] for row in subtable.Class1Record]

    def resolve(left, right):
        if left not in coverage:
            return None
        class1, class2 = classes1.get(left, 0), classes2.get(right, 0)
        if class1 >= len(rows) or class2 >= len(rows[class1]):
            return None
        return rows[class1][class2]
    return resolve


def gpos_pair_kerning(font, glyphs):
    """{(left, right): kerning} over the given glyph names, in font units, zero pairs left out."""
    gpos = font["GPOS"].table
    lookups = [[subtable_resolver(s) for s in pair_subtables(gpos.LookupList.Lookup[i])]
               for i in kern_lookups(gpos)]
    pairs = {}
    for left in glyphs:
        for right in glyphs:
            total = 0
            for resolvers in lookups:
                for resolve in resolvers:
                    value = resolve(left, right)
                    if value is not None:
                        total += value
                        break
            if total:
                pairs[(left, right)] = total
    return pairs


def build_kern_table(font_bytes):
    """The compiled `kern` table for one font file's bytes."""
    font = TTFont(io.BytesIO(font_bytes), lazy=True)
    cmap = font.getBestCmap()
    glyphs = sorted({cmap[ord(c)] for c in CHARACTERS if ord(c) in cmap}, key=font.getGlyphID)
    pairs = gpos_pair_kerning(font, glyphs)
    if len(pairs) > MAX_PAIRS:
        sys.exit(f"{font['name'].getDebugName(4)}: {len(pairs)} pairs do not fit one format 0 subtable ({MAX_PAIRS})")

    subtable = KernTable_format_0()
    subtable.coverage = 1             # horizontal kerning values
    subtable.kernTable = pairs
    kern = table__k_e_r_n()
    kern.version = 0
    kern.kernTables = [subtable]
    return kern.compile(font), len(pairs)


# Offset of usWinAscent, followed by usWinDescent, in every version of the OS/2 table.
WIN_ASCENT_OFFSET = 74


def os2_with_hhea_height(font):
    """The raw OS/2 table with usWinAscent and usWinDescent set to the `hhea` ascender and descender."""
    hhea = font["hhea"]
    data = bytearray(font.reader["OS/2"])
    struct.pack_into(">HH", data, WIN_ASCENT_OFFSET, hhea.ascent, -hhea.descent)
    return bytes(data)


def raw_table(tag, data):
    table = DefaultTable(tag)
    table.data = data
    return table


def prepare_font(font_bytes):
    """The font with its `kern` table (re)built and its Windows height made the `hhea` one; every
    other table keeps its bytes."""
    data, count = build_kern_table(font_bytes)
    font = TTFont(io.BytesIO(font_bytes), lazy=True, recalcBBoxes=False, recalcTimestamp=False)
    os2 = os2_with_hhea_height(font)
    font["kern"] = raw_table("kern", data)
    font["OS/2"] = raw_table("OS/2", os2)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue(), count


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", type=pathlib.Path, default=FONT_DIR, help="folder of the fonts to read")
    parser.add_argument("--out", type=pathlib.Path, default=FONT_DIR, help="folder to write the fonts to")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    for name in FONTS:
        prepared, count = prepare_font((args.source / name).read_bytes())
        (args.out / name).write_bytes(prepared)
        print(name, count, "kerning pairs", len(prepared), "bytes")


if __name__ == "__main__":
    main()
