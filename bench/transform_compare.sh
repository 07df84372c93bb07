#!/usr/bin/env bash
# Rotation by 10 degrees into the grown frame and warping by a smooth field, of a 6000x4000x3
# float image, zero outside, side by side in one run: our benchmark (bench/transform_bench),
# OpenCV (cv2.warpAffine, cv2.remap, timed in memory), libvips (vips similarity, vips mapim) and
# ImageMagick (+distort SRT, -compose displace), with 1 thread and with THREADS threads (default
# 8). Prints the times and the ratios (ours / theirs; below 1 is faster).
#
# Needs: python3-opencv, libvips-tools, imagemagick (Debian), and a build with bench/transform_bench.
# The command-line tools load and save their files: their figures are given net of a plain copy
# (vips copy, convert in out) of the image, measured in the same run. ImageMagick is the Q16
# build without HDRI (16-bit values) and its displace reads the field from an image of its own.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/transform_bench}
threads=${THREADS:-8}
repeat=${REPEAT:-3}
python=/usr/bin/python3
convert=/usr/bin/convert-im6.q16

[ -x "$bench" ] || { echo "transform_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools transform_compare opencv vips imagemagick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The image and field of the benchmark: v(x,y,c) = 200x/6000 + 50y/4000 + 20c;
# dx = 5 sin(2 pi y/300), dy = 5 cos(2 pi x/400), read at (x - dx, y - dy).
$python - "$work" <<'EOF'
import sys, numpy as np
d = sys.argv[1]
W, H = 6000, 4000
x = np.arange(W)[None, :]; y = np.arange(H)[:, None]
img = np.stack([200.0 * x / W + 50.0 * y / H + 20.0 * c for c in range(3)], axis=2).astype(np.float32)
dx = np.broadcast_to(5 * np.sin(2 * np.pi * y / 300), (H, W)); dy = np.broadcast_to(5 * np.cos(2 * np.pi * x / 400), (H, W))
np.save(d + "/img.npy", img)
np.save(d + "/mapx.npy", (x - dx).astype(np.float32)); np.save(d + "/mapy.npy", (y - dy).astype(np.float32))
# libvips: absolute positions, two float bands, raw.
np.stack([x - dx, y - dy], axis=2).astype("<f4").tofile(d + "/index.raw")
img.astype("<f4").tofile(d + "/img.raw")
# ImageMagick's displacement map: 50% grey is no move, the full range is +-scale pixels, and the
# map gives the offset that is added to the position read, so it holds -dx and -dy.
s = 5.0
m = np.zeros((H, W, 3), np.uint16)
m[..., 0] = np.round((0.5 - dx / (2 * s)) * 65535); m[..., 1] = np.round((0.5 - dy / (2 * s)) * 65535)
with open(d + "/map.ppm", "wb") as o:
    o.write(b"P6\n%d %d\n65535\n" % (W, H)); o.write(m.astype(">u2").tobytes())
with open(d + "/img.pfm", "wb") as o:  # bottom row first, little endian
    o.write(b"PF\n%d %d\n-1.0\n" % (W, H)); o.write(img.astype("<f4")[::-1].tobytes())
EOF
vips rawload "$work/img.raw" "$work/img.v" 6000 4000 3 --format float
vips rawload "$work/index.raw" "$work/index.v" 6000 4000 2 --format float
$convert "$work/img.pfm" "$work/img.mpc"
$convert "$work/map.ppm" "$work/map.mpc"

cases=(rotate/linear rotate/nearest rotate/cubic warp/linear warp/nearest warp/cubic)
declare -A ours cv vips im

# Ours (Google Benchmark) and OpenCV (in memory) time the same way: each figure is the mean time
# of a call over a loop of at least half a second, and the best of the rounds is kept. The rounds
# alternate the two, so that a change of the machine's load falls on both. The rotation maps the
# grown frame's centre to the image's centre, turning clockwise as displayed (the sign of our
# angle).
for _ in $(seq "$repeat"); do
  for n in 1 "$threads"; do
    while IFS=, read -r name ms; do keep_min ours "$name@$n" "$ms"; done < <(ours_round "$bench" "$n" "BM_")
    while read -r name ms; do keep_min cv "$name@$n" "$ms"; done < <($python - "$work" "$n" <<'EOF'
import sys, time, math, cv2, numpy as np
d, n = sys.argv[1], int(sys.argv[2])
cv2.setNumThreads(n)
img = np.load(d + "/img.npy"); mx = np.load(d + "/mapx.npy"); my = np.load(d + "/mapy.npy")
H, W = img.shape[:2]
a = math.radians(10); ca, sa = abs(math.cos(a)), abs(math.sin(a))
RW, RH = int(round(W * ca + H * sa)), int(round(W * sa + H * ca))
M = cv2.getRotationMatrix2D(((W - 1) / 2, (H - 1) / 2), -10, 1)
M[0, 2] += (RW - W) / 2; M[1, 2] += (RH - H) / 2
codes = {"linear": cv2.INTER_LINEAR, "nearest": cv2.INTER_NEAREST, "cubic": cv2.INTER_CUBIC}
def mean_ms(f):
    f(); k = 0; t0 = time.perf_counter()
    while True:
        f(); k += 1; t = time.perf_counter() - t0
        if t >= 0.5: return t / k * 1000
for m, code in codes.items():
    print("rotate/%s %.3f" % (m, mean_ms(lambda: cv2.warpAffine(img, M, (RW, RH), flags=code, borderMode=cv2.BORDER_CONSTANT, borderValue=0))))
    print("warp/%s %.3f" % (m, mean_ms(lambda: cv2.remap(img, mx, my, code, borderMode=cv2.BORDER_CONSTANT, borderValue=0))))
EOF
)
  done
done

base_v=$(VIPS_CONCURRENCY=$threads best_ms vips copy "$work/img.v" "$work/out.v")
base_m=$(MAGICK_THREAD_LIMIT=$threads best_ms $convert "$work/img.mpc" "$work/out.mpc")
declare -A vips_interp=([linear]=bilinear [nearest]=nearest [cubic]=bicubic)
declare -A im_interp=([linear]=Bilinear [nearest]=Nearest [cubic]=Catrom)
for m in linear nearest cubic; do
  vips[rotate/$m]=$(net "$(VIPS_CONCURRENCY=$threads best_ms vips similarity "$work/img.v" "$work/out.v" --angle -10 \
    --interpolate "${vips_interp[$m]}")" "$base_v")
  vips[warp/$m]=$(net "$(VIPS_CONCURRENCY=$threads best_ms vips mapim "$work/img.v" "$work/out.v" "$work/index.v" \
    --interpolate "${vips_interp[$m]}")" "$base_v")
  im[rotate/$m]=$(net "$(MAGICK_THREAD_LIMIT=$threads best_ms $convert "$work/img.mpc" -virtual-pixel black \
    -filter point -interpolate "${im_interp[$m]}" +distort SRT 10 "$work/out.mpc")" "$base_m")
  im[warp/$m]=$(net "$(MAGICK_THREAD_LIMIT=$threads best_ms $convert "$work/img.mpc" "$work/map.mpc" -virtual-pixel black \
    -interpolate "${im_interp[$m]}" -compose displace -set option:compose:args 5x5 -composite "$work/out.mpc")" "$base_m")
done

echo "rotate 10 deg. and warp 6000x4000x3 float, times in ms; ratio = ours / theirs (below 1: ours is faster); $threads threads for the N columns"
printf "%-16s %8s %8s %6s | %8s %8s %6s %8s %6s %8s %6s\n" case ours-1 cv-1 ratio ours-N cv-N ratio vips-N ratio im-N ratio
for c in "${cases[@]}"; do
  o1=${ours[$c@1]:-}; c1=${cv[$c@1]:-}; on=${ours[$c@$threads]:-}; cn=${cv[$c@$threads]:-}
  printf "%-16s %8.1f %8.1f %6s | %8.1f %8.1f %6s %8s %6s %8s %6s\n" "$c" "${o1:-0}" "${c1:-0}" "$(ratio "$o1" "$c1")" \
    "${on:-0}" "${cn:-0}" "$(ratio "$on" "$cn")" "${vips[$c]}" "$(ratio "$on" "${vips[$c]}")" "${im[$c]}" \
    "$(ratio "$on" "${im[$c]}")"
done
