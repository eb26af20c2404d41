#!/usr/bin/env python3
"""Writes res/Tessmoor.ico: the program's icon at 16, 32 and 48 pixels.

A light-blue rounded square with a white cross, the mark of a repair tool.
Each image is a 32-bit DIB with an alpha channel and its AND mask.
Run: python3 tools/make_icon.py [output path]
"""
import os
import struct
import sys

SIZES = (16, 32, 48)
BLUE = (0x96, 0xB8, 0xDB)   # the program's light blue
DARK = (0x3A, 0x6E, 0xA5)   # its border
WHITE = (0xFF, 0xFF, 0xFF)


def pixel(x, y, n):
    """Colour and alpha of pixel (x, y) of an n x n image, top row y = 0."""
    radius = max(2, n // 5)
    # Outside the rounded corners: transparent.
    cx = min(max(x, radius), n - 1 - radius)
    cy = min(max(y, radius), n - 1 - radius)
    if (x - cx) ** 2 + (y - cy) ** 2 > radius ** 2:
        return (0, 0, 0), 0
    border = max(1, n // 16)
    inner = (border <= x < n - border and border <= y < n - border
             and (x - cx) ** 2 + (y - cy) ** 2 <= (radius - border) ** 2)
    if not inner:
        return DARK, 255
    arm = max(2, n // 6)
    low, high = (n - arm) // 2, (n - arm) // 2 + arm
    margin = n // 4
    in_cross = ((low <= x < high and margin <= y < n - margin)
                or (low <= y < high and margin <= x < n - margin))
    return (WHITE if in_cross else BLUE), 255


def image(n):
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask_row_bytes = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(n)):   # DIB rows run bottom-up
        row = bytearray(mask_row_bytes)
        for x in range(n):
            (r, g, b), a = pixel(x, y, n)
            colour += bytes((b, g, r, a))
            if a == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(colour) + bytes(mask)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'res', 'Tessmoor.ico')
    images = [image(n) for n in SIZES]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, img in zip(SIZES, images):
        data += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        data += img
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
