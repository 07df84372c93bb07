#!/usr/bin/env bash
# Morphology, distances and segmentation side by side in one run, with 1 thread and THREADS threads
# (default 8): our benchmark (bench/morphology_bench) against OpenCV, scipy.ndimage, scikit-image
# (in memory) and libvips (whole commands), on the images that program describes:
#   erode 5 / dilate 21 of 6000x4000x3, float and 8 bits (ours converts to float and back, as the
#     plug-in does): cv2.erode / cv2.dilate, scipy.ndimage.grey_erosion / grey_dilation, vips rank;
#   erosion by a 7x7 disc: cv2.erode with the elliptic element of that size;
#   distance 1 of the 6000x4000 mask: cv2.distanceTransform (L2, precise), distance_transform_edt;
#   label 0,1 of that mask: cv2.connectedComponents, scipy.ndimage.label, skimage.measure.label;
#   watershed from 600 seeds on the relief: skimage.segmentation.watershed, cv2.watershed;
#   fast marching and 26-neighbour Dijkstra on 2000x2000: skimage.graph.MCP_Geometric;
#   the displacement field between two 1024x768 frames: cv2.optflow.DualTVL1OpticalFlow with its
#     defaults (another method: total variation with a median filter, warps inside each scale).
# Prints the times and the ratios (ours / theirs; below 1 is faster).
#
# On even terms:
# - warm: both sides reuse their output where the call lets them (ours copies its input into the
#   result it keeps, or frees each result, whose buffer the library keeps; the peers write into a
#   preallocated output where they take one: cv2's dst, scipy's output), each figure the mean of a
#   call over a loop of at least MIN_TIME seconds (default 1), the best of REPEAT rounds (default 3)
#   that alternate the sides;
# - cold: the first call in a fresh process on both sides, the inputs made or loaded before the
#   clock starts, the median of COLD processes (default 3), the sides alternated;
# - every peer's output is checked against ours: the extremes exactly, distances within 1e-3,
#   labels as the same partition of the mask's foreground (ours numbers the background's components
#   too, the peers only the foreground's), watersheds as complete labellings by the seeds with the
#   share of pixels that agree with ours printed (cv2.watershed floods by its own colour
#   differences and marks boundaries), the geodesic costs within 0.5 of ours for Dijkstra and 10%
#   + 1 for fast marching, the largest relative difference printed (MCP_Geometric charges a step the mean cost of its two ends; ours charges the
#   cost of the voxel entered, and fast marching is not bound to the 8 directions), displacement
#   fields by their median away from the borders within 0.4 of the motion, the mean distance
#   between the two fields printed; a peer whose
#   output fails its check is marked WRONG in the table and named below it, its time kept;
# - libvips runs whole commands on its own files: net of a copy of the input and faced with our
#   cold column, the median of REPEAT runs;
# - LUMO_SIMD_LIMIT limits both our paths and OpenCV's dispatched ones (OPENCV_CPU_DISABLE).
# Run it pinned (taskset -c 0-7) with THREADS the cores given: every side then uses them. CASES
# (names separated by spaces, default all) keeps those cases only.
#
# Needs: python3-opencv, python3-numpy, python3-scipy, python3-skimage, libvips-tools (Debian;
# installed with apt-get when missing and run as root), and a build with bench/morphology_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/morphology_bench}
[ -x "$bench" ] || { echo "morphology_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools morphology_compare opencv numpy scipy vips skimage

exec /usr/bin/python3 - "$root/bench" "$bench" "${THREADS:-8}" "${REPEAT:-3}" "${COLD:-3}" "${MIN_TIME:-1}" "${CASES:-}" <<'EOF'
import os, re, subprocess, sys, tempfile
sys.path.insert(0, sys.argv[1])
import numpy as np
import side_by_side as sbs

bench, threads, repeat, cold, min_time = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
W, H, G = 6000, 4000, 2000

# Our case -> its peers, in the order of the table.
PEERS = {
    "erode5/float": ["cv", "scipy"], "dilate21/float": ["cv", "scipy"],
    "erode5/uchar": ["cv", "scipy"], "dilate21/uchar": ["cv", "scipy"],
    "erode_disc7/float": ["cv"],
    "distance": ["cv", "scipy"],
    "label": ["cv", "scipy", "skimage"],
    "watershed": ["skimage", "cv"],
    "eikonal": ["skimage"], "dijkstra26": ["skimage"],
    "displacement": ["cv"],
}
VIPS = {"erode5/float": (5, 0), "dilate21/float": (21, 440), "erode5/uchar": (5, 0), "dilate21/uchar": (21, 440)}
# DualTVL1 lives in OpenCV's contributed modules, which some builds leave out.
if subprocess.run([sbs.PYTHON, "-c", "import cv2; cv2.optflow.DualTVL1OpticalFlow_create"], capture_output=True).returncode:
    print("morphology_compare: this OpenCV has no cv2.optflow.DualTVL1OpticalFlow: the displacement case has no peer")
    PEERS["displacement"] = []
cases = [c for c in PEERS if not sys.argv[7].split() or c in sys.argv[7].split()]
unknown = [c for c in sys.argv[7].split() if c not in PEERS]
if unknown:
    sys.exit("morphology_compare: no case named %s (cases: %s)" % (", ".join(unknown), " ".join(PEERS)))
VIPS = {k: v for k, v in VIPS.items() if k in cases}
only = ["--benchmark_filter=^morphology/(%s)(/real_time)?$" % "|".join(re.escape(c) for c in cases)]

# The peers' side: each "case:peer" argument timed (warm: the loop of sbs.peer_call_ms; cold: the
# first call), its output checked against ours, printed as "case:peer ms [note]".
WORKER = r'''
import os, sys, numpy as np, cv2
import side_by_side as sbs
d, mode, min_time, jobs = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
cv2.setNumThreads(int(os.environ["OMP_NUM_THREADS"]))
import scipy.ndimage as ndi
import skimage.measure, skimage.segmentation, skimage.graph
W, H, G = 6000, 4000, 2000
FW, FH = 1024, 768
inputs = {}
def load(name):
    if name not in inputs:
        inputs[name] = np.load(d + "/" + name + ".npy")
    return inputs[name]
def ours(case, shape):
    return np.fromfile(d + "/" + case.replace("/", "_") + ".raw", np.float32).reshape(shape)
def planes(a):  # ours is planar: channel, row, column
    return a.transpose(2, 0, 1) if a.ndim == 3 else a
wrong = []
def fail(job, text):
    # A peer's wrong result is named and flagged in the table; its time still stands beside ours.
    sys.stderr.write("WRONG %s: %s\n" % (job, text))
    wrong.append(text)
for job in jobs:
    case, peer = job.split(":")
    note = ""
    warm = mode == "warm"
    if case in ("erode5/float", "dilate21/float", "erode5/uchar", "dilate21/uchar", "erode_disc7/float"):
        img = load("uchar" if case.endswith("uchar") else "float")
        size = 7 if "disc" in case else int(case.split("/")[0][5:] if case.startswith("erode") else case.split("/")[0][6:])
        is_dilation = case.startswith("dilate")
        out = np.empty_like(img) if warm else None
        if peer == "cv":
            k = cv2.getStructuringElement(cv2.MORPH_ELLIPSE if "disc" in case else cv2.MORPH_RECT, (size, size))
            f = cv2.dilate if is_dilation else cv2.erode
            call = lambda dst: f(img, k, dst=dst)
        else:
            f = ndi.grey_dilation if is_dilation else ndi.grey_erosion
            call = lambda dst: f(img, size=(size, size, 1), output=dst)
        ms, res = sbs.peer_call_ms(call, mode, min_time, out)
        if not np.array_equal(planes(res).astype(np.float32), ours(case, (3, H, W))):
            fail(job, "its extremes differ from ours")
    elif case == "distance":
        m = load("mask")
        if peer == "cv":
            src = (m != 1).astype(np.uint8)
            out = np.empty((H, W), np.float32) if warm else None
            call = lambda dst: cv2.distanceTransform(src, cv2.DIST_L2, cv2.DIST_MASK_PRECISE, dst=dst)
        else:
            src = m != 1
            out = np.empty((H, W), np.float64) if warm else None
            call = lambda dst: ndi.distance_transform_edt(src, distances=dst)
        ms, res = sbs.peer_call_ms(call, mode, min_time, out)
        err = float(np.max(np.abs(res.astype(np.float64) - ours(case, (H, W)))))
        if not err <= 1e-3:
            fail(job, "its distances differ from ours by up to %g" % err)
        note = "err %.1e" % err
    elif case == "label":
        fg = load("mask") == 1
        if peer == "cv":
            src = fg.astype(np.uint8)
            out = np.empty((H, W), np.int32) if warm else None
            call = lambda dst: cv2.connectedComponents(src, labels=dst, connectivity=8, ltype=cv2.CV_32S)[1]
        elif peer == "scipy":
            out = np.empty((H, W), np.int32) if warm else None
            structure = np.ones((3, 3), bool)
            call = lambda dst: ndi.label(fg, structure=structure, output=dst)[0] if dst is None else (ndi.label(fg, structure=structure, output=dst), dst)[1]
        else:
            out = None
            call = lambda dst: skimage.measure.label(fg, connectivity=2)
        ms, res = sbs.peer_call_ms(call, mode, min_time, out)
        a = ours(case, (H, W))[fg].astype(np.int64)
        b = np.asarray(res)[fg].astype(np.int64)
        na, nb, nab = len(np.unique(a)), len(np.unique(b)), len(np.unique(a * (1 << 32) + b))
        if not na == nb == nab:
            fail(job, "its components differ from ours (%d ours, %d its, %d pairs)" % (na, nb, nab))
        note = "%d regions" % nb
    elif case == "watershed":
        seeds = load("seeds")
        if peer == "skimage":
            relief = load("relief")
            out = None
            call = lambda dst: skimage.segmentation.watershed(relief, markers=seeds)
        else:
            picture = np.repeat((load("relief") / 4).astype(np.uint8)[:, :, None], 3, axis=2)
            out = np.empty_like(seeds) if warm else None
            def call(dst):
                markers = seeds.copy() if dst is None else dst
                if dst is not None:
                    markers[...] = seeds
                cv2.watershed(picture, markers)
                return markers
        ms, res = sbs.peer_call_ms(call, mode, min_time, out)
        res = np.asarray(res)
        inside = res != -1  # cv2.watershed's boundaries
        if not (np.all(res[inside] >= 1) and np.all(res[inside] <= 600)):
            fail(job, "it leaves pixels without a seed's label")
        note = "agree %.1f%%" % (100.0 * np.mean(res[inside] == ours(case, (H, W))[inside]))
    elif case == "displacement":
        a, b = load("frame_a"), load("frame_b")
        flow = cv2.optflow.DualTVL1OpticalFlow_create()
        out = np.empty((FH, FW, 2), np.float32) if warm else None
        call = lambda dst: flow.calc(a, b, dst)
        ms, res = sbs.peer_call_ms(call, mode, min_time, out)
        inner = np.asarray(res)[32:-32, 32:-32]
        medians = [float(np.median(inner[:, :, c])) for c in (0, 1)]
        if not (abs(medians[0] - 3) < 0.4 and abs(medians[1] - 2) < 0.4):
            fail(job, "its field's medians (%.2f, %.2f) are not the motion (3, 2)" % tuple(medians))
        o = ours(case, (2, FH, FW))[:, 32:-32, 32:-32]
        note = "dist %.2f" % float(np.mean(np.hypot(inner[:, :, 0] - o[0], inner[:, :, 1] - o[1])))
    else:  # eikonal, dijkstra26
        metric = load("metric")
        call = lambda dst: skimage.graph.MCP_Geometric(metric, fully_connected=True).find_costs([(G // 2, G // 2)])[0]
        ms, res = sbs.peer_call_ms(call, mode, min_time, None)
        o = ours(case, (G, G)).astype(np.float64)
        diff = np.abs(res - o)
        # Dijkstra: the two charges differ by half a step's cost change; fast marching: the 8
        # directions overshoot the Euclidean length by up to 8.3%.
        excess = float(np.max(diff - 0.5) if case == "dijkstra26" else np.max(diff - 0.1 * o - 1))
        if not excess <= 0:
            fail(job, "its costs differ from ours beyond the tolerance by %.3g" % excess)
        note = "dev %.3f" % float(np.max(diff / np.maximum(o, 10)))
    print("%s %.4f %s" % (job, ms, "WRONG" if wrong else note))
    wrong.clear()
'''


peer_faults = []


def run_worker(d, mode, jobs, n):
    """{job: (ms, note)} of one worker process."""
    return sbs.noted_worker(d + "/worker.py", [d, mode, min_time] + jobs, n, peer_faults)


with tempfile.TemporaryDirectory() as d:
    open(d + "/worker.py", "w").write(WORKER)
    # The images of bench/morphology_bench.cpp.
    x = np.arange(W, dtype=np.int64)[None, :, None]; y = np.arange(H, dtype=np.int64)[:, None, None]
    c = np.arange(3, dtype=np.int64)[None, None, :]
    p = (7 * x + 13 * y + 3 * ((x * y) % 97) + 50 * c) % 256
    np.save(d + "/float.npy", p.astype(np.float32))
    np.save(d + "/uchar.npy", p.astype(np.uint8))
    x, y = x[:, :, 0], y[:, :, 0]
    h = ((np.uint64(73856093) * (x // 8).astype(np.uint64)) ^ (np.uint64(19349663) * (y // 8).astype(np.uint64))) & np.uint64(0xffffffff)
    np.save(d + "/mask.npy", np.where((h >> np.uint64(16)) % np.uint64(8) < 3, 1.0, 0.0).astype(np.float32))
    np.save(d + "/relief.npy", (4 * (np.abs(x % 300 - 150) + np.abs(y % 200 - 100)) + (31 * x + 17 * y) % 7).astype(np.float32))
    seeds = np.zeros((H, W), np.int32)
    k = np.arange(600, dtype=np.int64)
    seeds[(k * 104729) % H, (k * 7919) % W] = k + 1
    np.save(d + "/seeds.npy", seeds)
    g = np.arange(G)
    t = lambda u, n: np.abs((u + 960) % n - n // 2)
    frame = lambda x, y: (2 * t(x, 64) + 3 * t(y, 48) + t(x + y, 80)).astype(np.uint8)
    fx, fy = np.arange(1024, dtype=np.int64)[None, :], np.arange(768, dtype=np.int64)[:, None]
    np.save(d + "/frame_a.npy", frame(fx, fy))
    np.save(d + "/frame_b.npy", frame(fx - 3, fy - 2))
    np.save(d + "/metric.npy", (np.float32(1) + ((g[None, :] // 50 + g[:, None] // 50) % 2).astype(np.float32) / np.float32(2)))
    p.astype("<f4").tofile(d + "/float.raw")
    p.astype(np.uint8).tofile(d + "/uchar.raw")
    run = lambda *cmd: subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    run("vips", "rawload", d + "/float.raw", d + "/float.v", str(W), str(H), "3", "--format", "float")
    run("vips", "rawload", d + "/uchar.raw", d + "/uchar.v", str(W), str(H), "3", "--format", "uchar")
    del p, x, y, h
    # Our results, which every peer is checked against.
    subprocess.run([bench, "--dump", d], check=True, env=sbs.ours_env(threads))

    sbs.describe_machine(bench)

    ours_warm, peer_warm, notes, ours_cold, peer_cold = sbs.noted_rounds(
        bench, "morphology/", cases, PEERS, lambda mode, jobs, n: run_worker(d, mode, jobs, n), threads, repeat, cold,
        min_time, only)

    # libvips at N threads: rank windows as whole commands, net of a copy of the input.
    vips_t, vips_base, vips_wrong = {}, {}, set()
    for _ in range(repeat):
        for t in sorted({case.split("/")[1] for case in VIPS}):
            vips_base.setdefault(t, []).append(sbs.command_ms(["vips", "copy", "%s/%s.v" % (d, t), d + "/copy.v"], threads))
        for case, (size, index) in VIPS.items():
            t = case.split("/")[1]
            cmd = ["vips", "rank", "%s/%s.v" % (d, t), d + "/out.v", str(size), str(size), str(index)]
            vips_t.setdefault(case, []).append(sbs.command_ms(cmd, threads))
    for case, (size, index) in VIPS.items():
        t = case.split("/")[1]
        run("vips", "rank", "%s/%s.v" % (d, t), d + "/out.v", str(size), str(size), str(index))
        run("vips", "rawsave", d + "/out.v", d + "/out.raw")
        theirs = np.fromfile(d + "/out.raw", np.float32 if t == "float" else np.uint8).reshape(H, W, 3)
        mine = np.fromfile(d + "/" + case.replace("/", "_") + ".raw", np.float32).reshape(3, H, W)
        diff = np.abs(theirs.transpose(2, 0, 1).astype(np.float32) - mine)
        if diff.max() > 0:
            peer_faults.append("vips rank %s: its extremes differ from ours at %d values, by up to %g" %
                               (case, int(np.count_nonzero(diff)), float(diff.max())))
            vips_wrong.add(case)
    print("load average at the end: %s" % sbs.load())

    print("\nmorphology, times in ms; ratio = ours / theirs (below 1: ours is faster); N = %d threads" % threads)
    print(sbs.legend(repeat, min_time, cold, "net of a copy"))
    head = "%-18s %-8s %-14s | %8s %8s %5s %8s %8s %5s | %8s %8s %5s %8s %8s %5s | %8s %5s"
    print(head % (("case", "peer", "check") + tuple(h.replace("cv", "peer") for h in sbs.WARM_COLD_HEAD) + ("vips-N", "r")))
    for case in cases:
        vn = sbs.median(vips_t[case]) - sbs.median(vips_base[case.split("/")[1]]) if case in vips_t else None
        for i, peer in enumerate(PEERS[case]):
            job = case + ":" + peer
            warm = ({k: v for k, v in ours_warm.items() if k[0] == case},
                    {(case, n): v for (j, n), v in peer_warm.items() if j == job})
            cold_pair = ({k: v for k, v in ours_cold.items() if k[0] == case},
                         {(case, n): v for (j, n), v in peer_cold.items() if j == job})
            cells, ref = sbs.warm_cold_cells(case, threads, warm, cold_pair)
            extra = [sbs.fmt(vn), "WRONG" if case in vips_wrong else sbs.ratio(ref, vn)] if i == 0 and vn is not None else ["", ""]
            print(head % tuple([case if i == 0 else "", peer, notes.get(job, "")[:14]] + cells + extra))
    for line in peer_faults:
        print("WRONG result of a peer (its time is shown all the same): " + line)
EOF
