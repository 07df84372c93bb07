#!/usr/bin/env python3
"""Draws the plug-in's own pictures as PNG files: the icons (light and dark twins), the images of the
zoom warning and the settings dialog, the window icon, the transparency pattern and the logos."""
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


def near_path(x, y, points, width):
    return any(segment_distance(x, y, *points[i], *points[i + 1]) <= width for i in range(len(points) - 1))


def in_polygon(x, y, points):
    inside = False
    for i in range(len(points)):
        (ax, ay), (bx, by) = points[i], points[i - 1]
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return inside


def in_box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def ring(x, y, cx, cy, radius, width):
    return abs(math.hypot(x - cx, y - cy) - radius) <= width


# Icon shapes on a 22 x 22 grid.

def find_shape(x, y):
    return ring(x, y, 9, 9, 5.5, 1.3) or segment_distance(x, y, 13.2, 13.2, 19, 19) <= 1.8


def clear_shape(x, y):
    # A tag pointing left with a cross cut out of it.
    body = 7 <= x <= 19.5 and 5 <= y <= 17
    point = 2 <= x < 7 and abs(y - 11) <= (x - 2) * 6 / 5
    cross = (segment_distance(x, y, 10, 8, 16, 14) <= 1.1 or segment_distance(x, y, 10, 14, 16, 8) <= 1.1)
    return (body or point) and not cross


def plus(x, y, cx, cy, half, width):
    return (abs(x - cx) <= half and abs(y - cy) <= width) or (abs(y - cy) <= half and abs(x - cx) <= width)


def minus(x, y, cx, cy, half, width):
    return abs(x - cx) <= half and abs(y - cy) <= width


def ribbon(x, y):
    return in_polygon(x, y, [(4, 2), (14, 2), (14, 19), (9, 14.5), (4, 19)])


def bookmark_add_shape(x, y):
    return (ribbon(x, y) and not plus(x, y, 9, 8, 3.5, 0.9)) or plus(x, y, 17, 15, 4, 1.1)


def bookmark_remove_shape(x, y):
    return (ribbon(x, y) and not minus(x, y, 9, 8, 3.5, 0.9)) or minus(x, y, 17, 15, 4, 1.1)


def folder_outline(x, y):
    tab = in_polygon(x, y, [(2, 5), (8, 5), (10, 7), (10, 8), (2, 8)])
    return tab or in_box(x, y, 2, 7, 20, 18)


def folder_shape(x, y):
    return folder_outline(x, y) and not in_box(x, y, 3.5, 9.5, 18.5, 16.5) or in_box(x, y, 3.5, 11, 18.5, 16.5)


def document_open_shape(x, y):
    lid = in_polygon(x, y, [(5, 11), (21, 11), (18, 18), (2, 18)])
    back = in_polygon(x, y, [(2, 5), (8, 5), (10, 7), (17, 7), (17, 10), (4, 10), (2, 16)])
    return lid or back


def arrow_down_shape(x, y):
    return in_box(x, y, 9, 3, 13, 11) or in_polygon(x, y, [(4, 10), (18, 10), (11, 19)])


def arrow_up_shape(x, y):
    return arrow_down_shape(x, 22 - y)


def insert_image_shape(x, y):
    frame = in_box(x, y, 2, 4, 20, 18) and not in_box(x, y, 3.8, 5.8, 18.2, 16.2)
    mountains = in_polygon(x, y, [(4, 16), (9, 9), (12, 13), (14, 11), (18, 16)])
    sun = math.hypot(x - 15, y - 8.5) <= 1.8
    return frame or mountains or sun


def list_add_shape(x, y):
    return plus(x, y, 11, 11, 7.5, 1.6)


def list_remove_shape(x, y):
    return minus(x, y, 11, 11, 7.5, 1.6)


def gear(x, y, cx, cy, outer, inner, hole, teeth):
    r = math.hypot(x - cx, y - cy)
    angle = math.atan2(y - cy, x - cx)
    tooth = (math.cos(angle * teeth) > 0.2 and r <= outer) or r <= inner
    return tooth and r >= hole


def package_settings_shape(x, y):
    box = in_box(x, y, 2, 9, 13, 20) and not in_box(x, y, 3.6, 10.6, 11.4, 18.4) or in_box(x, y, 2, 13.5, 13, 15)
    return box or gear(x, y, 15.5, 7, 6, 4.4, 1.8, 8)


def octagon(x, y, cx, cy, radius):
    points = [(cx + radius * math.cos(math.pi / 8 + i * math.pi / 4), cy + radius * math.sin(math.pi / 8 + i * math.pi / 4))
              for i in range(8)]
    return in_polygon(x, y, points)


def process_stop_shape(x, y):
    cross = segment_distance(x, y, 7.5, 7.5, 14.5, 14.5) <= 1.2 or segment_distance(x, y, 7.5, 14.5, 14.5, 7.5) <= 1.2
    return octagon(x, y, 11, 11, 9.5) and not cross


def rename_shape(x, y):
    pencil = in_polygon(x, y, [(15, 3), (19, 7), (8, 18), (4, 18), (4, 14)])
    line = in_box(x, y, 10, 18.5, 20, 20)
    return pencil or line


def selection_mode_shape(x, y):
    box = in_box(x, y, 3, 5, 17, 19) and not in_box(x, y, 4.6, 6.6, 15.4, 17.4)
    check = near_path(x, y, [(6.5, 11.5), (10, 15), (19.5, 3.5)], 1.3)
    return box or check


def system_run_shape(x, y):
    return gear(x, y, 9, 9, 7, 5.2, 2.2, 8) or in_polygon(x, y, [(13, 12), (21, 16.5), (13, 21)])


def arc(x, y, cx, cy, radius, width, start, end):
    angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
    inside = start <= angle <= end if start <= end else angle >= start or angle <= end
    return inside and ring(x, y, cx, cy, radius, width)


def undo_shape(x, y):
    bow = arc(x, y, 12, 13, 6, 1.3, 200, 90)
    head = in_polygon(x, y, [(1.5, 10.5), (9, 6), (9, 15)])
    return bow or head


def view_fullscreen_shape(x, y):
    corners = [[(3, 8), (3, 3), (8, 3)], [(14, 3), (19, 3), (19, 8)], [(19, 14), (19, 19), (14, 19)],
               [(8, 19), (3, 19), (3, 14)]]
    return any(near_path(x, y, corner, 1.2) for corner in corners) or in_box(x, y, 8, 8, 14, 14)


def view_refresh_shape(x, y):
    bow = arc(x, y, 11, 11, 7, 1.4, 330, 270)
    head = in_polygon(x, y, [(11, 0.5), (17, 4.5), (11, 8.5)])
    return bow or head


def zoom_in_shape(x, y):
    return find_shape(x, y) or plus(x, y, 9, 9, 3, 0.9)


def zoom_out_shape(x, y):
    return find_shape(x, y) or minus(x, y, 9, 9, 3, 0.9)


ICONS = {
    "bookmark-add": bookmark_add_shape,
    "bookmark-remove": bookmark_remove_shape,
    "document-open": document_open_shape,
    "draw-arrow-down": arrow_down_shape,
    "draw-arrow-up": arrow_up_shape,
    "edit-clear": clear_shape,
    "edit-find": find_shape,
    "folder": folder_shape,
    "insert-image": insert_image_shape,
    "list-add": list_add_shape,
    "list-remove": list_remove_shape,
    "package_settings": package_settings_shape,
    "process-stop": process_stop_shape,
    "rename": rename_shape,
    "selection_mode": selection_mode_shape,
    "system-run": system_run_shape,
    "undo": undo_shape,
    "view-fullscreen": view_fullscreen_shape,
    "view-refresh": view_refresh_shape,
    "zoom-in": zoom_in_shape,
    "zoom-out": zoom_out_shape,
}


def encode_png(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    rows = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def render(width, height, layers, background=(0, 0, 0, 0)):
    """Layers of (shape, (r, g, b, a)) composed in order over the background."""
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            r, g, b, a = (c / 255 for c in background)
            for shape, rgba in layers:
                cover = coverage(shape, x, y) * rgba[3] / 255
                if cover <= 0:
                    continue
                out = cover + a * (1 - cover)
                r = (rgba[0] / 255 * cover + r * a * (1 - cover)) / out
                g = (rgba[1] / 255 * cover + g * a * (1 - cover)) / out
                b = (rgba[2] / 255 * cover + b * a * (1 - cover)) / out
                a = out
            if a == 0:
                r = g = b = 0
            row.append(tuple(round(255 * c) for c in (r, g, b, a)))
        pixels.append(row)
    return encode_png(width, height, pixels)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


# Pictures in colour.

def warning_picture():
    triangle = lambda x, y: in_polygon(x, y, [(8, 1), (15.5, 15), (0.5, 15)])
    mark = lambda x, y: in_box(x, y, 7.1, 5, 8.9, 10.5) or in_box(x, y, 7.1, 11.8, 8.9, 13.4)
    return render(16, 16, [(triangle, (230, 170, 20, 255)), (mark, (40, 30, 10, 255))])


def preview_layout_picture(preview_on_left):
    def window(x, y):
        return in_box(x, y, 1, 1, 63, 47) and not in_box(x, y, 2.5, 2.5, 61.5, 45.5)

    def preview(x, y):
        return in_box(x, y, 4, 4, 36, 44) if preview_on_left else in_box(x, y, 28, 4, 60, 44)

    def lines(x, y):
        x0 = 40 if preview_on_left else 5
        return any(in_box(x, y, x0, 8 + 7 * i, x0 + 19, 10 + 7 * i) for i in range(5))

    mountains = lambda x, y: preview(x, y) and in_polygon(x, y, [(x0 + 2, 42), (x0 + 12, 24), (x0 + 19, 33),
                                                                 (x0 + 24, 28), (x0 + 31, 42)])
    x0 = 4 if preview_on_left else 28
    return render(64, 48, [(lambda x, y: in_box(x, y, 1, 1, 63, 47), (235, 235, 235, 255)),
                           (window, (90, 90, 90, 255)), (preview, (120, 170, 220, 255)),
                           (mountains, (60, 120, 70, 255)), (lines, (130, 130, 130, 255))])


def hat_picture():
    brim = lambda x, y: ((x - 32) / 28) ** 2 + ((y - 46) / 8) ** 2 <= 1
    crown = lambda x, y: in_polygon(x, y, [(18, 46), (22, 14), (32, 10), (42, 14), (46, 46)])
    band = lambda x, y: crown(x, y) and 36 <= y <= 41
    return render(64, 64, [(brim, (70, 50, 120, 255)), (crown, (100, 70, 170, 255)), (band, (240, 190, 60, 255))])


def transparency_picture():
    # Two 8-pixel squares of each grey: tiles seamlessly.
    pixels = [[(153, 153, 153, 255) if (x // 8 + y // 8) % 2 else (102, 102, 102, 255) for x in range(16)]
              for y in range(16)]
    return encode_png(16, 16, pixels)


def logos_picture(second_mark):
    lens = lambda x, y: ring(x, y, 20, 20, 13, 3.2)
    spark = lambda x, y: in_polygon(x, y, [(20, 9), (23, 17), (31, 20), (23, 23), (20, 31), (17, 23), (9, 20),
                                           (17, 17)])
    wave = lambda x, y: abs(y - (20 + 7 * math.sin((x - 40) / 9))) <= 2.2 and 40 <= x <= 112
    layers = [(lens, (100, 70, 170, 255)), (spark, (240, 190, 60, 255)), (wave, (60, 140, 200, 255))]
    if second_mark:
        paw = lambda x, y: (math.hypot(x - 132, y - 24) <= 6 or
                            any(math.hypot(x - cx, y - cy) <= 2.6 for cx, cy in ((124, 14), (130, 11), (136, 11), (141, 15))))
        layers.append((paw, (90, 80, 60, 255)))
        return render(150, 40, layers)
    return render(120, 40, layers)


def main(folder):
    icons = os.path.join(folder, "icons")
    themes = {"": (60, 60, 60, 255), "dark": (220, 220, 220, 255)}
    for theme, rgba in themes.items():
        for name, shape in ICONS.items():
            write(os.path.join(icons, theme, name + ".png"), render(SIZE, SIZE, [(shape, rgba)]))
    images = os.path.join(folder, "images")
    write(os.path.join(images, "warning.png"), warning_picture())
    write(os.path.join(images, "no_warning.png"), render(16, 16, []))
    write(os.path.join(images, "preview_left.png"), preview_layout_picture(True))
    write(os.path.join(images, "preview_right.png"), preview_layout_picture(False))
    resources = os.path.join(folder, "resources")
    write(os.path.join(resources, "frov_hat.png"), hat_picture())
    write(os.path.join(resources, "transparency.png"), transparency_picture())
    write(os.path.join(resources, "logos.png"), logos_picture(False))
    write(os.path.join(resources, "gimp_logos.png"), logos_picture(True))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
