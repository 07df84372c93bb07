#!/usr/bin/env python3
"""Writes the sample image that scripts/run opens by default (frov_qt/resources/sample.png).

A hue sweep darkening downwards, three soft discs, a fine checker patch and a grey wedge of
16 steps: colours, edges, fine detail and levels, for trying filters. Standard library only.
"""
import colorsys
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 768, 512


def pixel(x, y):
    if y >= HEIGHT - 48:
        # Grey wedge: 16 equal steps from black to white.
        v = round((x * 16 // WIDTH) * 255 / 15)
        return v, v, v
    r, g, b = colorsys.hsv_to_rgb(x / WIDTH, 0.75, 1.0 - 0.6 * y / (HEIGHT - 48))
    for cx, cy, radius, colour in ((190, 170, 90, (250, 240, 220)), (420, 260, 120, (30, 40, 90)),
                                   (620, 140, 60, (200, 30, 40))):
        d = math.hypot(x - cx, y - cy)
        a = min(1.0, max(0.0, (radius - d) / 6.0))
        r, g, b = (c * (1 - a) + k / 255 * a for c, k in zip((r, g, b), colour))
    if 560 <= x < 720 and 300 <= y < 420 and (x // 2 + y // 2) % 2:
        r, g, b = 1 - r, 1 - g, 1 - b
    return tuple(round(c * 255) for c in (r, g, b))


def png(path):
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    png(sys.argv[1] if len(sys.argv) > 1 else "frov_qt/resources/sample.png")
