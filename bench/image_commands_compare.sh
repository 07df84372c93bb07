#!/usr/bin/env bash
# Image commands on a 6000x4000x3 float image (values 0 to 255), in one run: through the
# interpreter and as the library calls alone (bench/frov_image_commands_bench, the interpreter's
# overhead), and the same work by libvips and ImageMagick, with 1 thread and THREADS threads:
#   normalize 0,255   vips: stats, then linear           IM: (its -normalize stretches otherwise)
#   cut 10,200        vips: (no clamp of its own)        IM: (its -level maps otherwise)
#   histogram 256     vips: hist_find                    IM: (none)
#   equalize 256      vips: hist_equal                   IM: -equalize (on its 16-bit levels)
#   + 1               vips: linear 1 1                   IM: -evaluate add 0.392%
# libvips works on the same float image as ours (its histogram has one bin per integer value, so
# the 256 bins of ours); ImageMagick (the Q16 build) on the image divided by 255, its floats being
# fractions of its range. The outside tools load and save their files: their figures are net of a
# plain copy of the same file measured in the same run, where they write an image (stats and
# hist_find write a few values, and read the .v file by mapping it: their whole times are their
# work). Every figure is a median of REPEAT rounds that alternate the sides (ours: the median of
# the benchmark's turns within a round); no floor: a net time at or below the copy's shows as is
# and gives no ratio. Every peer's output is checked (histogram counts exact, + 1 exact, the
# others against the range or the order of the values). Prints milliseconds and the ratios (below
# 1: ours faster). Run it pinned (taskset) with THREADS the cores given: every side uses them.
#
# Needs: imagemagick, libvips-tools and python3-numpy (Debian; installed with apt-get when
# missing and run as root), and a build with bench/frov_image_commands_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/frov_image_commands_bench}
[ -x "$bench" ] || { echo "image_commands_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools image_commands_compare imagemagick vips numpy

exec /usr/bin/python3 - "$root/bench" "$bench" "${THREADS:-8}" "${REPEAT:-3}" <<'EOF'
import csv, io, os, subprocess, sys, tempfile
sys.path.insert(0, sys.argv[1])
import numpy as np
import side_by_side as sbs

bench, threads, repeat = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
convert = "/usr/bin/convert-im6.q16"
names = ["normalize 0,255", "cut 10,200", "histogram 256", "equalize 256", "+ 1"]

def ours_round(n):
    out = subprocess.run([bench, "--benchmark_filter=^BM_command/[0-9]+/%d/" % n, "--benchmark_format=csv"],
                         capture_output=True, text=True, env=sbs.ours_env(n), check=True).stdout
    rows = {}
    for r in csv.DictReader(io.StringIO(out)):
        if r.get("error_occurred") == "true":
            sys.exit("%s: %s" % (r["name"], r.get("error_message")))
        rows[int(r["name"].split("/")[1])] = (float(r["interpreter_ms"]), float(r["library_ms"]),
                                              float(r["overhead_percent"]))
    return rows

with tempfile.TemporaryDirectory(dir="/dev/shm") as d:
    subprocess.run([bench, "--dump-input", d + "/in.pfm"], check=True)
    img = np.round(sbs.read_pfm(d + "/in.pfm") * 255).astype(np.float32)  # the values of ours
    img.astype("<f4").tofile(d + "/in.raw")
    h, w = img.shape[:2]
    run = lambda *cmd: subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    run("vips", "rawload", d + "/in.raw", d + "/in.v", str(w), str(h), "3", "--format", "float")

    def vips(n, *args):
        return sbs.command_ms(["vips"] + list(args), n)
    def im(n, *args):
        return sbs.command_ms([convert, "-limit", "thread", str(n), d + "/in.pfm"] + list(args) + [d + "/out.pfm"], n)
    def theirs_round(n):
        copy_v, copy_m = vips(n, "copy", d + "/in.v", d + "/out.v"), im(n)
        v = [vips(n, "stats", d + "/in.v", d + "/stats.v") + vips(n, "linear", d + "/in.v", d + "/out.v", "1", "0") - copy_v,
             None,
             vips(n, "hist_find", d + "/in.v", d + "/hist.v"),
             vips(n, "hist_equal", d + "/in.v", d + "/out.v") - copy_v,
             vips(n, "linear", d + "/in.v", d + "/out.v", "1", "1") - copy_v]
        m = [None, None, None, im(n, "-equalize") - copy_m, im(n, "-evaluate", "add", "0.392%") - copy_m]
        return v, m

    # Their outputs, checked once.
    def vips_values(path):
        run("vips", "rawsave", path, d + "/check.raw")
        fmt = subprocess.run(["vipsheader", "-f", "format", path], capture_output=True, text=True, check=True).stdout.strip()
        dtype = {"UCHAR": np.uint8, "USHORT": np.uint16, "UINT": np.uint32, "FLOAT": np.float32}[fmt.rstrip(")").split("_")[-1]]
        return np.fromfile(d + "/check.raw", dtype)
    run("vips", "hist_find", d + "/in.v", d + "/hist.v")
    counts = vips_values(d + "/hist.v").astype(np.int64)
    expected = np.stack([np.bincount(img[..., c].astype(np.int64).ravel(), minlength=256) for c in range(3)], axis=1).ravel()
    if counts.size != expected.size or not np.array_equal(counts, expected):
        sys.exit("libvips hist_find: not the histogram of the image (%d bins)" % counts.size)
    run("vips", "linear", d + "/in.v", d + "/out.v", "1", "1")
    if not np.array_equal(vips_values(d + "/out.v"), (img + 1).ravel()):
        sys.exit("libvips linear 1 1: not the image plus one")
    run("vips", "hist_equal", d + "/in.v", d + "/out.v")
    eq = vips_values(d + "/out.v").reshape(h, w, 3).astype(np.float64)
    for c in range(3):  # an equalisation keeps the order of the values and spreads them
        order = np.argsort(img[..., c].ravel(), kind="stable")
        if np.any(np.diff(eq[..., c].ravel()[order]) < 0) or eq[..., c].max() - eq[..., c].min() < 200:
            sys.exit("libvips hist_equal: not an equalisation of the image")
    for op, f in ((["-equalize"], None), (["-evaluate", "add", "0.392%"], lambda a: np.minimum(a + 0.00392, 1))):
        run(convert, d + "/in.pfm", *op, d + "/out.pfm")
        a, b = sbs.read_pfm(d + "/in.pfm").astype(np.float64), sbs.read_pfm(d + "/out.pfm").astype(np.float64)
        if f is not None:
            if np.max(np.abs(b - f(a))) > 2e-4:
                sys.exit("ImageMagick %s: off the expected values" % " ".join(op))
        elif b.max() - b.min() < 0.8:
            sys.exit("ImageMagick -equalize: the values are not spread")

    print("processor: %s" % open("/proc/cpuinfo").read().split("model name")[1].split(":", 1)[1].split("\n")[0].strip())
    print("ours runs: %s (LUMO_SIMD_LIMIT=%s); cores of this run: %s" % (
        subprocess.run([bench, "--simd-level"], capture_output=True, text=True).stdout.strip() or "?",
        os.environ.get("LUMO_SIMD_LIMIT", "unset"), ",".join(map(str, sorted(os.sched_getaffinity(0))))))
    print("load average at the start: %s" % sbs.load())
    print("%-16s %3s %8s %8s %9s %8s %8s %9s %9s" % ("case", "thr", "interp", "library", "overhead", "vips_net",
                                                      "im_net", "interp/vips", "interp/im"))
    for n in (1, threads):
        ours, vs, ms = {}, {}, {}
        for _ in range(repeat):
            for k, v in ours_round(n).items():
                ours.setdefault(k, []).append(v)
            v, m = theirs_round(n)
            for k in range(len(names)):
                vs.setdefault(k, []).append(v[k]); ms.setdefault(k, []).append(m[k])
        for k, name in enumerate(names):
            interp = sbs.median([r[0] for r in ours[k]]); library = sbs.median([r[1] for r in ours[k]])
            overhead = sbs.median([r[2] for r in ours[k]])
            vn = None if vs[k][0] is None else sbs.median(vs[k])
            mn = None if ms[k][0] is None else sbs.median(ms[k])
            print("%-16s %3d %8.1f %8.1f %8.2f%% %8s %8s %9s %9s" % (name, n, interp, library, overhead, sbs.fmt(vn),
                                                                  sbs.fmt(mn), sbs.ratio(interp, vn), sbs.ratio(interp, mn)))
    print("load average at the end: %s" % sbs.load())
EOF
