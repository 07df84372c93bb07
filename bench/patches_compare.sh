#!/usr/bin/env bash
# Repair by patches side by side in one run, with 1 thread and THREADS threads (default 8): our
# benchmark (bench/patches_bench) against OpenCV and scikit-image (in memory), on the images that
# program describes:
#   patch denoising of 1024x1024x3, smoothness 0: patch 5, lookup 7, exact and fast, against
#     skimage.restoration.denoise_nl_means (patch_size 5, patch_distance 3, fast_mode off and on)
#     and cv2.fastNlMeansDenoisingColored (5, 7) on the 8-bit image; patch 7, lookup 21, fast,
#     against cv2.fastNlMeansDenoisingColored (7, 21);
#   local inpainting of 2048x2048x3 (16 discs of radius 24 and 1-pixel scratches), methods 0 and 1,
#     against cv2.inpaint TELEA and NS (radius 3), and of its 512x512 corner against
#     skimage.restoration.inpaint_biharmonic;
#   exemplar inpainting of a 48x48 hole in 512x512x3, patch 11, lookup 22, without and with blending
#     (size 16, 5 scales), against cv2.xphoto.inpaint SHIFTMAP and FSR_FAST;
#   PatchMatch of 1024x1024x3 against itself shifted by (7,3), 7x7 patches, 5 iterations, 5 tries:
#     no peer; its mean final score and its speed-up from 1 to THREADS threads are printed.
# Prints the times and the ratios (ours / theirs; below 1 is faster).
#
# On even terms:
# - the same input values on both sides (integers, exact in float and in 8 bits); OpenCV's denoising
#   and local inpainting take 8-bit images only, so they get the 8-bit copy and ours the float one
#   (its native type; a conversion would only add to our side);
# - different algorithms: none of the peers computes what ours does (other weights, other filling
#   orders), so no case compares bits: every side's output, ours included, is checked for what the
#   operation promises (denoising: the mean error to the clean image well below the noise's;
#   inpainting: known pixels kept, the filled ones in range) and its error to the clean image is
#   printed beside its time; a peer that fails its check is marked WRONG, its time kept;
# - skimage's functions and cv2.xphoto.inpaint run on one thread whatever the count: their N
#   column is the same single-threaded call;
# - warm: both sides reuse their output where the call lets them (ours frees each result, whose
#   buffer the library keeps; OpenCV writes into a preallocated dst), each figure the mean of a call
#   over a loop of at least MIN_TIME seconds (default 1), the best of REPEAT rounds (default 3) that
#   alternate the sides; cold: the first call in a fresh process on both sides, inputs made or
#   loaded before the clock starts, the median of COLD processes (default 3);
# - LUMO_SIMD_LIMIT limits both our paths and OpenCV's dispatched ones (OPENCV_CPU_DISABLE).
# Run it pinned (taskset -c 0-7) with THREADS the cores given: every side then uses them.
#
# Needs: python3-opencv, python3-numpy, python3-skimage (Debian; installed with apt-get when missing
# and run as root), and a build with bench/patches_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/patches_bench}
[ -x "$bench" ] || { echo "patches_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools patches_compare opencv numpy skimage

exec /usr/bin/python3 - "$root/bench" "$bench" "${THREADS:-8}" "${REPEAT:-3}" "${COLD:-3}" "${MIN_TIME:-1}" <<'EOF'
import subprocess, sys, tempfile
sys.path.insert(0, sys.argv[1])
import numpy as np
import side_by_side as sbs

bench, threads, repeat, cold, min_time = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])

# Our case -> its peers, in the order of the table.
PEERS = {
    "denoise/p5l7_exact": ["skimage", "cv"],
    "denoise/p5l7_fast": ["skimage", "cv"],
    "denoise/p7l21_fast": ["cv"],
    "inpaint/m0": ["telea", "ns"],
    "inpaint/m1": ["telea", "ns"],
    "inpaint/m0_crop512": ["biharmonic"],
    "inpaint/m1_crop512": ["biharmonic"],
    "inpaint_patch/plain": ["fsr_fast", "shiftmap"],
    "inpaint_patch/blend16x5": ["fsr_fast", "shiftmap"],
    "patchmatch/7x7": [],
}
cases = list(PEERS)

# The peers' side: each "case:peer" argument timed (warm: the loop of sbs.peer_call_ms; cold: the
# first call), its output checked, printed as "case:peer ms note".
WORKER = r'''
import os, sys, numpy as np, cv2
import side_by_side as sbs
import skimage.restoration as restoration
d, mode, min_time, jobs = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
cv2.setNumThreads(int(os.environ["OMP_NUM_THREADS"]))
inputs = {}
def load(name):
    if name not in inputs:
        inputs[name] = np.load(d + "/" + name + ".npy")
    return inputs[name]
wrong = []
def fail(job, text):
    # A peer's wrong result is named and flagged in the table; its time still stands beside ours.
    sys.stderr.write("WRONG %s: %s\n" % (job, text))
    wrong.append(text)
for job in jobs:
    case, peer = job.split(":")
    warm = mode == "warm"
    note = ""
    if case.startswith("denoise/"):
        patch, lookup = (5, 7) if case.startswith("denoise/p5l7") else (7, 21)
        if peer == "cv":
            img = load("noisy8")
            out = np.empty_like(img) if warm else None
            call = lambda dst: cv2.fastNlMeansDenoisingColored(img, dst, 10, 10, patch, lookup)
        else:
            img = load("noisy")
            fast = case.endswith("fast")
            out = None
            call = lambda dst: restoration.denoise_nl_means(img, patch_size=patch, patch_distance=lookup // 2, h=10,
                                                            fast_mode=fast, channel_axis=-1)
        ms, res = sbs.peer_call_ms(call, mode, min_time, out)
        err = float(np.mean(np.abs(np.asarray(res, np.float64) - load("clean"))))
        if not err < 7:
            fail(job, "its mean error to the clean image is %.2f" % err)
        note = "err %.2f" % err
    elif case.startswith("inpaint/"):
        crop = case.endswith("crop512")
        img8, mask = load("damaged8"), load("damage_mask")
        clean = load("smooth")
        if crop:
            img8, mask, clean = img8[:512, :512], mask[:512, :512], clean[:512, :512]
        if peer == "biharmonic":
            img = img8.astype(np.float32) / 255
            known = mask == 0
            out = None
            call = lambda dst: restoration.inpaint_biharmonic(img, mask != 0, channel_axis=-1)
            ms, res = sbs.peer_call_ms(call, mode, min_time, out)
            res = np.asarray(res, np.float64) * 255
            kept = np.allclose(res[known], img8[known], atol=1e-3)
        else:
            flags = cv2.INPAINT_TELEA if peer == "telea" else cv2.INPAINT_NS
            out = np.empty_like(img8) if warm else None
            call = lambda dst: cv2.inpaint(img8, mask, 3, flags, dst=dst)
            ms, res = sbs.peer_call_ms(call, mode, min_time, out)
            res = np.asarray(res, np.float64)
            kept = np.array_equal(res[mask == 0], img8[mask == 0])
        err = float(np.mean(np.abs(res[mask != 0] - clean[mask != 0])))
        if not kept:
            fail(job, "it changes known pixels")
        note = "err %.2f" % err
    else:  # inpaint_patch
        img8, valid = load("holed8"), load("hole_valid")
        alg = cv2.xphoto.INPAINT_FSR_FAST if peer == "fsr_fast" else cv2.xphoto.INPAINT_SHIFTMAP
        out = np.empty_like(img8)
        def call(dst):
            target = np.empty_like(img8) if dst is None else dst
            cv2.xphoto.inpaint(img8, valid, target, alg)
            return target
        ms, res = sbs.peer_call_ms(call, mode, min_time, out if warm else None)
        hole = valid == 0
        filled = np.asarray(res, np.float64)[hole]
        if not np.any(filled != 0):
            fail(job, "it leaves the hole black")
        moved = int(np.count_nonzero(np.any(res[~hole] != img8[~hole], axis=-1)))
        note = "err %.1f kn%d" % (float(np.mean(np.abs(filled - load("texture")[hole]))), moved)
    print("%s %.4f %s" % (job, ms, "WRONG" if wrong else note))
    wrong.clear()
'''


peer_faults = []


def run_worker(d, mode, jobs, n):
    """{job: (ms, note)} of one worker process."""
    return sbs.noted_worker(d + "/worker.py", [d, mode, min_time] + jobs, n, peer_faults)


def ours_raw(d, case, shape):
    return np.fromfile(d + "/" + case.replace("/", "_") + ".raw", np.float32).reshape(shape)


with tempfile.TemporaryDirectory() as d:
    open(d + "/worker.py", "w").write(WORKER)
    # The images of bench/patches_bench.cpp, as (row, column, channel) arrays.
    def grid(n):
        return (np.arange(n, dtype=np.uint64)[None, :, None], np.arange(n, dtype=np.uint64)[:, None, None],
                np.arange(3, dtype=np.uint64)[None, None, :])
    x, y, c = grid(1024)
    clean = 30 + 50 * ((x // 32 + y // 32 + c) % 4)
    h = ((np.uint64(73856093) * x) ^ (np.uint64(19349663) * y) ^ (np.uint64(83492791) * c)) & np.uint64(0xffffffff)
    noisy = clean.astype(np.int64) + ((h >> np.uint64(8)) % np.uint64(41)).astype(np.int64) - 20
    np.save(d + "/clean.npy", clean.astype(np.float64))
    np.save(d + "/noisy.npy", noisy.astype(np.float32))
    np.save(d + "/noisy8.npy", noisy.astype(np.uint8))
    x, y, c = grid(2048)
    smooth = (x // 16 + y // 16 + 40 * c) % 256
    xi, yi = x[:, :, 0].astype(np.int64), y[:, :, 0].astype(np.int64)
    damage = ((yi + 256 - 100) % 256 == 0) | ((xi + 256 - 60) % 256 == 0) | ((xi % 512 - 256) ** 2 + (yi % 512 - 256) ** 2 <= 576)
    damaged = np.where(damage[:, :, None], 255, smooth)
    np.save(d + "/smooth.npy", smooth.astype(np.float64))
    np.save(d + "/damaged8.npy", damaged.astype(np.uint8))
    np.save(d + "/damage_mask.npy", damage.astype(np.uint8) * 255)
    x, y, c = grid(512)
    texture = (7 * x + 13 * y + 3 * ((x * y) % np.uint64(97)) + 50 * c) % 256
    hole = np.zeros((512, 512), bool)
    hole[232:280, 232:280] = True
    np.save(d + "/texture.npy", texture.astype(np.float64))
    np.save(d + "/holed8.npy", np.where(hole[:, :, None], 0, texture).astype(np.uint8))
    np.save(d + "/hole_valid.npy", np.where(hole, 0, 255).astype(np.uint8))
    del x, y, c, h, xi, yi
    # Our results, checked by the program itself; their errors are printed beside the peers'.
    dumped = subprocess.run([bench, "--dump", d], check=True, capture_output=True, text=True, env=sbs.ours_env(threads))
    mean_score = dumped.stdout.strip().split()[-1]
    ours_notes = {}
    for case in ("denoise/p5l7_exact", "denoise/p5l7_fast", "denoise/p7l21_fast"):
        res = ours_raw(d, case, (3, 1024, 1024)).transpose(1, 2, 0)
        ours_notes[case] = "err %.2f" % float(np.mean(np.abs(res - clean)))
    for case, n in (("inpaint/m0", 2048), ("inpaint/m1", 2048), ("inpaint/m0_crop512", 512), ("inpaint/m1_crop512", 512)):
        res = ours_raw(d, case, (3, n, n)).transpose(1, 2, 0)
        m = damage[:n, :n]
        ours_notes[case] = "err %.2f" % float(np.mean(np.abs(res[m] - smooth[:n, :n][m])))
    for case in ("inpaint_patch/plain", "inpaint_patch/blend16x5"):
        res = ours_raw(d, case, (3, 512, 512)).transpose(1, 2, 0)
        moved = int(np.count_nonzero(np.any(res[~hole] != texture[~hole], axis=-1)))
        ours_notes[case] = "err %.1f kn%d" % (float(np.mean(np.abs(res[hole] - texture[hole]))), moved)

    sbs.describe_machine(bench)
    ours_warm, peer_warm, notes, ours_cold, peer_cold = sbs.noted_rounds(
        bench, "patches/", cases, PEERS, lambda mode, jobs, n: run_worker(d, mode, jobs, n), threads, repeat, cold,
        min_time, ())

    print("\nrepair by patches, times in ms; ratio = ours / theirs (below 1: ours is faster); N = %d threads" % threads)
    print(sbs.legend(repeat, min_time, cold, "-"))
    print("err: mean |result - clean| over the image (denoising) or the filled pixels; kn: known pixels changed")
    head = "%-24s %-10s %-16s %-16s | %8s %8s %5s %8s %8s %5s | %8s %8s %5s %8s %8s %5s"
    print(head % (("case", "peer", "ours", "check") + tuple(h.replace("cv", "peer") for h in sbs.WARM_COLD_HEAD)))
    for case in cases:
        for i, peer in enumerate(PEERS[case] or ["-"]):
            job = case + ":" + peer
            warm = ({k: v for k, v in ours_warm.items() if k[0] == case},
                    {(case, n): v for (j, n), v in peer_warm.items() if j == job})
            cold_pair = ({k: v for k, v in ours_cold.items() if k[0] == case},
                         {(case, n): v for (j, n), v in peer_cold.items() if j == job})
            cells, _ = sbs.warm_cold_cells(case, threads, warm, cold_pair)
            print(head % tuple([case if i == 0 else "", peer, ours_notes.get(case, "")[:16] if i == 0 else "",
                                notes.get(job, "")[:16]] + cells))
    pm1, pmn = ours_warm.get(("patchmatch/7x7", 1)), ours_warm.get(("patchmatch/7x7", threads))
    print("\npatchmatch/7x7 (parallel mode 1): mean final score %s; 1 thread %s ms, %d threads %s ms, speed-up %s"
          % (mean_score, sbs.fmt(pm1), threads, sbs.fmt(pmn), sbs.ratio(pm1, pmn)))
    for line in peer_faults:
        print("WRONG result of a peer (its time is shown all the same): " + line)
EOF
