#!/usr/bin/env bash
# Resizing 4000x3000x3 (float and unsigned char) by x0.5 and x2, side by side in one run: our
# benchmark (bench/resize_bench), OpenCV (cv2.resize, in memory), libvips (vips resize / shrink)
# and ImageMagick (-sample, -scale, -filter ... -resize), on the same image, with 1 thread and
# THREADS threads (default 8). Prints the times and the ratios (ours / theirs; below 1 is faster).
#
# On even terms:
# - warm: both sides reuse their output (ours frees each result, whose buffer the library keeps
#   for the next call; OpenCV writes into a preallocated dst), each figure the mean of a call over
#   a loop of at least MIN_TIME seconds (default 1), the best of REPEAT rounds that alternate the
#   two sides;
# - cold: the first call in a fresh process on both sides, the median of COLD processes (default
#   3), the sides alternated;
# - the same work: where ours runs another algorithm than the peer's nearest counterpart the case
#   says what differs and is kept out of the goal (ours averages when shrinking, so every x0.5
#   kernel case faces OpenCV's INTER_AREA; our box growth replicates, as INTER_NEAREST does; our
#   Lanczos has window 2, 4x4 taps, against Lanczos4's 8x8);
# - every peer's output is checked against the ramp at its own sample positions: within 0.1
#   (about one source pixel of the ramp) for floats, 3.01 for unsigned chars (the source is the
#   truncated ramp);
# - libvips and ImageMagick run whole commands, which load and save their files: their figures are
#   net of plain copies of files of the input and the output size, and face our cold column, the
#   medians of REPEAT runs of each, alternated. ImageMagick is the Q16 build without HDRI: it gets
#   the float image divided by 256 (its floats are fractions of its range) and works on 16 bits.
# - LUMO_SIMD_LIMIT limits both our paths and OpenCV's dispatched ones (OPENCV_CPU_DISABLE).
# Run it pinned (taskset -c 0-7) with THREADS the cores given: every side then uses them.
#
# Needs: python3-opencv, python3-numpy, libvips-tools, imagemagick (Debian; installed with apt-get
# when missing and run as root), and a build with bench/resize_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/resize_bench}
[ -x "$bench" ] || { echo "resize_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools resize_compare opencv numpy vips imagemagick

exec /usr/bin/python3 - "$root/bench" "$bench" "${THREADS:-8}" "${REPEAT:-3}" "${COLD:-3}" "${MIN_TIME:-1}" <<'EOF'
import os, subprocess, sys, tempfile
sys.path.insert(0, sys.argv[1])
import numpy as np
import side_by_side as sbs

bench, threads, repeat, cold, min_time = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
W, H = 4000, 3000
convert = "/usr/bin/convert-im6.q16"

# Our case -> (OpenCV's method, what differs, whether the case counts for the goal).
def peer(case):
    t, m, s = case.split("/")
    if s == "x0.5" and m in ("linear", "cubic", "lanczos"):
        return "area", "ours averages when shrinking", False
    return {
        "nearest": ("nearest", "", True),
        "average": ("area", "", True) if s == "x0.5" else ("nearest", "box growth replicates", True),
        "linear": ("linear", "", True),
        "cubic": ("cubic", "cv a=-0.75", True),
        "lanczos": ("lanczos4", "taps 4x4 ours, 8x8 cv", False),
    }[m]

cases = ["%s/%s/%s" % (t, m, s) for t in ("float", "uchar") for m in ("nearest", "average", "linear", "cubic", "lanczos")
         for s in ("x0.5", "x2")]

# The OpenCV side: warm (all cases, preallocated outputs) or cold (one case, a first call).
WORKER = r'''
import os, sys, numpy as np, cv2
import side_by_side as sbs
d, mode, min_time, cases = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
cv2.setNumThreads(int(os.environ["OMP_NUM_THREADS"]))
codes = {"nearest": cv2.INTER_NEAREST, "area": cv2.INTER_AREA, "linear": cv2.INTER_LINEAR,
         "cubic": cv2.INTER_CUBIC, "lanczos4": cv2.INTER_LANCZOS4}
sys.path.insert(0, d)
from resize_reference import check
for case in cases:
    t, m, s, method = case.split("/")
    img = np.load(d + "/" + t + ".npy")
    f = 0.5 if s == "x0.5" else 2.0
    size = (int(4000 * f), int(3000 * f))
    out = np.empty((size[1], size[0], 3), img.dtype) if mode == "warm" else None
    ms, out = sbs.peer_call_ms(lambda dst: cv2.resize(img, size, dst=dst, interpolation=codes[method]), mode, min_time, out)
    check("OpenCV " + case, out, t)
    print("%s/%s/%s %.4f" % (t, m, s, ms))
'''

# The ramp, and the check of a result of any peer at its own sample positions (pixel centres
# mapped to pixel centres; a peer that aligns otherwise stays within the stated tolerance).
REFERENCE = r'''
import sys, numpy as np
W, H = 4000, 3000
def ramp(x, y, c):
    return 200.0 * x / W + 50.0 * y / H + c
def check(name, out, t):
    h, w = out.shape[:2]
    k = np.arange(997)
    x = 4 + (k * 7919) % (w - 8); y = 4 + (k * 104729) % (h - 8); c = k % 3
    X = (x + 0.5) * W / w - 0.5; Y = (y + 0.5) * H / h - 0.5
    expected = ramp(X, Y, c)
    tolerance = 0.1 if t == "float" else 3.01
    err = float(np.max(np.abs(out[y, x, c].astype(np.float64) - expected)))
    if not err <= tolerance:
        sys.exit("%s: its result is off the ramp by %g (tolerance %g)" % (name, err, tolerance))
'''

with tempfile.TemporaryDirectory() as d:
    open(d + "/worker.py", "w").write(WORKER)
    open(d + "/resize_reference.py", "w").write(REFERENCE)
    sys.path.insert(0, d)
    from resize_reference import check
    x = np.arange(W)[None, :, None]; y = np.arange(H)[:, None, None]; c = np.arange(3)[None, None, :]
    f = 200.0 * x / W + 50.0 * y / H + c
    np.save(d + "/float.npy", f.astype(np.float32))
    np.save(d + "/uchar.npy", np.floor(f).astype(np.uint8))
    with open(d + "/uchar.ppm", "wb") as o:
        o.write(b"P6\n%d %d\n255\n" % (W, H)); o.write(np.floor(f).astype(np.uint8).tobytes())
    with open(d + "/float_im.pfm", "wb") as o:  # bottom row first; fractions of ImageMagick's range
        o.write(b"PF\n%d %d\n-1.0\n" % (W, H)); o.write((f / 256).astype("<f4")[::-1].tobytes())
    run = lambda *cmd: subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    f.astype("<f4").tofile(d + "/float.raw")
    run("vips", "rawload", d + "/float.raw", d + "/float.v", str(W), str(H), "3", "--format", "float")
    for t in ("uchar", "float"):
        if t == "uchar":
            run("vips", "copy", d + "/uchar.ppm", d + "/uchar.v")
        run(convert, d + ("/uchar.ppm" if t == "uchar" else "/float_im.pfm"), "%s/%s.mpc" % (d, t))
        for s, fac in (("x0.5", 0.5), ("x2", 2)):  # files of the output sizes, for the baselines
            run("vips", "resize", "%s/%s.v" % (d, t), "%s/%s.%s.v" % (d, t, s), str(fac), "--kernel", "nearest")
            run(convert, "%s/%s.mpc" % (d, t), "-sample", "%d%%" % (fac * 100), "%s/%s.%s.mpc" % (d, t, s))

    sbs.describe_machine(bench)

    # Warm rounds, then fresh processes, the two sides alternated.
    warm = sbs.warm_rounds(bench, "resize/", d + "/worker.py", [d, "warm", min_time] + [c + "/" + peer(c)[0] for c in cases],
                           threads, repeat, min_time)
    cold_times = sbs.cold_rounds(bench, cases, d + "/worker.py", lambda c: ([d, "cold", 0, c + "/" + peer(c)[0]], c),
                                 threads, cold)

    # libvips and ImageMagick at N threads: whole commands net of the copies, medians, alternated.
    def vips_cmd(case, out):
        t, m, s = case.split("/")
        src = "%s/%s.v" % (d, t)
        fac = "0.5" if s == "x0.5" else "2"
        if s == "x0.5" and m != "nearest":
            return ["vips", "shrink", src, out, "2", "2"]
        kernel = {"nearest": "nearest", "average": "nearest", "linear": "linear", "cubic": "cubic",
                  "lanczos": "lanczos2"}[m]
        return ["vips", "resize", src, out, fac, "--kernel", kernel]
    def im_cmd(case, out):
        t, m, s = case.split("/")
        p = "50%" if s == "x0.5" else "200%"
        if m == "nearest" or (m == "average" and s == "x2"):
            op = ["-sample", p]
        elif s == "x0.5":
            op = ["-scale", p]
        else:
            op = ["-filter", {"linear": "Triangle", "cubic": "Catrom", "lanczos": "Lanczos2"}[m], "-resize", p]
        return [convert, "%s/%s.mpc" % (d, t)] + op + [out]
    vips_t, im_t, vips_base, im_base = {}, {}, {}, {}
    for _ in range(repeat):
        for t in ("float", "uchar"):
            for s in ("x0.5", "x2"):
                vb = (sbs.command_ms(["vips", "copy", "%s/%s.v" % (d, t), d + "/copy.v"], threads) +
                      sbs.command_ms(["vips", "copy", "%s/%s.%s.v" % (d, t, s), d + "/copy.v"], threads)) / 2
                ib = (sbs.command_ms([convert, "%s/%s.mpc" % (d, t), d + "/copy.mpc"], threads) +
                      sbs.command_ms([convert, "%s/%s.%s.mpc" % (d, t, s), d + "/copy.mpc"], threads)) / 2
                vips_base.setdefault((t, s), []).append(vb)
                im_base.setdefault((t, s), []).append(ib)
        for case in cases:
            vips_t.setdefault(case, []).append(sbs.command_ms(vips_cmd(case, d + "/out.v"), threads))
            im_t.setdefault(case, []).append(sbs.command_ms(im_cmd(case, d + "/out.mpc"), threads))
    # Their outputs, checked once each.
    for case in cases:
        t, m, s = case.split("/")
        h, w = (1500, 2000) if s == "x0.5" else (6000, 8000)
        subprocess.run(vips_cmd(case, d + "/out.v"), check=True)
        run("vips", "rawsave", d + "/out.v", d + "/out.raw")
        check("libvips " + case, np.fromfile(d + "/out.raw", np.float32 if t == "float" else np.uint8).reshape(h, w, 3), t)
        subprocess.run(im_cmd(case, d + "/out.mpc"), check=True)
        if t == "float":
            run(convert, d + "/out.mpc", "-endian", "LSB", d + "/out.pfm")
            img = sbs.read_pfm(d + "/out.pfm") * 256
        else:
            run(convert, d + "/out.mpc", "-depth", "8", "rgb:" + d + "/out.rgb")
            img = np.fromfile(d + "/out.rgb", np.uint8).reshape(h, w, 3)
        check("ImageMagick " + case, img, t)
    print("load average at the end: %s" % sbs.load())

    net = lambda case, times, base: sbs.median(times[case]) - sbs.median(base[tuple(case.split("/")[0::2])])
    print("\nresize 4000x3000x3, times in ms; ratio = ours / theirs (below 1: ours is faster); N = %d threads" % threads)
    print(sbs.legend(repeat, min_time, cold, "net of copies"))
    head = "%-20s %4s %-26s | %7s %7s %5s %7s %7s %5s | %7s %7s %5s %7s %7s %5s | %7s %5s %7s %5s"
    print(head % (("case", "goal", "differs") + sbs.WARM_COLD_HEAD + ("vips-N", "r", "im-N", "r")))
    for case in cases:
        p = peer(case)
        cells, ref = sbs.warm_cold_cells(case, threads, warm, cold_times)
        vn, imn = net(case, vips_t, vips_base), net(case, im_t, im_base)
        print(head % tuple([case, "yes" if p[2] else "no", ("cv " + p[0] + (", " + p[1] if p[1] else ""))[:26]] + cells +
                           [sbs.fmt(vn), sbs.ratio(ref, vn), sbs.fmt(imn), sbs.ratio(ref, imn)]))
EOF
