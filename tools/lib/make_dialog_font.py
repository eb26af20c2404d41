#!/usr/bin/python3
"""Writes the Wine prefix's stand-in for Windows' dialog font: GNU FreeSans,
whose Latin, Cyrillic and Greek keep every glyph, advance and metric, with
the Arabic of Noto Sans Arabic UI added, as Windows' dialog fonts (Microsoft
Sans Serif, Tahoma) have Arabic of their own. Wine shapes and orders Arabic
text with the font selected into the device context only, never with a linked
font, so without Arabic glyphs in the dialog font itself every Arabic
dialog text would show unjoined letters in the wrong order.

Run: make_dialog_font.py <output folder> <family name>
Writes <output folder>/dialog-regular.ttf and dialog-bold.ttf, both of the
family given.
"""
import logging
import os
import sys

from fontTools import merge
from fontTools.ttLib import TTFont

LATIN = '/usr/share/fonts/truetype/freefont/FreeSans{}.ttf'
ARABIC = '/usr/share/fonts/truetype/noto/NotoSansArabicUI-{}.ttf'
STYLES = (('regular', '', 'Regular', 'Regular'), ('bold', 'Bold', 'Bold', 'Bold'))


def arabic_only(path, folder):
    """The Arabic font without its hinting: the merged font keeps FreeSans's
    hinting programs, which the Arabic glyphs' instructions do not fit."""
    font = TTFont(path)
    for tag in ('fpgm', 'prep', 'cvt ', 'gasp', 'DSIG'):
        if tag in font:
            del font[tag]
    glyphs = font['glyf']
    for name in font.getGlyphOrder():
        glyph = glyphs[name]
        if hasattr(glyph, 'program'):
            glyph.program.fromBytecode(b'')
    out = os.path.join(folder, os.path.basename(path) + '.unhinted.ttf')
    font.save(out)
    return out


def merged(latin_path, arabic_path, family, style):
    latin = TTFont(latin_path)
    font = merge.Merger().merge([latin_path, arabic_path])
    # FreeSans's vertical metrics, average width and names: the dialog base
    # units stay those of FreeSans; the Arabic only adds its ranges.
    arabic = TTFont(arabic_path)
    for tag in ('hhea', 'head'):
        font[tag] = latin[tag]
    os2 = latin['OS/2']
    for field in ('ulUnicodeRange1', 'ulUnicodeRange2', 'ulUnicodeRange3', 'ulUnicodeRange4',
                  'ulCodePageRange1', 'ulCodePageRange2'):
        setattr(os2, field, getattr(os2, field) | getattr(arabic['OS/2'], field))
    font['OS/2'] = os2
    names = font['name']
    names.names = [n for n in latin['name'].names if n.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        names.setName(family, 1, platform, encoding, language)
        names.setName(style, 2, platform, encoding, language)
        names.setName(family + ' ' + style, 3, platform, encoding, language)
        names.setName(family + ('' if style == 'Regular' else ' ' + style), 4, platform, encoding, language)
        names.setName(family.replace(' ', '') + '-' + style, 6, platform, encoding, language)
    return font


def main():
    # The merger notes each table it leaves out (the old Macintosh character
    # maps); Windows reads none of them.
    logging.getLogger('fontTools.merge').setLevel(logging.ERROR)
    folder, family = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for name, latin_style, arabic_style, style in STYLES:
        arabic = arabic_only(ARABIC.format(arabic_style), folder)
        font = merged(LATIN.format(latin_style), arabic, family, style)
        os.remove(arabic)
        font.save(os.path.join(folder, 'dialog-{}.ttf'.format(name)))


if __name__ == '__main__':
    main()
