#!/usr/bin/env python3
"""Draws the plug-in's own icons as PNG files (a magnifier and a clear mark, light and dark twins)."""
import math
import os
import struct
import sys
import zlib

SIZE = 22
SAMPLES = 4  # per side, for anti-aliased edges


def coverage(inside, x, y):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def find_shape(x, y):
    ring = abs(math.hypot(x - 9, y - 9) - 5.5) <= 1.3
    handle = segment_distance(x, y, 13.2, 13.2, 19, 19) <= 1.8
    return ring or handle


def clear_shape(x, y):
    # A tag pointing left with a cross cut out of it.
    body = 7 <= x <= 19.5 and 5 <= y <= 17
    point = 2 <= x < 7 and abs(y - 11) <= (x - 2) * 6 / 5
    cross = (segment_distance(x, y, 10, 8, 16, 14) <= 1.1 or segment_distance(x, y, 10, 14, 16, 8) <= 1.1)
    return (body or point) and not cross


def png(rgb, shape):
    rows = b""
    for y in range(SIZE):
        rows += b"\0"
        for x in range(SIZE):
            alpha = round(255 * coverage(shape, x, y))
            rows += bytes(rgb) + bytes([alpha])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main(folder):
    themes = {"": (60, 60, 60), "dark": (220, 220, 220)}
    for theme, rgb in themes.items():
        os.makedirs(os.path.join(folder, theme), exist_ok=True)
        for name, shape in (("edit-find", find_shape), ("edit-clear", clear_shape)):
            with open(os.path.join(folder, theme, name + ".png"), "wb") as out:
                out.write(png(rgb, shape))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons"))
