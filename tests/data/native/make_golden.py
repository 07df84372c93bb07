#!/usr/bin/env python3
"""Writes the golden native list files of the io tests, from Python's struct and zlib alone.

Every file holds a list of three images of one pixel type: a 3x2x1x1 image, an empty image
and a 1x1x2x1 image, with the values of VALUES below. Run from this folder:
    python3 make_golden.py
"""
import struct
import zlib

# header name, struct code, the eight values (six for image 0, two for image 2)
TYPES = [
    ("char", "b", [-128, -1, 0, 1, 127, 5, 3, -3]),
    ("unsigned_char", "B", [0, 1, 127, 128, 255, 9, 4, 200]),
    ("short", "h", [-32768, -1, 0, 1, 32767, 258, 7, -7]),
    ("unsigned_short", "H", [0, 1, 258, 32768, 65535, 7, 513, 9]),
    ("int", "i", [-2**31, -1, 0, 1, 2**31 - 1, 16777217, 65536, -65536]),
    ("unsigned_int", "I", [0, 1, 2**31, 2**32 - 1, 16777217, 5, 65536, 3]),
    ("int64", "q", [-2**63, -1, 0, 1, 2**63 - 1, 2**53 + 1, 2**40, -2**40]),
    ("unsigned_int64", "Q", [0, 1, 2**63, 2**64 - 1, 2**53 + 1, 5, 2**40, 3]),
    ("float", "f", [0.0, -0.0, 1.5, -2.25, 3.4028234663852886e38, 1e-45, float("inf"), -300.7]),
    ("double", "d", [0.0, -0.0, 1.5, -2.25, 1.7976931348623157e308, 5e-324, float("-inf"), 300.7]),
]
SIZES = [(3, 2, 1, 1), None, (1, 1, 2, 1)]


def native_list(name, code, values, compressed, order="<", word="little"):
    out = bytearray(b"%d %s %s_endian\n" % (len(SIZES), name.encode(), word.encode()))
    pos = 0
    for size in SIZES:
        if size is None:
            out += b"0 0 0 0\n"
            continue
        n = size[0] * size[1] * size[2] * size[3]
        raw = struct.pack(order + code * n, *values[pos:pos + n])
        pos += n
        out += b"%d %d %d %d" % size
        if compressed:
            block = zlib.compress(raw)  # the default level, as the writers use
            out += b" #%d\n" % len(block) + block
        else:
            out += b"\n" + raw
    return bytes(out)


for name, code, values in TYPES:
    for compressed, ext in ((False, "lumo"), (True, "lumoz")):
        with open("%s.%s" % (name, ext), "wb") as f:
            f.write(native_list(name, code, values, compressed))
        if struct.calcsize(code) > 1:
            with open("big_%s.%s" % (name, ext), "wb") as f:
                f.write(native_list(name, code, values, compressed, ">", "big"))

# An archive of two float images named "a" and "bc": the names image is a compressed column.
images = [(2, 1, 1, 1, [1.0, 2.0]), (1, 1, 1, 1, [3.5])]
names_codes = [ord(c) for c in "FVZ"] + [0, ord("a"), 0, ord("b"), ord("c"), 0]
out = bytearray(b"3 float little_endian\n")
for w, h, d, s, vals in images + [(1, len(names_codes), 1, 1, [float(c) for c in names_codes])]:
    block = zlib.compress(struct.pack("<%df" % len(vals), *vals))
    out += b"%d %d %d %d #%d\n" % (w, h, d, s, len(block)) + block
with open("names.fvz", "wb") as f:
    f.write(bytes(out))
