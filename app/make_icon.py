#!/usr/bin/env python3
"""Draws the application icon: a 32x32, 16-colour (4 bits per pixel) .ico.

A loudspeaker sending out sound waves, on a round teal badge with a navy rim;
outside the badge the icon is transparent.
Usage: make_icon.py OUTPUT.ico
"""
import math
import struct
import sys

SIZE = 32

# The classic 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, TEAL, GREY, YELLOW, WHITE, NAVY = 0, 6, 8, 11, 15, 4


def inside_badge(x, y):
    return math.hypot(x - 15.5, y - 15.5) <= 15.2


def badge_rim(x, y):
    return 14.0 <= math.hypot(x - 15.5, y - 15.5) <= 15.2


def speaker(x, y):
    body = 7 <= x <= 10 and 12 <= y <= 19
    cone = 10 < x <= 15 and abs(y - 15.5) <= 3.5 + (x - 10) * 1.1
    return body or cone


def sound_wave(x, y):
    d = math.hypot(x - 14.0, y - 15.5)
    in_front = x > 16 and abs(y - 15.5) < (x - 14.0) * 1.2
    return in_front and any(abs(d - r) <= 0.6 for r in (5.0, 8.5, 12.0))


def pixel(x, y):
    if not inside_badge(x, y):
        return None
    if badge_rim(x, y):
        return NAVY
    if speaker(x, y):
        return WHITE if not (x in (7, 15) or y in (12, 19)) else GREY
    if sound_wave(x, y):
        return YELLOW
    return TEAL


def image_rows():
    return [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]


def xor_bitmap(rows):
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        for x in range(0, SIZE, 2):
            hi = rows_value(row[x])
            lo = rows_value(row[x + 1])
            data.append((hi << 4) | lo)
    return bytes(data)


def rows_value(colour):
    return BLACK if colour is None else colour


def and_mask(rows):
    data = bytearray()
    for row in reversed(rows):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        data += struct.pack(">I", bits)  # 32 pixels: already a multiple of 4 bytes
    return bytes(data)


def icon_bytes():
    rows = image_rows()
    xor = xor_bitmap(rows)
    mask = and_mask(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as out:
        out.write(icon_bytes())


if __name__ == "__main__":
    main()
