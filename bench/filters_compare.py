#!/usr/bin/python3
# The helper of bench/filters_compare.sh: the picture of bench/filters_bench, the same cases with
# OpenCV, scipy and numpy in memory, the checks of every tool's results against the references the
# benchmark program uses, and the tables of figures.
#
#   filters_compare.py make DIR                pictures, kernels and libvips inputs into DIR
#   filters_compare.py sums DIR                the sums of filters_bench --picture-sums, from DIR's pictures
#   filters_compare.py run DIR N CASES NDIMAGE OpenCV, numpy and scipy at N threads (scipy.ndimage only
#                                              when NDIMAGE is 1); a line per figure: "tool case ms
#                                              cold_ms error load", or "tool case - - why load"
#   filters_compare.py ours                    the same lines from filters_bench's CSV on stdin
#   filters_compare.py check DIR CASE FILE     checks a libvips result saved raw; prints its error
#   filters_compare.py table FILE N            the tables, from lines "n round " + a figure line
import os, re, sys, time
import numpy as np

W, H, S = 6000, 4000, 3
FFT_SIZES = ((6000, 4000), (6007, 4001))


def picture(w, h, s):
    """The picture of bench/filters_bench (whole values 0..255), as an h x w x s float32 array."""
    x = np.arange(w, dtype=np.uint64)[None, :, None]
    y = np.arange(h, dtype=np.uint64)[:, None, None]
    c = np.arange(s, dtype=np.uint64)[None, None, :]
    m = np.uint64(0xFFFFFFFF)
    hsh = (x * np.uint64(0x9E3779B1) + y * np.uint64(0x85EBCA77) + c * np.uint64(0xC2B2AE3D)) & m
    hsh ^= hsh >> np.uint64(15)
    hsh = (hsh * np.uint64(0x2C1B3C6D)) & m
    hsh ^= hsh >> np.uint64(12)
    hsh = (hsh * np.uint64(0x297A2D39)) & m
    hsh ^= hsh >> np.uint64(15)
    noise = (hsh % np.uint64(61)).astype(np.int64) - 30
    tile = ((x // np.uint64(250) + y // np.uint64(250) + c) % np.uint64(2)).astype(np.int64)
    t = ((x + np.uint64(2) * y + np.uint64(97) * c) % np.uint64(512)).astype(np.int64)
    ramp = np.where(t < 256, t, 511 - t)
    return np.clip(40 + 100 * tile + ramp * 100 // 255 + noise, 0, 255).astype(np.float32)


def kernel(n):
    """The convolution kernel of bench/filters_bench: integers K[q, p] (row q, column p) and their sum."""
    p = np.arange(n)[None, :]; q = np.arange(n)[:, None]
    k = 1 + (3 * p + 5 * q + p * q) % 7
    return k, int(k.sum())


def make(d):
    img = picture(W, H, S)
    np.save(d + "/float.npy", img)
    np.save(d + "/uchar.npy", img.astype(np.uint8))
    img.astype("<f4").tofile(d + "/float.raw")
    img.astype(np.uint8).tofile(d + "/uchar.raw")
    for w, h in FFT_SIZES:
        np.save(d + "/fft%dx%d.npy" % (w, h), picture(w, h, 1)[:, :, 0])
    # libvips matrices: "width height scale offset", then the rows. libvips correlates (it does not
    # flip the mask), so it gets the flipped kernel, as OpenCV and scipy do.
    for n in (5, 15):
        k, total = kernel(n)
        with open(d + "/conv%d.mat" % n, "w") as o:
            o.write("%d %d %d 0\n" % (n, n, total))
            for row in k[::-1, ::-1]:
                o.write(" ".join(str(v) for v in row) + "\n")


# ---------------------------------------------------------------------------------------------
# References at the samples of bench/filters_bench, in double, from the float picture.
# ---------------------------------------------------------------------------------------------
def samples(margin, w=W, h=H, s=S):
    k = np.arange(997, dtype=np.int64)
    return margin + k * 7919 % (w - 2 * margin), margin + k * 104729 % (h - 2 * margin), k % s


def patches(img, pts, r):
    """The (2r+1) x (2r+1) windows around the samples, at clamped coordinates: (997, 2r+1, 2r+1)."""
    x, y, c = pts
    d = np.arange(-r, r + 1)
    xs = np.clip(x[:, None] + d[None, :], 0, img.shape[1] - 1)
    ys = np.clip(y[:, None] + d[None, :], 0, img.shape[0] - 1)
    return img[ys[:, :, None], xs[:, None, :], c[:, None, None]].astype(np.float64)


def gauss_weights(sigma, r):
    g = np.exp(-np.arange(-r, r + 1) ** 2 / (2.0 * sigma * sigma))
    return g / g.sum()


def ref_blur(img, pts, sigma):
    r = int(np.ceil(5 * sigma)); g = gauss_weights(sigma, r)
    return np.einsum("kij,i,j->k", patches(img, pts, r), g, g)


def ref_box(img, pts, n):
    return patches(img, pts, n // 2).mean(axis=(1, 2))


def ref_median(img, pts, n):
    return np.median(patches(img, pts, n // 2).reshape(997, -1), axis=1)


def ref_convolve(img, pts, n):
    k, total = kernel(n)
    return np.einsum("kij,ij->k", patches(img, pts, n // 2), k[::-1, ::-1] / total)


SOBEL_X = np.array([[-1, 0, 1], [-2, 0, 2], [-1, 0, 1]], np.float64)


def ref_gradient(img, pts, axis):
    return np.einsum("kij,ij->k", patches(img, pts, 1), SOBEL_X if axis == 0 else SOBEL_X.T)


def ref_bilateral(img, pts, sigma_s, sigma_r):
    r = int(3 * sigma_s); p = patches(img, pts, r)
    d = np.arange(-r, r + 1)
    spatial = np.exp(-(d[:, None] ** 2 + d[None, :] ** 2) / (2.0 * sigma_s * sigma_s))
    wgt = spatial[None] * np.exp(-(p - p[:, r:r + 1, r:r + 1]) ** 2 / (2.0 * sigma_r * sigma_r))
    return (wgt * p).sum(axis=(1, 2)) / wgt.sum(axis=(1, 2))


def ref_guided(img, pts, r, eps):
    """The guided filter with the image as its own guide, from the 4r+1 window around each sample."""
    p = patches(img, pts, 2 * r); n = 2 * r + 1
    def box(a):  # means over n x n windows of the last two axes (valid part only)
        s = np.cumsum(np.cumsum(np.pad(a, ((0, 0), (1, 0), (1, 0))), axis=1), axis=2)
        return (s[:, n:, n:] - s[:, :-n, n:] - s[:, n:, :-n] + s[:, :-n, :-n]) / (n * n)
    mean = box(p); var = box(p * p) - mean * mean
    a = var / (var + max(eps, 0.01)); b = mean - a * mean
    return a.mean(axis=(1, 2)) * p[:, 2 * r, 2 * r] + b.mean(axis=(1, 2))


# case: (reference, margin, largest error, largest mean error), as in bench/filters_bench.
FILTER_CASES = {
    # Recursive filters approximate the Gaussian: Deriche's is up to about 4 levels off at the
    # tiles' edges, 0.8 on average.
    "blur/s2": (lambda i, p: ref_blur(i, p, 2), 14, 5, 1),
    "blur/s10": (lambda i, p: ref_blur(i, p, 10), 62, 5, 1),
    "box/21": (lambda i, p: ref_box(i, p, 21), 12, 1e-3, 1e-3),
    "median/3": (lambda i, p: ref_median(i, p, 3), 3, 0, 0),
    "median/7": (lambda i, p: ref_median(i, p, 7), 5, 0, 0),
    "convolve/5x5": (lambda i, p: ref_convolve(i, p, 5), 4, 1e-3, 1e-3),
    "convolve/15x15": (lambda i, p: ref_convolve(i, p, 15), 9, 1e-3, 1e-3),
    "bilateral/5,25": (lambda i, p: ref_bilateral(i, p, 5, 25), 30, 12, 2.5),
    "guided/8,100": (lambda i, p: ref_guided(i, p, 8, 100), 34, 0.05, 0.02),
    "gradient/xy,2": (None, 2, 1e-3, 1e-3),
}


def check_filter(case, img, results):
    """The largest error of the results (one image, or the x then y gradients), or raises."""
    ref, margin, top, mean_top = FILTER_CASES[case]
    is_bytes = results[0].dtype == np.uint8
    slack = 1 if is_bytes else 0  # bytes: rounded or truncated
    pts = samples(margin)
    refs = [ref_gradient(img, pts, 0), ref_gradient(img, pts, 1)] if ref is None else [ref(img, pts)]
    if is_bytes: refs = [np.clip(r, 0, 255) for r in refs]  # bytes saturate
    if len(results) != len(refs): raise ValueError("wrong number of results")
    worst = 0
    for res, expected in zip(results, refs):
        if res.shape[:2] != (H, W): raise ValueError("result of another size %s" % (res.shape,))
        got = res[pts[1], pts[0], pts[2]].astype(np.float64) if res.ndim == 3 else res[pts[1], pts[0]].astype(np.float64)
        e = np.abs(got - expected)
        if e.max() > top + slack or e.mean() > mean_top + slack:
            k = int(e.argmax())
            raise ValueError("wrong result: error %.4g at (%d,%d,%d), mean %.4g" % (e.max(), pts[0][k], pts[1][k], pts[2][k], e.mean()))
        worst = max(worst, e.max())
    return worst


def fft_samples(w, h):
    return [(0, 0), (1, 0), (0, 1), (w // 500, h // 500), (w // 500, 0), (7, h - 3), (w - 1, h - 1), (w // 3, h // 7),
            (1234 % w, 567 % h)]


def check_fft(img, spectrum):
    """Largest error relative to the channel's norm; spectrum[v, u] is the transform at (u, v)."""
    h, w = img.shape; a = img.astype(np.float64); norm = np.sqrt((a * a).sum()); worst = 0
    for u, v in fft_samples(w, h):
        expected = (a @ np.exp(-2j * np.pi * (u * np.arange(w) % w) / w)) @ np.exp(-2j * np.pi * (v * np.arange(h) % h) / h)
        e = abs(complex(spectrum[v, u]) - expected)
        if e > 1e-5 * abs(expected) + 1e-3 * norm:  # single precision passes, a wrong transform not
            raise ValueError("wrong result at frequency (%d,%d): %s for %s" % (u, v, spectrum[v, u], expected))
        worst = max(worst, e / norm)
    return worst


# ---------------------------------------------------------------------------------------------
# Timing: the first call on fresh memory, then the mean of a call over a loop of at least half a
# second, as Google Benchmark times ours; a first call of more than 5 s is the figure itself.
# Later calls write into the first call's output where the tool takes one (ours reuses its freed
# buffers the same way).
# ---------------------------------------------------------------------------------------------
def load():
    with open("/proc/loadavg") as f: return f.read().split()[0]


def timed(first, again):
    t0 = time.perf_counter(); out = first(); cold = (time.perf_counter() - t0) * 1000
    if cold > 5000: return out, cold, cold  # fresh memory is nothing beside such a call: timed once
    k = 0; t0 = time.perf_counter()
    while True:
        again(out); k += 1; t = time.perf_counter() - t0
        if t >= 0.5: return out, t / k * 1000, cold


def report(tool, case, fn, check):
    try:
        out, ms, cold = fn()
        err = check(out)
        print("%s %s %.3f %.3f %.3g %s" % (tool, case, ms, cold, err, load()), flush=True)
    except Exception as e:  # a tool that refuses a case or gives a wrong result says why
        print("%s %s - - %s %s" % (tool, case, re.sub(r"\s+", "_", str(e)) or type(e).__name__, load()), flush=True)


def cv_cases(img, planes, kind):
    import cv2
    R = cv2.BORDER_REPLICATE
    def one(f): return (lambda: f(None), lambda out: f(out))
    def each(f): return (lambda: [f(p, None) for p in planes], lambda outs: [f(p, o) for p, o in zip(planes, outs)])
    cases = {}
    for s in (2, 10):
        cases["blur/s%d" % s] = one(lambda o, s=s: cv2.GaussianBlur(img, (0, 0), s, dst=o, sigmaY=s, borderType=R))
    cases["box/21"] = one(lambda o: cv2.boxFilter(img, -1, (21, 21), dst=o, normalize=True, borderType=R))
    for n in (3, 7):
        if kind == "float" and n > 5: cases["median/%d" % n] = "float_median_only_for_3_and_5"
        else: cases["median/%d" % n] = one(lambda o, n=n: cv2.medianBlur(img, n, dst=o))
    for n in (5, 15):
        k, total = kernel(n); kf = np.ascontiguousarray((k[::-1, ::-1] / total).astype(np.float32))
        cases["convolve/%dx%d" % (n, n)] = one(lambda o, kf=kf: cv2.filter2D(img, -1, kf, dst=o, borderType=R))
    # One channel at a time: ours weighs each channel by its own values, OpenCV's colour forms by
    # all three together.
    cases["bilateral/5,25"] = each(lambda p, o: cv2.bilateralFilter(p, -1, 25, 5, dst=o, borderType=R))
    if hasattr(cv2, "ximgproc"):
        cases["guided/8,100"] = each(lambda p, o: cv2.ximgproc.guidedFilter(p, p, 8, 100, dst=o))
    else:
        cases["guided/8,100"] = "cv2.ximgproc_missing_in_this_OpenCV_build"
    depth = cv2.CV_32F if kind == "float" else cv2.CV_8U  # bytes saturate as ours converts back
    cases["gradient/xy,2"] = (lambda: [cv2.Sobel(img, depth, 1, 0, ksize=3, borderType=R), cv2.Sobel(img, depth, 0, 1, ksize=3, borderType=R)],
                              lambda o: [cv2.Sobel(img, depth, 1, 0, dst=o[0], ksize=3, borderType=R),
                                         cv2.Sobel(img, depth, 0, 1, dst=o[1], ksize=3, borderType=R)])
    return cases


def scipy_cases(img):
    from scipy import ndimage as nd
    N = "nearest"
    def one(f): return (lambda: f(None), lambda out: f(out))
    cases = {}
    for s in (2, 10):
        cases["blur/s%d" % s] = one(lambda o, s=s: nd.gaussian_filter(img, (s, s, 0), output=o, mode=N))
    cases["box/21"] = one(lambda o: nd.uniform_filter(img, (21, 21, 1), output=o, mode=N))
    for n in (3, 7):
        cases["median/%d" % n] = one(lambda o, n=n: nd.median_filter(img, (n, n, 1), output=o, mode=N))
    for n in (5, 15):
        k, total = kernel(n); kf = (k[::-1, ::-1] / total).astype(np.float32)[:, :, None]
        cases["convolve/%dx%d" % (n, n)] = one(lambda o, kf=kf: nd.correlate(img, kf, output=o, mode=N))
    return cases


def as_list(out):
    return out if isinstance(out, list) else [out]


def run(d, n, pattern, ndimage):
    import cv2
    cv2.setNumThreads(n)
    want = re.compile(pattern)
    reference = np.load(d + "/float.npy")
    for kind in ("float", "uchar"):
        img = np.load(d + "/" + kind + ".npy")
        planes = [np.ascontiguousarray(img[:, :, c]) for c in range(S)]
        as_image = lambda o: np.stack(o, axis=2) if isinstance(o, list) and len(o) == S else o
        tools = [("cv", cv_cases(img, planes, kind))]
        if ndimage: tools.append(("scipy", scipy_cases(img)))
        for tool, cases in tools:
            for case, fn in cases.items():
                name = kind + "/" + case
                if not want.search(name): continue
                if isinstance(fn, str):
                    print("%s %s - - %s %s" % (tool, name, fn, load()), flush=True); continue
                first, again = fn
                check = (lambda o, c=case: check_filter(c, reference, [as_image(o)] if c != "gradient/xy,2" else as_list(o)))
                report(tool, name, lambda: timed(first, again), check)
        del img, planes
    import scipy.fft
    for w, h in FFT_SIZES:
        name = "float/fft/%dx%d" % (w, h)
        if not want.search(name): continue
        ch = np.load(d + "/fft%dx%d.npy" % (w, h)); ch64 = ch.astype(np.float64)
        check = lambda o, ch=ch: check_fft(ch, o)
        # numpy and scipy transform in double, as ours does; OpenCV in single precision.
        report("numpy", name, lambda: timed(lambda: np.fft.fft2(ch64), lambda o: np.fft.fft2(ch64)), check)
        report("scipy", name, lambda: timed(lambda: scipy.fft.fft2(ch64, workers=n), lambda o: scipy.fft.fft2(ch64, workers=n)), check)
        # scipy and OpenCV take a real input as real (about half the work); ours and numpy transform
        # it as complex values, which scipy then does too:
        cx = ch64.astype(np.complex128)
        report("scipy-cx", name, lambda: timed(lambda: scipy.fft.fft2(cx, workers=n), lambda o: scipy.fft.fft2(cx, workers=n)), check)
        del cx
        cv_out = lambda z: z[:, :, 0] + 1j * z[:, :, 1]
        report("cv", name, lambda: timed(lambda: cv2.dft(ch, flags=cv2.DFT_COMPLEX_OUTPUT),
                                         lambda o: cv2.dft(ch, dst=o, flags=cv2.DFT_COMPLEX_OUTPUT)),
               lambda o, ch=ch: check_fft(ch, cv_out(o)))


def ours():
    import csv
    for row in csv.DictReader(sys.stdin):
        name = re.sub(r"/real_time$", "", row["name"])
        if row.get("error_occurred") == "true":
            print("ours %s - - %s %s" % (name, re.sub(r"\s+", "_", row["error_message"]), load()))
        else:
            t = float(row["real_time"]) * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[row["time_unit"]]
            print("ours %s %.3f %.3f %.3g %s" % (name, t, float(row["cold_ms"]), float(row["error"]), load()))


# ---------------------------------------------------------------------------------------------
# Tables
# ---------------------------------------------------------------------------------------------
FILTER_ROWS = ["blur/s2/deriche", "blur/s2/vanvliet", "blur/s10/deriche", "blur/s10/vanvliet", "box/21", "median/3",
               "median/7", "convolve/5x5", "convolve/15x15", "bilateral/5,25", "guided/8,100", "gradient/xy,2"]
# 8-bit cases whose cost grows with the window at the other tools: ours must be ahead there, and
# within 1.5x elsewhere. Float cases must be ahead everywhere.
GROWING = {"blur/s10", "box/21", "median/7", "convolve/15x15", "bilateral/5,25", "guided/8,100"}
ONE_THREAD = {"scipy-ndimage", "numpy"}  # no threads: their one-thread figure stands at N too
NOTES = {"bilateral/5,25": "ours: bilateral grid; OpenCV: direct window of radius 8 (another algorithm)",
         "blur": "ours: recursive filters (Deriche, Van Vliet); the others: sampled kernels"}


def peer_case(case):
    return re.sub(r"/(deriche|vanvliet)$", "", case)


def table(path, N):
    best, cold, bad, copies = {}, {}, {}, {}
    for line in open(path):
        f = line.split()
        if len(f) < 8: continue
        n, tool, case, ms, cld, err, ld = int(f[0]), f[2], f[3], f[4], f[5], f[6], f[7]
        if tool == "scipy" and not case.startswith("float/fft"): tool = "scipy-ndimage"
        if tool == "vips-copy":
            copies[(case, n)] = min(copies.get((case, n), 1e30), float(ms)); continue
        if ms == "-":
            bad[(tool, case)] = err; continue
        key = (tool, case, n)
        if key not in best or float(ms) < best[key][0]: best[key] = (float(ms), float(err), float(ld))
        cold[key] = min(cold.get(key, 1e30), float(cld))

    # libvips, net of a plain copy of the same file at the same thread count. A figure at or below
    # the copy's is no measurement: the case is not counted for libvips (no floor that would make
    # one up).
    for key in [k for k in best if k[0] == "vips"]:
        base = copies.get((key[1].split("/")[0], key[2]), 0)
        ms, err, ld = best[key]
        if ms - base <= 0:
            bad[(key[0], key[1])] = "net_time_at_or_below_a_plain_copy_at_%d_threads" % key[2]
            del best[key], cold[key]
            continue
        best[key] = (ms - base, err, ld)
        cold[key] = best[key][0]

    def fig(tool, case, n):
        return best.get((tool, case, 1 if tool in ONE_THREAD else n))

    def cell(tool, case, n):
        v = fig(tool, case, n)
        if v: return "%.1f" % v[0]
        return "wrong" if bad.get((tool, case), "").startswith("wrong") else "-"

    missed = []

    def goal(row, n, against):
        """Misses of ours at n threads against (tool, figure, limit): ahead of it when the limit is 1,
        else at most limit times its time."""
        o = fig("ours", row, n); out = []
        for tool, p, limit in against:
            r = o[0] / p[0]
            if r >= 1 if limit == 1 else r > limit:
                out.append("%.2fx %s at %d" % (r, tool, n))
                missed.append("%s at %d thread%s: %.2fx %s, goal %s: missed by %.2fx" % (
                    row, n, "s" if n > 1 else "", r, tool, "below 1x" if limit == 1 else "at most %gx" % limit, r / limit))
        return out

    def load_range(figs):
        lo = [v[2] for v in figs if v]
        return "%.0f-%.0f" % (min(lo), max(lo)) if lo else ""

    print("filters on 6000x4000x3, times in ms: the mean of a call over a loop of at least 0.5 s, the best of the "
          "rounds; ratio = ours / the fastest correctly checked tool at that thread count (below 1: ours is faster), "
          "named after the ratio; scipy.ndimage has no threads: its one-thread figure stands in the %d-thread "
          "column; load = the range of the 1-minute load average over the row's figures" % N)
    peers = ["cv", "scipy-ndimage", "vips"]
    head = "%-24s | %8s %8s %8s %8s %10s | %8s %8s %8s %8s %10s | %-26s %s"
    print(head % ("case", "ours-1", "cv-1", "scipy-1", "vips-1", "ratio", "ours-%d" % N, "cv-%d" % N, "scipy",
                  "vips-%d" % N, "ratio", "goal", "load"))
    for kind in ("float", "uchar"):
        for r in FILTER_ROWS:
            row = kind + "/" + r; pc = peer_case(row)
            figs = [fig(t, c, n) for t, c in [("ours", row)] + [(t, pc) for t in peers] for n in (1, N)]
            if not any(figs): continue
            limit = 1 if kind == "float" or pc.split("/", 1)[1] in GROWING else 1.5
            cols, misses = [], []
            for n in (1, N):
                o = fig("ours", row, n)
                found = sorted((fig(t, pc, n)[0], t) for t in peers if fig(t, pc, n))
                cols += [cell("ours", row, n)] + [cell(t, pc, n) for t in peers]
                cols.append("%.2f %s" % (o[0] / found[0][0], found[0][1].split("-")[0]) if o and found else "-")
                if o and found: misses += goal(row, n, [(found[0][1], best[(found[0][1], pc, 1 if found[0][1] in ONE_THREAD else n)], limit)])
            verdict = ("missed: " + "; ".join(misses) if misses else "met (%s%gx)" % ("<" if limit == 1 else "<=", limit)) \
                if fig("ours", row, 1) else "-"
            print(head % tuple([row] + cols + [verdict, load_range(figs)]))
    print()
    print("Fourier transform of one real channel, complex result; fftw-plan: FFTW's whole-image plan alone "
          "(double, in place, as many FFTW threads as ours has); numpy has no threads; OpenCV transforms in single "
          "precision; scipy and OpenCV take the real input as real (about half the work), ours and numpy as complex "
          "values; scipy-cx: scipy given the complex values (not in the goal); goal: ahead of numpy and scipy, at "
          "most 1.5x OpenCV and 1.2x fftw-plan")
    tools = ["numpy", "scipy", "scipy-cx", "cv"]
    limits = {"fftw-plan": 1.2, "numpy": 1, "scipy": 1, "cv": 1.5}
    head = "%-20s | %8s %9s %8s %8s %8s %8s | %8s %9s %8s %8s %8s %8s | %-40s %s"
    print(head % ("case", "ours-1", "fftw-1", "numpy-1", "scipy-1", "cx-1", "cv-1", "ours-%d" % N, "fftw-%d" % N,
                  "numpy", "scipy-%d" % N, "cx-%d" % N, "cv-%d" % N, "goal", "load"))
    for w, h in FFT_SIZES:
        row = "float/fft/%dx%d" % (w, h)
        cols, misses, figs = [], [], []
        for n in (1, N):
            cols += [cell("ours", row, n), cell("ours", row + "/fftw-plan", n)] + [cell(t, row, n) for t in tools]
            against = [("fftw-plan", fig("ours", row + "/fftw-plan", n), limits["fftw-plan"])] + \
                      [(t, fig(t, row, n), limits[t]) for t in tools if t in limits]
            figs += [fig("ours", row, n)] + [a[1] for a in against]
            if fig("ours", row, n): misses += goal(row, n, [a for a in against if a[1]])
        if not any(figs): continue
        verdict = ("missed: " + "; ".join(misses) if misses else "met") if fig("ours", row, 1) else "-"
        print(head % tuple([row] + cols + [verdict, load_range(figs)]))
    print()
    print("first calls on fresh memory (cold, ms) and the largest error at the checked samples (in values 0..255; "
          "Fourier: relative to the channel's norm)")
    head = "%-30s | %8s %8s %9s | %s"
    print(head % ("case", "ours-1", "ours-%d" % N, "ours err", "the others at %d threads: cold ms / error" % N))
    for kind in ("float", "uchar"):
        for r in FILTER_ROWS + ["fft/%dx%d" % s for s in FFT_SIZES] + ["fft/%dx%d/fftw-plan" % s for s in FFT_SIZES] + ["copy"]:
            row = kind + "/" + r; pc = peer_case(row)
            o1, on, of = cold.get(("ours", row, 1)), cold.get(("ours", row, N)), fig("ours", row, N)
            others = ["%s %.0f / %.3g" % (t, cold[(t, pc, 1 if t in ONE_THREAD else N)], fig(t, pc, N)[1])
                      for t in ["cv", "scipy-ndimage", "vips", "numpy", "scipy", "scipy-cx"] if fig(t, pc, N)]
            if o1 is None and on is None and not others: continue
            print(head % (row, "%.1f" % o1 if o1 else "-", "%.1f" % on if on else "-", "%.3g" % of[1] if of else "-",
                          ", ".join(others)))
    print()
    floors = [(k, v) for k, v in sorted(best.items()) if k[0] == "ours" and k[1].endswith("/copy")]
    if floors:
        print("floors: float/copy and uchar/copy copy the float and the 8-bit picture (one pass over memory)")
        for (tool, case, n), v in floors:
            print("  %-12s %2d thread%s %8.1f ms (load %.0f)" % (case, n, "s" if n > 1 else " ", v[0], v[2]))
        print()
    if bad:
        print("not counted (refused, a wrong result, or no measurement):")
        for (tool, case), why in sorted(bad.items()): print("  %-14s %-26s %s" % (tool, case, why.replace("_", " ")))
        print()
    print("notes: " + "; ".join(NOTES.values()))
    if missed:
        print("goals missed:")
        for m in missed: print("  " + m)


def check_file(d, case, path):
    kind = case.split("/")[0]
    raw = np.fromfile(path, np.float32 if os.path.getsize(path) == W * H * S * 4 else np.uint8)
    if raw.size != W * H * S: raise SystemExit("result of another size (%d values)" % raw.size)
    print("%.3g" % check_filter(case.split("/", 1)[1], np.load(d + "/float.npy"), [raw.reshape(H, W, S)]))


if __name__ == "__main__":
    if sys.argv[1] == "make": make(sys.argv[2])
    elif sys.argv[1] == "run": run(sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5] == "1")
    elif sys.argv[1] == "ours": ours()
    elif sys.argv[1] == "table": table(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "sums":
        d = sys.argv[2]; out = []
        for a in [np.load(d + "/float.npy")] + [np.load(d + "/fft%dx%d.npy" % s)[:, :, None] for s in FFT_SIZES]:
            v = a.astype(np.int64); h, w, s = v.shape
            pos = np.arange(h)[:, None, None] + np.arange(w)[None, :, None] + np.arange(s)[None, None, :]
            out += [int(v.sum()), int((v * pos).sum())]
        print("", " ".join(str(k) for k in out))
    elif sys.argv[1] == "check":
        try: check_file(sys.argv[2], sys.argv[3], sys.argv[4])
        except ValueError as e: raise SystemExit(str(e))
