# Helpers of the side-by-side benchmark scripts (imported by the Python parts of bench/*_compare.sh):
# timings of our benchmark programs, OpenCV workers and whole commands on the same terms, and the
# machine's description.
import csv
import io
import os
import statistics
import subprocess
import sys
import time

PYTHON = "/usr/bin/python3"

# OpenCV's dispatched sets that LUMO_SIMD_LIMIT leaves out, so that both sides run the same set.
_OPENCV_DISABLED = {
    "baseline": "SSE3,SSSE3,SSE4_1,POPCNT,SSE4_2,FP16,FMA3,AVX,AVX2,AVX_512F,AVX512_COMMON,AVX512_SKX",
    "avx": "FMA3,AVX2,AVX_512F,AVX512_COMMON,AVX512_SKX",
    "avx2": "AVX_512F,AVX512_COMMON,AVX512_SKX",
}


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def opencv_env(threads):
    # The workers import this module too.
    env = dict(os.environ, OMP_NUM_THREADS=str(threads), PYTHONPATH=os.path.dirname(os.path.abspath(__file__)))
    limit = os.environ.get("LUMO_SIMD_LIMIT", "")
    if limit in _OPENCV_DISABLED:
        env["OPENCV_CPU_DISABLE"] = _OPENCV_DISABLED[limit]
    return env


def ours_env(threads):
    return dict(os.environ, OMP_NUM_THREADS=str(threads))


def tool_env(threads):
    # libvips and ImageMagick read their own thread counts.
    return dict(os.environ, VIPS_CONCURRENCY=str(threads), MAGICK_THREAD_LIMIT=str(threads))


def describe_machine(bench, peer=None):
    """Prints the processor, the cores of this run, the vector set each side runs with (peer: the
    line of a peer other than OpenCV) and the load average."""
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    ours = subprocess.run([bench, "--simd-level"], capture_output=True, text=True, check=True).stdout.strip()
    if peer is None:
        probe = ("import cv2\n"
                 "levels = [(256, 'avx512'), (11, 'avx2'), (10, 'avx'), (6, 'sse4.2')]\n"
                 "print(next((n for c, n in levels if cv2.checkHardwareSupport(c)), 'baseline'))\n")
        cv = subprocess.run([PYTHON, "-c", probe], capture_output=True, text=True, env=opencv_env(1)).stdout.strip()
        peer = "OpenCV runs: %s (OPENCV_CPU_DISABLE=%s); libvips and ImageMagick: their own builds" % (
            cv or "?", opencv_env(1).get("OPENCV_CPU_DISABLE", "unset"))
    affinity = sorted(os.sched_getaffinity(0))
    print("processor: %s; cores of this run: %s" % (model, ",".join(map(str, affinity))))
    print("ours runs: %s (LUMO_SIMD_LIMIT=%s); %s" % (ours, os.environ.get("LUMO_SIMD_LIMIT", "unset"), peer))
    print("load average at the start: %s" % load())


def ours_round(bench, threads, prefix, min_time, extra=()):
    """{name: ms} of one run of a Google Benchmark program: each figure the mean real time of a call
    over the loop the library times (at least min_time seconds)."""
    out = subprocess.run([bench, "--benchmark_format=csv", "--benchmark_min_time=%g" % min_time] + list(extra),
                         capture_output=True, text=True, env=ours_env(threads), check=True).stdout
    times = {}
    for row in csv.DictReader(io.StringIO(out)):
        name = row["name"]
        if row.get("error_occurred") == "true":
            sys.exit("%s: %s: %s" % (os.path.basename(bench), name, row.get("error_message")))
        if name.startswith(prefix):
            name = name[len(prefix):]
        name = name.replace("/real_time", "")
        scale = {"ms": 1, "us": 1e-3, "ns": 1e-6, "s": 1e3}[row["time_unit"]]
        times[name] = float(row["real_time"]) * scale
    return times


def ours_cold(bench, threads, case):
    """ms of the first call of a case in a fresh process of our program (which checks its result)."""
    out = subprocess.run([bench, "--cold", case], capture_output=True, text=True, env=ours_env(threads))
    if out.returncode:
        sys.exit(out.stderr.strip() or "%s --cold %s failed" % (bench, case))
    return float(out.stdout.split()[-1])


def worker(script, args, threads):
    """Lines "name ms" of an OpenCV worker (a Python script run in a fresh process), as {name: ms}.
    The worker checks its results and exits non-zero, with a message, on a wrong one."""
    out = subprocess.run([PYTHON, script] + [str(a) for a in args], capture_output=True, text=True,
                         env=opencv_env(threads))
    if out.returncode:
        sys.exit(out.stderr.strip() or "%s failed" % script)
    return {line.split()[0]: float(line.split()[1]) for line in out.stdout.splitlines() if line.strip()}


def noted_worker(script, args, threads, faults):
    """{name: (ms, note)} of a worker that prints "name ms [note]" lines; its stderr lines "WRONG
    text" (a peer's result that differs from ours) are added to faults once each."""
    out = subprocess.run([PYTHON, script] + [str(a) for a in args], capture_output=True, text=True,
                         env=opencv_env(threads))
    if out.returncode:
        sys.exit(out.stderr.strip() or "%s failed" % script)
    for line in out.stderr.splitlines():
        if line.startswith("WRONG ") and line[6:] not in faults:
            faults.append(line[6:])
    res = {}
    for line in out.stdout.splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 2:
            res[parts[0]] = (float(parts[1]), parts[2] if len(parts) > 2 else "")
    return res


def peer_call_ms(call, mode, min_time, out):
    """(ms, result) of a peer's call on the terms of our benchmark programs: cold, the first call,
    which makes its own result (call(None)); warm, the mean over a loop of at least min_time seconds
    of calls writing into out (None for a peer that takes no output), after one call that touches
    it. The result is the last call's, or out where the call returns none."""
    if mode == "cold":
        t0 = time.perf_counter()
        result = call(None)
        return (time.perf_counter() - t0) * 1000, result
    call(out)
    k, t0 = 0, time.perf_counter()
    while True:
        result = call(out)
        k += 1
        el = time.perf_counter() - t0
        if el >= min_time:
            return el / k * 1000, out if result is None else result


def warm_rounds(bench, prefix, script, args, threads, repeat, min_time):
    """({(case, n): ms} ours, the same of an OpenCV worker) at 1 and threads threads: the best of
    repeat rounds that alternate the two sides, each figure a mean over >= min_time s."""
    ours, theirs = {}, {}
    for _ in range(repeat):
        for n in (1, threads):
            for k, v in ours_round(bench, n, prefix, min_time).items():
                ours[(k, n)] = min(v, ours.get((k, n), v))
            for k, v in worker(script, args, n).items():
                theirs[(k, n)] = min(v, theirs.get((k, n), v))
    print("load average after the warm rounds: %s" % load())
    return ours, theirs


def cold_rounds(bench, cases, script, args_of, threads, cold):
    """({(case, n): [ms]} ours, the same of an OpenCV worker): first calls of fresh processes, cold
    of each, the sides alternated. args_of(case) gives the worker's arguments and its name there."""
    ours, theirs = {}, {}
    for r in range(cold):
        for n in (1, threads):
            for case in cases:
                args, name = args_of(case)
                # Who goes first alternates: a process finds the memory the one before it freed,
                # which the kernel hands out faster than memory it must first gather.
                sides = [lambda: ours.setdefault((case, n), []).append(ours_cold(bench, n, case)),
                         lambda: theirs.setdefault((case, n), []).append(worker(script, args, n)[name])]
                for side in sides if r % 2 == 0 else sides[::-1]:
                    side()
    print("load average after the cold rounds: %s" % load())
    return ours, theirs


def noted_rounds(bench, prefix, cases, peers, run_worker, threads, repeat, cold, min_time, extra=()):
    """Warm and cold rounds of our program against workers that print notes, at 1 and threads
    threads, the sides alternated: (ours_warm, peer_warm, notes, ours_cold, peer_cold). Warm figures
    are {(case, n): ms} (best of repeat), cold ones {(case, n): [ms]}; the peers' keys are
    "case:peer" jobs, peers[case] lists a case's peers, and run_worker(mode, jobs, n) gives
    {job: (ms, note)} of one worker process."""
    jobs = [case + ":" + peer for case in cases for peer in peers[case]]
    ours_warm, peer_warm, notes = {}, {}, {}
    for _ in range(repeat):
        for n in (1, threads):
            for k, v in ours_round(bench, n, prefix, min_time, extra).items():
                ours_warm[(k, n)] = min(v, ours_warm.get((k, n), v))
            for job, (ms, note) in run_worker("warm", jobs, n).items():
                key = (job, n)
                peer_warm[key] = min(ms, peer_warm.get(key, ms))
                notes[job] = note
    print("load average after the warm rounds: %s" % load())
    our_cold, peer_cold = {}, {}
    for r in range(cold):
        for n in (1, threads):
            for case in cases:
                # Who goes first alternates, as in cold_rounds.
                def ours_side():
                    our_cold.setdefault((case, n), []).append(ours_cold(bench, n, case))
                def peers_side():
                    for peer in peers[case]:
                        job = case + ":" + peer
                        peer_cold.setdefault((job, n), []).append(run_worker("cold", [job], n)[job][0])
                for side in (ours_side, peers_side) if r % 2 == 0 else (peers_side, ours_side):
                    side()
    print("load average after the cold rounds: %s" % load())
    return ours_warm, peer_warm, notes, our_cold, peer_cold


def legend(repeat, min_time, cold, against):
    return ("warm: both reuse their output, best of %d means over >= %gs; cold: first call of a fresh process, median "
            "of %d; vips, im: whole commands %s, median of %d, against our cold N" % (repeat, min_time, cold, against,
                                                                                      repeat))


WARM_COLD_HEAD = ("ours-1", "cv-1", "r", "ours-N", "cv-N", "r", "cold-1", "cv", "r", "cold-N", "cv", "r")


def warm_cold_cells(case, threads, warm, cold):
    """The cells of WARM_COLD_HEAD for a case, and our cold figure at threads threads, from the
    (ours, theirs) pairs of warm_rounds and cold_rounds."""
    cells = []
    for n in (1, threads):
        o, c = warm[0].get((case, n)), warm[1].get((case, n))
        cells += [fmt(o), fmt(c), ratio(o, c)]
    for n in (1, threads):
        o, c = median(cold[0].get((case, n), [])), median(cold[1].get((case, n), []))
        cells += [fmt(o), fmt(c), ratio(o, c)]
    return cells, median(cold[0].get((case, threads), []))


def command_ms(cmd, threads):
    """Wall time in ms of one run of a command (its output discarded); a failure stops the script."""
    t0 = time.perf_counter()
    r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=tool_env(threads))
    ms = (time.perf_counter() - t0) * 1000
    if r.returncode:
        sys.exit("%s failed: %s" % (" ".join(cmd), r.stderr.decode(errors="replace").strip()))
    return ms


def median(values):
    return statistics.median(values) if values else None


def ratio(a, b):
    """a / b, "-" where either is missing or b is no measurement (at or below 0)."""
    if a is None or b is None or b <= 0:
        return "-"
    return "%.2f" % (a / b)


def fmt(v):
    return "-" if v is None else "%.1f" % v


def check_close(name, values, expected, tolerance):
    """Stops the script when a peer's values stray from the reference by more than the tolerance."""
    import numpy as np
    err = float(np.max(np.abs(values.astype(np.float64) - expected))) if values.size else 0.0
    if not err <= tolerance:
        sys.exit("%s: its result is off the reference by %g (tolerance %g)" % (name, err, tolerance))
    return err


def read_pfm(path):
    """The values of a PFM file, rows top first, as a float array (height, width[, 3])."""
    import numpy as np
    with open(path, "rb") as f:
        kind = f.readline().strip()
        w, h = map(int, f.readline().split())
        scale = float(f.readline())
        data = np.frombuffer(f.read(), "<f4" if scale < 0 else ">f4")
    shape = (h, w, 3) if kind == b"PF" else (h, w)
    return data[: int(np.prod(shape))].reshape(shape)[::-1].astype(np.float32)
