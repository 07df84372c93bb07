#!/usr/bin/env bash
# Expression engine against ImageMagick's -fx, on the same image size and thread counts, in the
# same run: the engine's fills, the hand-written loops doing the same work, and -fx on an RGB
# canvas (3 values per pixel). Prints nanoseconds per value and the ratios.
#
#   bench/math_compare.sh [build-dir]   (THREADS="1 4 0" to choose, 0 = all cores; FX_SIZE=4096 is the
#   side of the -fx canvas: its cost per value does not depend on it, a smaller one saves time;
#   ROUNDS=3 rounds; MIN_TIME=0.5 seconds of each of our loops)
#
# On even terms: every figure is the median of ROUNDS rounds, and each round alternates which side
# runs first. -fx reads a 16-bit PPM of varied pixels and writes its result as one; its figures are
# net of a plain copy (convert in.ppm out.ppm) timed in the same rounds. Each -fx result is checked
# against a numpy reference of the same expression on the same pixels, in -fx's 0..1 scale (ours
# is 0..255, hence no *255) and its 16-bit quantum: at most 1 quantum level apart, away from the
# one-pixel border (where -fx reads replicated edges and ours reads 0). A row whose check fails is
# marked "CHECK FAILED" and the script exits with 1. The engine checks its own fills bit for bit.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
build=${1:-$root/build}
bench=$build/bench/math_bench
[ -x "$bench" ] || { echo "math_compare: build $bench first"; exit 1; }
need_tools math_compare imagemagick numpy

exec /usr/bin/python3 - "$root/bench" "$bench" "${FX_SIZE:-4096}" "${THREADS:-1 4 0}" "${ROUNDS:-3}" \
  "${MIN_TIME:-0.5}" <<'EOF'
import json, os, subprocess, sys, tempfile, time
sys.path.insert(0, sys.argv[1])
import numpy as np
import side_by_side as sbs

bench, size, threads = sys.argv[2], int(sys.argv[3]), sys.argv[4].split()
rounds, min_time = int(sys.argv[5]), float(sys.argv[6])
convert = "/usr/bin/convert-im6.q16"
cores = os.cpu_count()

# The engine's formulas and -fx expressions of the same work (i, j are -fx's pixel coordinates; its
# values are 0..1, so the scale factors of ours drop out; -fx has no median and no per-channel
# matrix product: those two are left out).
n9 = "p[-1,-1]+p[0,-1]+p[1,-1]+p[-1,0]+p+p[1,0]+p[-1,1]+p[0,1]+p[1,1]"
order = ["p[0,1]", "p[-1,1]", "p[1,0]", "p", "p[-1,0]", "p[1,-1]", "p[0,-1]", "p[-1,-1]"]
def nested(f):  # f(a,f(b,...)) over the 9 neighbours
    e = "p[1,1]"
    for q in order:
        e = "%s(%s,%s)" % (f, q, e)
    return e
formulas = ["cos(x/w*pi)*sin(y/h*pi)*255", "x*y+c", "[x,y,x*y]", "(i(x-1,y)+i(x+1,y))/2", "norm(I)",
            "med(3x3)", "mul(3x3,I)", "avg+max-min(3x3)", "cabs([i,j(1,0)])"]
fx = ["cos(i/w*pi)*sin(j/h*pi)", "(i*j+1)/(w*h)", "(i*j+1)/(w*h)", "(p[-1,0]+p[1,0])/2",
      "sqrt(u.r*u.r+u.g*u.g+u.b*u.b)", None, None, "(%s)/9+%s-%s" % (n9, nested("max"), nested("min")),
      "hypot(u,p[1,0])"]

# The same varied pattern as the engine's source image, in 16-bit quanta.
k = np.arange(size * size * 3, dtype=np.uint64)
quanta = np.round(((k * 2654435761) % 1000).astype(np.float64) / 4 / 255 * 65535).astype(">u2")
u = quanta.reshape(size, size, 3).astype(np.float64) / 65535

def shifted(dx, dy):  # p[dx,dy] on the interior
    return u[1 + dy:size - 1 + dy, 1 + dx:size - 1 + dx]

def reference(f):
    """The expression on the interior pixels, clamped and quantized as -fx stores it."""
    jj, ii = np.mgrid[1:size - 1, 1:size - 1].astype(np.float64)
    ii, jj = ii[..., None], jj[..., None]
    if f == 0: r = np.cos(ii / size * np.pi) * np.sin(jj / size * np.pi) + 0 * shifted(0, 0)
    elif f in (1, 2): r = (ii * jj + 1) / (size * size) + 0 * shifted(0, 0)
    elif f == 3: r = (shifted(-1, 0) + shifted(1, 0)) / 2
    elif f == 4: r = np.repeat(np.sqrt((shifted(0, 0) ** 2).sum(axis=2, keepdims=True)), 3, axis=2)
    elif f == 7:
        v = np.stack([shifted(dx, dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)])
        r = v.sum(axis=0) / 9 + v.max(axis=0) - v.min(axis=0)
    else: r = np.hypot(shifted(0, 0), shifted(1, 0))
    return np.clip(r, 0, 1) * 65535

def read_ppm16(path):
    with open(path, "rb") as f:
        data = f.read()
    head = data.split(maxsplit=4)
    assert head[0] == b"P6" and int(head[3]) == 65535, "not a 16-bit PPM"
    w, h = int(head[1]), int(head[2])
    return np.frombuffer(data[len(data) - w * h * 6:], ">u2").reshape(h, w, 3).astype(np.float64)

def run_ms(cmd):
    t0 = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - t0) * 1e3

def ours_round(t):
    out = subprocess.run([bench, "--benchmark_filter=BM_(engine_fill|hand_loop)/[0-8]/%s/real_time" % t,
                          "--benchmark_min_time=%g" % min_time, "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    res = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit("math_compare: %s: %s" % (b["name"], b.get("error_message")))
        name = b["name"].split("/")
        res[(name[0], int(name[1]))] = b["ns_per_value"]
    return res

with tempfile.TemporaryDirectory() as d:
    src, dst = d + "/in.ppm", d + "/out.ppm"
    with open(src, "wb") as f:
        f.write(b"P6\n%d %d\n65535\n" % (size, size) + quanta.tobytes())
    sbs.describe_machine(bench, peer="ImageMagick: its own build (Q16, no HDRI)")
    ours, im, failed = {}, {}, {}
    values = size * size * 3
    for r in range(rounds):
        for t in threads:
            n = cores if t == "0" else int(t)
            def theirs():
                base = run_ms([convert, "-limit", "thread", str(n), src, "-depth", "16", dst])
                for f, e in enumerate(fx):
                    if e is None: continue
                    ms = run_ms([convert, "-limit", "thread", str(n), src, "-fx", e, "-depth", "16", dst])
                    im.setdefault((f, t), []).append((ms - base) * 1e6 / values)
                    if r == 0:  # the results do not change between rounds
                        diff = np.abs(read_ppm16(dst)[1:-1, 1:-1] - reference(f)).max()
                        if diff > 1: failed[(f, t)] = diff
            def mine():
                for key, v in ours_round(t).items(): ours.setdefault(key + (t,), []).append(v)
            for side in ((mine, theirs) if r % 2 == 0 else (theirs, mine)): side()

    med = lambda v: float(np.median(v)) if v else float("nan")
    print("ns per value (wall clock), median of %d rounds, sides alternated; -fx net of a plain copy;"
          " 'per thread' multiplies by the thread count" % rounds)
    print("%-30s %7s %10s %10s %10s %12s %12s %12s  %s" % ("formula", "threads", "engine ns", "hand ns", "-fx ns",
          "engine/hand", "-fx/engine", "-fx/thread", "-fx check (max quanta off)"))
    for f, text in enumerate(formulas):
        for t in threads:
            n = cores if t == "0" else int(t)
            e, h, x = med(ours.get(("BM_engine_fill", f, t))), med(ours.get(("BM_hand_loop", f, t))), med(im.get((f, t)))
            check = "-" if fx[f] is None else ("CHECK FAILED (%.0f)" % failed[(f, t)] if (f, t) in failed else "ok")
            print("%-30s %7d %10.2f %10.2f %10.1f %12.2f %12.1f %12.1f  %s" % (text, n, e, h, x, e / h, x / e, x * n, check))
    if failed:
        sys.exit("math_compare: CHECK FAILED: -fx results differ from the reference by more than 1 quantum")
EOF
