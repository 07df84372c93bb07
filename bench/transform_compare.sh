#!/usr/bin/env bash
# Rotation by 10 degrees into the grown frame and warping by a smooth field, of a 6000x4000x3
# float image, zero outside, side by side in one run: our benchmark (bench/transform_bench),
# OpenCV (cv2.warpAffine, cv2.remap, in memory), libvips (vips similarity, vips mapim) and
# ImageMagick (+distort SRT, -compose displace), with 1 thread and THREADS threads (default 8).
# Prints the times and the ratios (ours / theirs; below 1 is faster).
#
# On even terms, as bench/resize_compare.sh: warm (both sides reuse their output: OpenCV writes
# into a preallocated dst; best of REPEAT means over >= MIN_TIME s, alternated) and cold (first
# call of a fresh process, median of COLD, alternated) columns; every peer's output checked
# against the ramp at the position it reads (within 0.1, about two source pixels of the ramp,
# where the position lies inside); libvips and ImageMagick as whole commands net of a plain copy
# of the image, medians of REPEAT runs, against our cold column. OpenCV's cubic is the a=-0.75
# kernel, ours Catmull-Rom (the same 4x4 taps). ImageMagick is the Q16 build without HDRI: it gets
# the image divided by 512 (its floats are fractions of its range), works on 16-bit values, and
# its displace reads the field from an image of its own. LUMO_SIMD_LIMIT limits our paths and
# OpenCV's dispatched ones. Run it pinned (taskset -c 0-7) with THREADS the cores given.
#
# Needs: python3-opencv, python3-numpy, libvips-tools, imagemagick (Debian; installed with apt-get
# when missing and run as root), and a build with bench/transform_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/transform_bench}
[ -x "$bench" ] || { echo "transform_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools transform_compare opencv numpy vips imagemagick

exec /usr/bin/python3 - "$root/bench" "$bench" "${THREADS:-8}" "${REPEAT:-3}" "${COLD:-3}" "${MIN_TIME:-1}" <<'EOF'
import os, subprocess, sys, tempfile
sys.path.insert(0, sys.argv[1])
import numpy as np
import side_by_side as sbs

bench, threads, repeat, cold, min_time = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
convert = "/usr/bin/convert-im6.q16"
cases = ["rotate/linear", "rotate/nearest", "rotate/cubic", "warp/linear", "warp/nearest", "warp/cubic"]

# The image v = 200x/6000 + 50y/4000 + 20c and the field dx = 5 sin(2 pi y/300),
# dy = 5 cos(2 pi x/400), read at (x - dx, y - dy); the rotation maps the grown frame's centre to
# the image's centre, turning clockwise as displayed (the sign of our angle).
REFERENCE = r'''
import math, sys, numpy as np
W, H = 6000, 4000
def ramp(x, y, c):
    return 200.0 * x / W + 50.0 * y / H + 20.0 * c
def positions(kind, w, h, x, y):
    if kind == "warp":
        return x - 5 * np.sin(2 * np.pi * y / 300), y - 5 * np.cos(2 * np.pi * x / 400)
    a = math.radians(10)
    xc, yc = x - (w - 1) / 2, y - (h - 1) / 2
    return xc * math.cos(a) + yc * math.sin(a) + (W - 1) / 2, yc * math.cos(a) - xc * math.sin(a) + (H - 1) / 2
def check(name, out, kind):
    h, w = out.shape[:2]
    k = np.arange(4999)
    x = (k * 7919) % w; y = (k * 104729) % h; c = k % 3
    X, Y = positions(kind, w, h, x, y)
    inside = (X > 3) & (Y > 3) & (X < W - 4) & (Y < H - 4)
    err = float(np.max(np.abs(out[y, x, c][inside].astype(np.float64) - ramp(X, Y, c)[inside])))
    if not inside.sum() > 1000 or not err <= 0.1:
        sys.exit("%s: its result is off the ramp by %g (tolerance 0.1)" % (name, err))
'''

WORKER = r'''
import math, os, sys, numpy as np, cv2
import side_by_side as sbs
d, mode, min_time, cases = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
cv2.setNumThreads(int(os.environ["OMP_NUM_THREADS"]))
sys.path.insert(0, d)
from transform_reference import check
img = np.load(d + "/img.npy")
H, W = img.shape[:2]
a = math.radians(10); ca, sa = abs(math.cos(a)), abs(math.sin(a))
RW, RH = int(round(W * ca + H * sa)), int(round(W * sa + H * ca))
M = cv2.getRotationMatrix2D(((W - 1) / 2, (H - 1) / 2), -10, 1)
M[0, 2] += (RW - W) / 2; M[1, 2] += (RH - H) / 2
codes = {"linear": cv2.INTER_LINEAR, "nearest": cv2.INTER_NEAREST, "cubic": cv2.INTER_CUBIC}
mx = my = None
for case in cases:
    kind, m = case.split("/")
    code = codes[m]
    if kind == "warp" and mx is None:
        mx = np.load(d + "/mapx.npy"); my = np.load(d + "/mapy.npy")
    shape = (RH, RW, 3) if kind == "rotate" else (H, W, 3)
    def call(dst):
        if kind == "rotate":
            return cv2.warpAffine(img, M, (RW, RH), dst=dst, flags=code, borderMode=cv2.BORDER_CONSTANT, borderValue=0)
        return cv2.remap(img, mx, my, code, dst=dst, borderMode=cv2.BORDER_CONSTANT, borderValue=0)
    ms, out = sbs.peer_call_ms(call, mode, min_time, np.empty(shape, np.float32) if mode == "warm" else None)
    check("OpenCV " + case, out, kind)
    print("%s %.4f" % (case, ms))
'''

with tempfile.TemporaryDirectory() as d:
    open(d + "/worker.py", "w").write(WORKER)
    open(d + "/transform_reference.py", "w").write(REFERENCE)
    sys.path.insert(0, d)
    from transform_reference import check
    W, H = 6000, 4000
    x = np.arange(W)[None, :]; y = np.arange(H)[:, None]
    img = np.stack([200.0 * x / W + 50.0 * y / H + 20.0 * c for c in range(3)], axis=2).astype(np.float32)
    dx = np.broadcast_to(5 * np.sin(2 * np.pi * y / 300), (H, W)); dy = np.broadcast_to(5 * np.cos(2 * np.pi * x / 400), (H, W))
    np.save(d + "/img.npy", img)
    np.save(d + "/mapx.npy", (x - dx).astype(np.float32)); np.save(d + "/mapy.npy", (y - dy).astype(np.float32))
    np.stack([x - dx, y - dy], axis=2).astype("<f4").tofile(d + "/index.raw")  # libvips: absolute positions
    img.astype("<f4").tofile(d + "/img.raw")
    # ImageMagick's displacement map: 50% grey is no move, the full range is +-scale pixels, and
    # the map gives the offset added to the position read, so it holds -dx and -dy.
    s = 5.0
    m = np.zeros((H, W, 3), np.uint16)
    m[..., 0] = np.round((0.5 - dx / (2 * s)) * 65535); m[..., 1] = np.round((0.5 - dy / (2 * s)) * 65535)
    with open(d + "/map.ppm", "wb") as o:
        o.write(b"P6\n%d %d\n65535\n" % (W, H)); o.write(m.astype(">u2").tobytes())
    with open(d + "/img.pfm", "wb") as o:  # bottom row first, little endian, fractions of the range
        o.write(b"PF\n%d %d\n-1.0\n" % (W, H)); o.write((img / 512).astype("<f4")[::-1].tobytes())
    run = lambda *cmd: subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    run("vips", "rawload", d + "/img.raw", d + "/img.v", "6000", "4000", "3", "--format", "float")
    run("vips", "rawload", d + "/index.raw", d + "/index.v", "6000", "4000", "2", "--format", "float")
    run(convert, d + "/img.pfm", d + "/img.mpc")
    run(convert, d + "/map.ppm", d + "/map.mpc")

    sbs.describe_machine(bench)
    warm = sbs.warm_rounds(bench, "BM_", d + "/worker.py", [d, "warm", min_time] + cases, threads, repeat, min_time)
    cold_times = sbs.cold_rounds(bench, cases, d + "/worker.py", lambda c: ([d, "cold", 0, c], c), threads, cold)

    vips_interp = {"linear": "bilinear", "nearest": "nearest", "cubic": "bicubic"}
    im_interp = {"linear": "Bilinear", "nearest": "Nearest", "cubic": "Catrom"}
    def vips_cmd(case, out):
        kind, m = case.split("/")
        if kind == "rotate":
            return ["vips", "similarity", d + "/img.v", out, "--angle", "10", "--interpolate", vips_interp[m]]
        return ["vips", "mapim", d + "/img.v", out, d + "/index.v", "--interpolate", vips_interp[m]]
    def im_cmd(case, out):
        kind, m = case.split("/")
        if kind == "rotate":
            return [convert, d + "/img.mpc", "-virtual-pixel", "black", "-filter", "point", "-interpolate", im_interp[m],
                    "+distort", "SRT", "10", out]
        return [convert, d + "/img.mpc", d + "/map.mpc", "-virtual-pixel", "black", "-interpolate", im_interp[m],
                "-compose", "displace", "-set", "option:compose:args", "5x5", "-composite", out]
    vips_t, im_t, vb, ib = {}, {}, [], []
    for _ in range(repeat):
        vb.append(sbs.command_ms(["vips", "copy", d + "/img.v", d + "/copy.v"], threads))
        ib.append(sbs.command_ms([convert, d + "/img.mpc", d + "/copy.mpc"], threads))
        for case in cases:
            vips_t.setdefault(case, []).append(sbs.command_ms(vips_cmd(case, d + "/out.v"), threads))
            im_t.setdefault(case, []).append(sbs.command_ms(im_cmd(case, d + "/out.mpc"), threads))
    for case in cases:
        kind = case.split("/")[0]
        subprocess.run(vips_cmd(case, d + "/out.v"), check=True)
        run("vips", "rawsave", d + "/out.v", d + "/out.raw")
        w, h = [int(subprocess.run(["vipsheader", "-f", f, d + "/out.v"], capture_output=True, text=True,
                                   check=True).stdout) for f in ("width", "height")]
        check("libvips " + case, np.fromfile(d + "/out.raw", np.float32).reshape(h, w, 3), kind)
        subprocess.run(im_cmd(case, d + "/out.mpc"), check=True)
        run(convert, d + "/out.mpc", "-endian", "LSB", d + "/out.pfm")
        check("ImageMagick " + case, sbs.read_pfm(d + "/out.pfm") * 512, kind)
    print("load average at the end: %s" % sbs.load())

    print("\nrotate 10 deg. and warp 6000x4000x3 float, times in ms; ratio = ours / theirs (below 1: ours is faster); "
          "N = %d threads" % threads)
    print(sbs.legend(repeat, min_time, cold, "net of a copy"))
    head = "%-15s | %7s %7s %5s %7s %7s %5s | %7s %7s %5s %7s %7s %5s | %7s %5s %7s %5s"
    print(head % (("case",) + sbs.WARM_COLD_HEAD + ("vips-N", "r", "im-N", "r")))
    for case in cases:
        cells, ref = sbs.warm_cold_cells(case, threads, warm, cold_times)
        vn, imn = sbs.median(vips_t[case]) - sbs.median(vb), sbs.median(im_t[case]) - sbs.median(ib)
        print(head % tuple([case] + cells + [sbs.fmt(vn), sbs.ratio(ref, vn), sbs.fmt(imn), sbs.ratio(ref, imn)]))
EOF
