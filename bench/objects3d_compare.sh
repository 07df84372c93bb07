#!/usr/bin/env bash
# 3D objects side by side in one run, with 1 thread and THREADS threads (default 8): our benchmark
# (bench/objects3d_bench) against scikit-image (in memory) on the data that program describes:
#   iso-surface of the 256^3 float volume at 256/3: skimage.measure.marching_cubes (its default,
#     Lewiner's variant: the same cells and edges, its own table for the ambiguous cases);
#   iso-lines of the 4096^2 float image at 4096/3: skimage.measure.find_contours (which also
#     joins the segments into paths; ours leaves them as segments).
# Prints the times and the ratios (ours / theirs; below 1 is faster).
#
# On even terms:
# - the same bytes: our program dumps its inputs, the peers load them before the clock starts;
# - warm: each figure the mean of a call over a loop of at least MIN_TIME seconds (default 1), the
#   best of REPEAT rounds (default 3) that alternate the sides; both make a fresh result per call
#   (neither takes an output to reuse);
# - cold: the first call in a fresh process on both sides, the median of COLD processes (default 3);
# - every peer's output is checked against ours: the vertex count of marching_cubes within 1% of
#   ours (both create one vertex per crossed edge), the points of find_contours within 1% of our
#   vertices (a closed path repeats its first point); a peer that fails its check stops the script;
# - scikit-image runs these on one thread whatever THREADS is: its column at N threads is the same
#   one-thread call, timed again.
# Run it pinned (taskset -c 0-7) with THREADS the cores given.
#
# Needs: python3-numpy, python3-skimage (Debian; installed with apt-get when missing and run as
# root), and a build with bench/objects3d_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/objects3d_bench}
[ -x "$bench" ] || { echo "objects3d_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools objects3d_compare numpy skimage

exec /usr/bin/python3 - "$root/bench" "$bench" "${THREADS:-8}" "${REPEAT:-3}" "${COLD:-3}" "${MIN_TIME:-1}" <<'EOF'
import os, subprocess, sys, tempfile
sys.path.insert(0, sys.argv[1])
import side_by_side as sbs

bench, threads, repeat, cold, min_time = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
CASES = ["isosurface3d/256", "isoline3d/4096"]

# The peer's side: each case timed (warm: the loop of sbs.peer_call_ms; cold: the first call), its
# output checked against our counts, printed as "case ms".
WORKER = r'''
import sys, numpy as np
from skimage import measure
import side_by_side as sbs
d, mode, min_time, jobs = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
counts = {}
for line in open(d + "/counts.txt"):
    name, n, p = line.split()
    counts[name] = (int(n), int(p))
for case in jobs:
    if case.startswith("isosurface3d"):
        volume = np.fromfile(d + "/volume.raw", dtype=np.float32).reshape(256, 256, 256)
        call = lambda out: measure.marching_cubes(volume, level=np.float32(256.0 / 3))
        ms, res = sbs.peer_call_ms(call, mode, min_time, None)
        n = len(res[0])
    else:
        image = np.fromfile(d + "/image.raw", dtype=np.float32).reshape(4096, 4096)
        call = lambda out: measure.find_contours(image, np.float32(4096.0 / 3))
        ms, res = sbs.peer_call_ms(call, mode, min_time, None)
        n = sum(len(c) for c in res)
    ours = counts[case][0]
    if abs(n - ours) > 0.01 * ours:
        sys.exit("%s: scikit-image gives %d vertices, ours %d" % (case, n, ours))
    print(case, ms)
'''

with tempfile.TemporaryDirectory() as d:
    subprocess.run([bench, "--dump", d], check=True)
    script = os.path.join(d, "worker.py")
    with open(script, "w") as f:
        f.write(WORKER)
    sbs.describe_machine(bench, peer="scikit-image runs its own build, one thread")
    print(open(os.path.join(d, "counts.txt")).read().strip())
    warm = sbs.warm_rounds(bench, "", script, [d, "warm", min_time] + CASES, threads, repeat, min_time)
    coldr = sbs.cold_rounds(bench, CASES, script, lambda c: ([d, "cold", 0, c], c), threads, cold)

print("warm: both make a fresh result per call, best of %d means over >= %gs; cold: first call of a fresh "
      "process, median of %d" % (repeat, min_time, cold))
head = ("case",) + tuple(h.replace("cv", "sk") for h in sbs.WARM_COLD_HEAD)
rows = [head]
for case in CASES:
    cells, _ = sbs.warm_cold_cells(case, threads, warm, coldr)
    rows.append((case,) + tuple(cells))
widths = [max(len(r[k]) for r in rows) for k in range(len(head))]
for r in rows:
    print("  ".join(c.rjust(w) for c, w in zip(r, widths)))
EOF
