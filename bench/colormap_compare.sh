#!/usr/bin/env bash
# Palette indexing and colour mapping side by side with ImageMagick, on the same image, with 1
# thread and with THREADS threads (default 8), in one run:
#   index, plain     ours: get_index(default map, 0)        IM: convert image -remap palette +dither
#   index, dithered  ours: get_index(default map, 1, true)  IM: convert image -dither FloydSteinberg -remap palette
#   map              ours: get_map(default map)             IM: convert indices palette -clut
# The image (2000x2000 RGB), the palette (the 256 colours of the default map) and the index image
# come from lists_bench itself (--dump-inputs).
#
# On even terms: every figure the median of REPEAT rounds (default 3) that alternate the sides;
# ours warm (a mean over a loop of at least MIN_TIME s, default 0.5, reusing its result buffer) and
# cold (the first call of a fresh process, which ImageMagick's whole commands always are); the
# commands load and save their files, so their figures are also given net of a plain copy (convert
# in out) of the same files, measured in the same rounds, and face our cold column. ImageMagick's
# results are checked: a plain remap gives a nearest colour of the palette at every pixel (within
# 1e-3 of the nearest squared distance), a dithered one only palette colours and a mean colour
# within 1 of the image's, the map palette[index] at every pixel. Ours check their own results.
# Prints milliseconds and the ratios ours / theirs (below 1: ours is faster).
#
# Needs: imagemagick, python3-numpy (Debian), and a build with bench/lists_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/lists_bench}
[ -x "$bench" ] || { echo "colormap_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools colormap_compare imagemagick numpy

exec /usr/bin/python3 - "$root/bench" "$bench" "${THREADS:-8}" "${REPEAT:-3}" "${MIN_TIME:-0.5}" <<'EOF'
import subprocess, sys, tempfile
sys.path.insert(0, sys.argv[1])
import numpy as np
import side_by_side as sbs

bench, threads, repeat, min_time = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
convert = "/usr/bin/convert-im6.q16"
# Our case -> (its benchmark at n threads, our --cold name, the ImageMagick arguments, its input).
def cases(d, n):
    return {
        "index, plain": ("index/%d" % n, "index", ["+dither", "-remap", d + "/palette.ppm"], "image.ppm"),
        "index, dithered": ("index_dithered", "index_dithered", ["-dither", "FloydSteinberg", "-remap", d + "/palette.ppm"],
                            "image.ppm"),
        "map": ("map", "map", ["-interpolate", "integer", d + "/clut.ppm", "-clut"], "indices.pgm"),
    }

def read_pnm(path):
    with open(path, "rb") as f:
        kind = f.readline().strip()
        w, h = map(int, f.readline().split())
        f.readline()
        data = np.frombuffer(f.read(), np.uint8)
    return data.reshape((h, w, 3) if kind == b"P6" else (h, w))

def check(case, d, out):
    img, pal, idx = read_pnm(d + "/image.ppm"), read_pnm(d + "/palette.ppm")[0].astype(np.float64), read_pnm(d + "/indices.pgm")
    res = read_pnm(out)
    if case == "map":
        if not np.array_equal(res, pal[idx].astype(np.uint8)):
            sys.exit("ImageMagick map: not palette[index] everywhere")
        return
    px, got = img.reshape(-1, 3).astype(np.float64), res.reshape(-1, 3).astype(np.float64)
    for b in range(0, len(px), 250000):
        p, g = px[b:b + 250000], got[b:b + 250000]
        dist = ((p[:, None, :] - pal[None, :, :]) ** 2).sum(axis=2)
        match = (np.abs(g[:, None, :] - pal[None, :, :]).sum(axis=2) == 0)
        if not match.any(axis=1).all():
            sys.exit("ImageMagick %s: colours outside the palette" % case)
        if case == "index, plain" and not (((p - g) ** 2).sum(axis=1) <= dist.min(axis=1) + 1e-3).all():
            sys.exit("ImageMagick index, plain: a colour that is not the nearest")
    if case == "index, dithered" and not np.abs(px.mean(axis=0) - got.mean(axis=0)).max() <= 1:
        sys.exit("ImageMagick index, dithered: the mean colour drifted")

with tempfile.TemporaryDirectory() as d:
    subprocess.run([bench, "--dump-inputs", d], check=True)
    # The colour table of -clut: the 256 colours as one row, read at whole positions.
    subprocess.run(["cp", d + "/palette.ppm", d + "/clut.ppm"], check=True)
    sbs.describe_machine(bench, peer="ImageMagick: its own build")
    warm, cold, im, base = {}, {}, {}, {}
    for _ in range(repeat):
        for n in (1, threads):
            ours = sbs.ours_round(bench, n, "BM_", min_time, ["--benchmark_filter=^BM_(index/%d/|index_dithered|map)" % n])
            lim = ["-limit", "thread", str(n)]
            for case, (name, cold_name, args, src) in cases(d, n).items():
                warm.setdefault((case, n), []).append(ours[name])
                cold.setdefault((case, n), []).append(sbs.ours_cold(bench, n, cold_name))
                im.setdefault((case, n), []).append(sbs.command_ms([convert] + lim + [d + "/" + src] + args + [d + "/out.ppm"], n))
                copy = d + "/copy." + src.split(".")[1]
                base.setdefault((case, n), []).append(sbs.command_ms([convert] + lim + [d + "/" + src, copy], n))
    for case, (_, _, args, src) in cases(d, 1).items():
        subprocess.run([convert, d + "/" + src] + args + [d + "/out.ppm"], check=True)
        check(case, d, d + "/out.ppm")
    print("load average at the end: %s" % sbs.load())
    print("\npalette indexing and mapping, 2000x2000, times in ms, medians of %d alternated rounds; ratio = ours / "
          "theirs (below 1: ours is faster); im-net: net of a plain copy, against our cold" % repeat)
    head = "%-16s %7s | %8s %8s | %8s %8s %8s | %6s %6s"
    print(head % ("case", "threads", "ours", "cold", "im", "copy", "im-net", "r", "r-net"))
    for n in (1, threads):
        for case in cases(d, n):
            o, c = sbs.median(warm[(case, n)]), sbs.median(cold[(case, n)])
            t, b = sbs.median(im[(case, n)]), sbs.median(base[(case, n)])
            print(head % (case, n, sbs.fmt(o), sbs.fmt(c), sbs.fmt(t), sbs.fmt(b), sbs.fmt(t - b), sbs.ratio(c, t),
                          sbs.ratio(c, t - b)))
EOF
