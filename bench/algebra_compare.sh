#!/usr/bin/env bash
# Singular value decomposition, inversion and a linear system of 64x64 and 512x512 double
# matrices on one thread, side by side in one run: our benchmark (bench/algebra_bench) and numpy
# (LAPACK through numpy.linalg, one BLAS thread). Prints the times and the ratios (ours / numpy;
# below 1 is faster).
#
# On even terms: the same kinds of matrices (uniform in [-1, 1], a dominant diagonal for the
# systems); each figure on both sides the mean of a call over a loop of at least MIN_TIME seconds
# (default 1), the best of REPEAT rounds (default 3) that alternate the two sides; numpy's results
# checked (U S V^T, inv(A) A and A x against A, I and b, within 1e-9 of the largest value);
# LUMO_SIMD_LIMIT lowers ours and picks OpenBLAS's core of the same vector set.
#
# Needs: python3-numpy (Debian) and a build with bench/algebra_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/algebra_bench}
[ -x "$bench" ] || { echo "algebra_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools algebra_compare numpy

# numpy's LAPACK: OpenBLAS's when it is installed, whatever the system's alternative points to
# (the reference LAPACK is several times slower).
openblas=/usr/lib/x86_64-linux-gnu/openblas-pthread
if [ -e "$openblas/liblapack.so.3" ]; then
  export LD_LIBRARY_PATH=$openblas${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
fi
case "${LUMO_SIMD_LIMIT:-}" in
  avx2) export OPENBLAS_CORETYPE=Haswell ;;
  avx) export OPENBLAS_CORETYPE=SandyBridge ;;
  baseline) export OPENBLAS_CORETYPE=Prescott ;;
esac
export OPENBLAS_NUM_THREADS=1 MKL_NUM_THREADS=1

exec /usr/bin/python3 - "$root/bench" "$bench" "${REPEAT:-3}" "${MIN_TIME:-1}" <<'EOF'
import ctypes, os, sys, tempfile
sys.path.insert(0, sys.argv[1])
import side_by_side as sbs

bench, repeat, min_time = sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
cases = ["%s/%d" % (op, n) for op in ("svd", "invert", "solve") for n in (64, 512)]

WORKER = r'''
import sys, numpy as np
import side_by_side as sbs
min_time = float(sys.argv[2])
rng = np.random.default_rng(1)
for n in (64, 512):
    a = rng.uniform(-1, 1, (n, n)); s = a + np.eye(n) * n / 4; b = rng.uniform(-1, 1, (n, 1))
    for op, call in (("svd", lambda _: np.linalg.svd(a)), ("invert", lambda _: np.linalg.inv(s)),
                     ("solve", lambda _: np.linalg.solve(s, b))):
        ms, r = sbs.peer_call_ms(call, "warm", min_time, None)
        if op == "svd":
            err, scale = np.abs((r[0] * r[1]) @ r[2] - a).max(), np.abs(a).max()
        elif op == "invert":
            err, scale = np.abs(r @ s - np.eye(n)).max(), 1.0
        else:
            err, scale = np.abs(s @ r - b).max(), np.abs(b).max()
        if not err <= 1e-9 * scale:
            sys.exit("numpy %s/%d: its result is off by %g" % (op, n, err))
        print("%s/%d %.4f" % (op, n, ms))
'''

def numpy_lapack():
    """The LAPACK numpy loaded, with OpenBLAS's core where it is OpenBLAS."""
    import numpy  # loads the libraries numpy links
    libs = sorted(set(line.split()[-1] for line in open("/proc/self/maps") if "lapack" in line or "blas" in line))
    for path in libs:
        if "openblas" in path:
            try:
                lib = ctypes.CDLL(path)
                lib.openblas_get_corename.restype = ctypes.c_char_p
                return "OpenBLAS, core %s" % lib.openblas_get_corename().decode()
            except (OSError, AttributeError):
                return "OpenBLAS"
    return ", ".join(os.path.basename(p) for p in libs) + " (no vector sets of its own)"

with tempfile.TemporaryDirectory() as d:
    open(d + "/worker.py", "w").write(WORKER)
    sbs.describe_machine(bench, peer="numpy runs: %s (OPENBLAS_CORETYPE=%s)" % (
        numpy_lapack(), os.environ.get("OPENBLAS_CORETYPE", "unset")))
    ours, theirs = {}, {}
    for _ in range(repeat):
        for k, v in sbs.ours_round(bench, 1, "BM_", min_time, ["--benchmark_filter=BM_(svd|invert|solve)/"]).items():
            ours[k] = min(v, ours.get(k, v))
        for k, v in sbs.worker(d + "/worker.py", [d, min_time], 1).items():
            theirs[k] = min(v, theirs.get(k, v))
    print("load average at the end: %s" % sbs.load())
    print("\ndouble matrices on one thread, times in ms: best of %d means over >= %gs, alternated; "
          "ratio = ours / numpy (below 1: ours is faster)" % (repeat, min_time))
    print("%-12s %10s %10s %6s" % ("case", "ours", "numpy", "ratio"))
    for c in cases:
        print("%-12s %10.3f %10.3f %6s" % (c, ours.get(c, 0), theirs.get(c, 0), sbs.ratio(ours.get(c), theirs.get(c))))
EOF
