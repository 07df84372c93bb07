#!/usr/bin/env bash
# Image files side by side: bench/formats_bench (a 6000x4000 RGB picture read into and written from a
# float list as PNG and PPM of 8 and 16 bits, 24-bit BMP, and a 6000x4000x3 float raw file, on tmpfs)
# against OpenCV (cv2.imread/cv2.imwrite), Pillow, libvips (vips copy, net of a .v to .v copy) and
# ImageMagick (convert-im6.q16 -limit thread N, net of its start and of an MPC load or a null: write),
# all on the same files in the same run at 1 and 8 threads, rounds alternated; cp of the same bytes is
# the limit. PNG peers write at zlib level 6 with default filters, as ours; the PNG figures are split
# into bare libpng/zlib (decoding and encoding the same pixels into a preallocated buffer) and our
# conversion. Times are the best (peers) or the median (ours) over the repetitions, in ms.
# Usage: bench/formats_compare.sh [path/to/formats_bench]   (REPEAT: default 3;
# LUMO_FORMATS_BENCH_DIR: default /dev/shm)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=${1:-$root/build/release/bench/formats_bench}
. "$root/bench/compare_common.sh"
need_tools formats_compare.sh opencv numpy vips imagemagick
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "formats_compare.sh: python3-pil is missing" >&2; exit 1; }
repeat=${REPEAT:-3}
dir=${LUMO_FORMATS_BENCH_DIR:-/dev/shm}
work=$(mktemp -d "$dir/formats_compare_XXXXXX")
trap 'rm -rf "$work"' EXIT
im=/usr/bin/convert-im6.q16
# Our threads sleep between the regions of a file instead of spinning: on a shared machine the
# spinning team takes the cores the reading thread needs (the peers' pools sleep too).
export OMP_WAIT_POLICY=PASSIVE

echo "processor: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "SIMD: $(grep -m1 -o -w -E 'avx512f|avx2|sse4_2' /proc/cpuinfo | sort -u | tr '\n' ' ')"

LUMO_FORMATS_BENCH_DIR=$work LUMO_FORMATS_BENCH_KEEP=1 "$bench" >/dev/null
for f in in8.png in16.png in8.ppm in16.ppm in.bmp in.raw; do
  [ -f "$work/$f" ] || { echo "formats_compare.sh: the benchmark left no $f" >&2; exit 1; }
done
# The peers' own in-memory forms of the inputs.
vips copy "$work/in8.png" "$work/in8.v"
vips copy "$work/in16.png" "$work/in16.v"
vips rawload "$work/in.raw" "$work/inf.v" 6000 4000 3 --format float
$im "$work/in8.png" "$work/in8.mpc"
$im "$work/in16.png" "$work/in16.mpc"
$im -size 6000x4000 -depth 32 -define quantum:format=floating-point "rgb:$work/in.raw" "$work/inf.mpc"

results=$work/results.csv
: >"$results"

# OpenCV and Pillow, timed inside Python (its start not counted).
python_peers() {
  /usr/bin/python3 - "$1" "$work" "$repeat" <<'PY' >>"$results"
import os, sys, time
import cv2, numpy
from PIL import Image
n, work, repeat = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
cv2.setNumThreads(n)
def best(f):
    t = None
    for _ in range(repeat):
        s = time.perf_counter(); f(); d = (time.perf_counter() - s) * 1000
        t = d if t is None or d < t else t
    return t
def out(peer, case, ms):
    print("%s,%s,%d,%.1f" % (peer, case, n, ms))
files = {"png8": "in8.png", "png16": "in16.png", "ppm8": "in8.ppm", "ppm16": "in16.ppm", "bmp": "in.bmp"}
png6 = [cv2.IMWRITE_PNG_COMPRESSION, 6]
for case, name in files.items():
    p = os.path.join(work, name)
    img = cv2.imread(p, cv2.IMREAD_UNCHANGED)
    assert img.shape == (4000, 6000, 3) and img.dtype == (numpy.uint16 if "16" in case else numpy.uint8), case
    out("opencv", "read/" + case, best(lambda: cv2.imread(p, cv2.IMREAD_UNCHANGED)))
    o = os.path.join(work, "cv_out." + name.split(".")[1])
    out("opencv", "write/" + case, best(lambda: cv2.imwrite(o, img, png6 if "png" in case else [])))
    assert (cv2.imread(o, cv2.IMREAD_UNCHANGED) == img).all(), case
    os.remove(o)
    # Pillow keeps 16-bit RGB only as 8 bits: no case of the same work.
    if "16" not in case:
        im = Image.open(p); im.load()
        out("pillow", "read/" + case, best(lambda: Image.open(p).load()))
        o = os.path.join(work, "pil_out." + name.split(".")[1])
        out("pillow", "write/" + case, best(lambda: im.save(o, compress_level=6) if "png" in case else im.save(o)))
        os.remove(o)
raw = os.path.join(work, "in.raw")
data = numpy.fromfile(raw, dtype=numpy.float32)
out("numpy", "read/raw", best(lambda: numpy.fromfile(raw, dtype=numpy.float32)))
o = os.path.join(work, "np_out.raw")
out("numpy", "write/raw", best(lambda: data.tofile(o)))
os.remove(o)
PY
}

# A tool's best time net of its baseline, into the results.
tool_case() {
  local peer=$1 case=$2 n=$3 base=$4; shift 4
  local t
  t=$(best_ms "$@")
  echo "$peer,$case,$n,$(net "$t" "$base")" >>"$results"
}

tool_peers() {
  local n=$1 w=$work base
  export VIPS_CONCURRENCY=$n
  base=$(best_ms vips copy "$w/in8.v" "$w/base.v")
  tool_case vips read/png8 "$n" "$base" vips copy "$w/in8.png" "$w/o.v"
  tool_case vips read/ppm8 "$n" "$base" vips copy "$w/in8.ppm" "$w/o.v"
  tool_case vips write/png8 "$n" "$base" vips copy "$w/in8.v" "$w/o.png[compression=6]"
  tool_case vips write/ppm8 "$n" "$base" vips copy "$w/in8.v" "$w/o.ppm"
  base=$(best_ms vips copy "$w/in16.v" "$w/base.v")
  tool_case vips read/png16 "$n" "$base" vips copy "$w/in16.png" "$w/o.v"
  tool_case vips read/ppm16 "$n" "$base" vips copy "$w/in16.ppm" "$w/o.v"
  tool_case vips write/png16 "$n" "$base" vips copy "$w/in16.v" "$w/o.png[compression=6]"
  tool_case vips write/ppm16 "$n" "$base" vips copy "$w/in16.v" "$w/o.ppm"
  base=$(best_ms vips copy "$w/inf.v" "$w/base.v")
  tool_case vips read/raw "$n" "$base" vips rawload "$w/in.raw" "$w/o.v" 6000 4000 3 --format float
  tool_case vips write/raw "$n" "$base" vips rawsave "$w/inf.v" "$w/o.raw"
  rm -f "$w"/o.* "$w/base.v"
  unset VIPS_CONCURRENCY

  local lim=(-limit thread "$n")
  base=$(best_ms $im "${lim[@]}" -size 1x1 xc: null:)
  for case in png8:in8.png png16:in16.png ppm8:in8.ppm ppm16:in16.ppm bmp:in.bmp; do
    tool_case imagemagick "read/${case%%:*}" "$n" "$base" $im "${lim[@]}" "$w/${case#*:}" null:
  done
  tool_case imagemagick read/raw "$n" "$base" $im "${lim[@]}" -size 6000x4000 -depth 32 \
    -define quantum:format=floating-point "rgb:$w/in.raw" null:
  base=$(best_ms $im "${lim[@]}" "$w/in8.mpc" null:)
  tool_case imagemagick write/png8 "$n" "$base" $im "${lim[@]}" "$w/in8.mpc" -define png:compression-level=6 "$w/o.png"
  tool_case imagemagick write/ppm8 "$n" "$base" $im "${lim[@]}" "$w/in8.mpc" "$w/o.ppm"
  tool_case imagemagick write/bmp "$n" "$base" $im "${lim[@]}" "$w/in8.mpc" -type truecolor "BMP3:$w/o.bmp"
  base=$(best_ms $im "${lim[@]}" "$w/in16.mpc" null:)
  tool_case imagemagick write/png16 "$n" "$base" $im "${lim[@]}" "$w/in16.mpc" -define png:compression-level=6 "$w/o.png"
  tool_case imagemagick write/ppm16 "$n" "$base" $im "${lim[@]}" "$w/in16.mpc" "$w/o.ppm"
  base=$(best_ms $im "${lim[@]}" "$w/inf.mpc" null:)
  tool_case imagemagick write/raw "$n" "$base" $im "${lim[@]}" "$w/inf.mpc" -depth 32 \
    -define quantum:format=floating-point "rgb:$w/o.raw"
  rm -f "$w"/o.*
}

for n in 1 8; do
  # The interpreter case carries counters of its own, which the CSV report refuses beside the
  # others: it runs on its own below.
  ours_medians "$bench" "$n" "" --benchmark_filter='^(read|write|libpng)' | sed "s/^/ours,/; s/,\([0-9.e+-]*\)$/,$n,\1/" >>"$results"
  python_peers "$n"
  tool_peers "$n"
done
for case in png8:in8.png png16:in16.png ppm8:in8.ppm ppm16:in16.ppm bmp:in.bmp raw:in.raw; do
  f=$work/${case#*:}
  echo "cp,read/${case%%:*},8,$(best_ms cp "$f" "$work/copy")" >>"$results"
  rm -f "$work/copy"
done

/usr/bin/python3 - "$results" <<'PY'
import sys
rows = {}
for line in open(sys.argv[1]):
    peer, case, n, ms = line.strip().split(",")
    case = case.split("/iterations")[0]
    case = "/".join(case.split("/")[:2])
    rows[(peer, case, int(n))] = float(ms)
def get(peer, case, n):
    return rows.get((peer, case, n))
def fmt(v):
    return "%8.0f" % v if v is not None else "%8s" % "-"
peers = ["opencv", "pillow", "vips", "imagemagick"]
cases = ["%s/%s" % (d, f) for f in ["png8", "png16", "ppm8", "ppm16", "bmp", "raw"] for d in ["read", "write"]]
print()
print("ms, best of the rounds (ours: median); raw peers of OpenCV's column: numpy.fromfile / tofile;")
print("vips raw maps the file (its net time is that of its own .v copy): no conversion, kept out of best/ours")
for n in (1, 8):
    print("\n%d thread%s" % (n, "s" if n > 1 else ""))
    print("%-12s %8s %8s %8s | %8s %8s %8s %8s | %9s %8s" % ("case", "ours", "libpng", "convert", "opencv", "pillow",
                                                             "vips", "magick", "best/ours", "ours/cp"))
    print("(libpng: bare libpng/zlib on the same pixels; convert: ours minus libpng, our conversion)")
    for case in cases:
        ours = get("ours", case, n)
        bare = get("ours", case.replace("read/", "libpng_decode/").replace("write/", "libpng_encode/"), n) if "png" in case else None
        conv = ours - bare if ours is not None and bare is not None else None
        vals = [get("numpy" if p == "opencv" and "raw" in case else p, case, n) for p in peers]
        known = [v for k, v in enumerate(vals) if v is not None and not (peers[k] == "vips" and "raw" in case)]
        best = min(known) if known else None
        cp = get("cp", case.replace("write/", "read/"), 8) if "png" not in case else None
        print("%-12s %s %s %s | %s | %9s %8s" % (case, fmt(ours), fmt(bare), fmt(conv), " ".join(fmt(v) for v in vals),
              "%.2f" % (best / ours) if best and ours else "-", "%.2f" % (ours / cp) if cp and ours and n == 8 else "-"))
PY

# i in.png o out.png through the interpreter against the two library calls it makes.
for n in 1 8; do
  echo
  echo "interpreter against the library calls, $n thread$([ "$n" -gt 1 ] && echo s):"
  OMP_NUM_THREADS=$n "$bench" --benchmark_filter='^interpreter/' --benchmark_counters_tabular=true 2>/dev/null |
    grep -E "^(Benchmark|interpreter/)"
done
