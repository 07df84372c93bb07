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
    env = dict(os.environ, OMP_NUM_THREADS=str(threads))
    limit = os.environ.get("LUMO_SIMD_LIMIT", "")
    if limit in _OPENCV_DISABLED:
        env["OPENCV_CPU_DISABLE"] = _OPENCV_DISABLED[limit]
    return env


def ours_env(threads):
    return dict(os.environ, OMP_NUM_THREADS=str(threads))


def tool_env(threads):
    # libvips and ImageMagick read their own thread counts.
    return dict(os.environ, VIPS_CONCURRENCY=str(threads), MAGICK_THREAD_LIMIT=str(threads))


def describe_machine(bench):
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    ours = subprocess.run([bench, "--simd-level"], capture_output=True, text=True, check=True).stdout.strip()
    probe = ("import cv2\n"
             "levels = [(256, 'avx512'), (11, 'avx2'), (10, 'avx'), (6, 'sse4.2')]\n"
             "print(next((n for c, n in levels if cv2.checkHardwareSupport(c)), 'baseline'))\n")
    cv = subprocess.run([PYTHON, "-c", probe], capture_output=True, text=True, env=opencv_env(1)).stdout.strip()
    affinity = sorted(os.sched_getaffinity(0))
    print("processor: %s; cores of this run: %s" % (model, ",".join(map(str, affinity))))
    print("ours runs: %s (LUMO_SIMD_LIMIT=%s); OpenCV runs: %s (OPENCV_CPU_DISABLE=%s); libvips and ImageMagick: "
          "their own builds" % (ours, os.environ.get("LUMO_SIMD_LIMIT", "unset"), cv or "?",
                                opencv_env(1).get("OPENCV_CPU_DISABLE", "unset")))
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
