#!/usr/bin/env bash
# Resizing 4000x3000x3 (float and unsigned char) by x0.5 and x2, side by side in one run: our
# benchmark, OpenCV (cv2.resize, timed in memory), libvips (vips resize / vips shrink) and
# ImageMagick (-sample, -scale, -filter ... -resize), on the same image, with 1 thread and with
# THREADS threads (default 8). Prints the times and the ratios (ours / theirs; below 1 is faster).
#
# Needs: python3-opencv, libvips-tools, imagemagick (Debian), and a build with bench/resize_bench.
# The command-line tools load and save their files: their figures are given net of plain copies
# (vips copy, convert in out) of files of the input and the output size, measured in the same run. ImageMagick here is the
# Q16 build without HDRI, so it resamples the float image as 16-bit values.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/bench/resize_bench}
threads=${THREADS:-8}
repeat=${REPEAT:-3}
python=/usr/bin/python3
convert=/usr/bin/convert-im6.q16

[ -x "$bench" ] || { echo "resize_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools resize_compare opencv vips imagemagick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The image of the benchmark: v(x,y,c) = 200x/4000 + 50y/3000 + c, truncated for unsigned char.
$python - "$work" <<'EOF'
import sys, numpy as np
d = sys.argv[1]
W, H = 4000, 3000
x = np.arange(W)[None, :, None]; y = np.arange(H)[:, None, None]; c = np.arange(3)[None, None, :]
f = 200.0 * x / W + 50.0 * y / H + c
np.save(d + "/float.npy", f.astype(np.float32))
np.save(d + "/uchar.npy", np.floor(f).astype(np.uint8))
with open(d + "/uchar.ppm", "wb") as o:
    o.write(b"P6\n%d %d\n255\n" % (W, H)); o.write(np.floor(f).astype(np.uint8).tobytes())
with open(d + "/float.pfm", "wb") as o:  # bottom row first, little endian
    o.write(b"PF\n%d %d\n-1.0\n" % (W, H)); o.write(f.astype("<f4")[::-1].tobytes())
EOF
for t in uchar float; do
  ext=$([ $t = uchar ] && echo ppm || echo pfm)
  vips copy "$work/$t.$ext" "$work/$t.v"
  $convert "$work/$t.$ext" "$work/$t.mpc"
  # Files of the two output sizes, for the load and save baselines.
  for s in x0.5 x2; do
    f=$([ $s = x0.5 ] && echo 0.5 || echo 2)
    vips resize "$work/$t.v" "$work/$t.$s.v" "$f" --kernel nearest
    $convert "$work/$t.mpc" -sample "$(awk -v f=$f 'BEGIN { print f * 100 }')%" "$work/$t.$s.mpc"
  done
done

methods=(nearest average linear cubic lanczos)
cases=()
for t in float uchar; do for m in "${methods[@]}"; do for s in x0.5 x2; do cases+=("$t/$m/$s"); done; done; done

declare -A ours cv vips im

# Ours (Google Benchmark) and OpenCV (in memory) time the same way: each figure is the mean time
# of a call over a loop of at least half a second, and the best of the rounds is kept. The rounds
# alternate the two, so that a change of the machine's load falls on both.
for _ in $(seq "$repeat"); do
  for n in 1 "$threads"; do
    while IFS=, read -r name ms; do keep_min ours "$name@$n" "$ms"; done < <(ours_round "$bench" "$n" "resize/")
    while read -r name ms; do keep_min cv "$name@$n" "$ms"; done < <($python - "$work" "$n" <<'EOF'
import sys, time, cv2, numpy as np
d, n = sys.argv[1], int(sys.argv[2])
cv2.setNumThreads(n)
codes = {"nearest": cv2.INTER_NEAREST, "average": cv2.INTER_AREA, "linear": cv2.INTER_LINEAR,
         "cubic": cv2.INTER_CUBIC, "lanczos": cv2.INTER_LANCZOS4}
def mean_ms(f):
    f(); k = 0; t0 = time.perf_counter()
    while True:
        f(); k += 1; t = time.perf_counter() - t0
        if t >= 0.5: return t / k * 1000
for t in ("float", "uchar"):
    img = np.load(d + "/" + t + ".npy")
    for m, code in codes.items():
        for s, f in (("x0.5", 0.5), ("x2", 2.0)):
            size = (int(4000 * f), int(3000 * f))
            print("%s/%s/%s %.3f" % (t, m, s, mean_ms(lambda: cv2.resize(img, size, interpolation=code))))
EOF
)
  done
done

for t in float uchar; do
  in_v="$work/$t.v"; in_m="$work/$t.mpc"
  copy_v=$(VIPS_CONCURRENCY=$threads best_ms vips copy "$in_v" "$work/out.v")
  copy_m=$(MAGICK_THREAD_LIMIT=$threads best_ms $convert "$in_m" "$work/out.mpc")
  for m in "${methods[@]}"; do
    for s in x0.5 x2; do
      f=$([ $s = x0.5 ] && echo 0.5 || echo 2); p=$([ $s = x0.5 ] && echo 50% || echo 200%)
      # Baseline: the mean of copying a file of the input size and one of the output size, which
      # stands for loading the input and saving the output.
      out_v=$(VIPS_CONCURRENCY=$threads best_ms vips copy "$work/$t.$s.v" "$work/out.v")
      out_m=$(MAGICK_THREAD_LIMIT=$threads best_ms $convert "$work/$t.$s.mpc" "$work/out.mpc")
      base_v=$(( (copy_v + out_v) / 2 )); base_m=$(( (copy_m + out_m) / 2 ))
      case $m in
        nearest) vcmd=(vips resize "$in_v" "$work/out.v" "$f" --kernel nearest); icmd=(-sample "$p") ;;
        average)
          if [ $s = x0.5 ]; then vcmd=(vips shrink "$in_v" "$work/out.v" 2 2)
          else vcmd=(vips resize "$in_v" "$work/out.v" 2 --kernel nearest); fi  # box growth is replication
          icmd=(-scale "$p") ;;
        linear) vcmd=(vips resize "$in_v" "$work/out.v" "$f" --kernel linear); icmd=(-filter Triangle -resize "$p") ;;
        cubic) vcmd=(vips resize "$in_v" "$work/out.v" "$f" --kernel cubic); icmd=(-filter Catrom -resize "$p") ;;
        lanczos) vcmd=(vips resize "$in_v" "$work/out.v" "$f" --kernel lanczos2); icmd=(-filter Lanczos2 -resize "$p") ;;
      esac
      vips[$t/$m/$s]=$(net "$(VIPS_CONCURRENCY=$threads best_ms "${vcmd[@]}")" "$base_v")
      im[$t/$m/$s]=$(net "$(MAGICK_THREAD_LIMIT=$threads best_ms $convert "$in_m" "${icmd[@]}" "$work/out.mpc")" "$base_m")
    done
  done
done

echo "resize 4000x3000x3, times in ms; ratio = ours / theirs (below 1: ours is faster); $threads threads for the N columns"
printf "%-22s %8s %8s %6s | %8s %8s %6s %8s %6s %8s %6s\n" case ours-1 cv-1 ratio ours-N cv-N ratio vips-N ratio im-N ratio
for c in "${cases[@]}"; do
  o1=${ours[$c@1]:-}; c1=${cv[$c@1]:-}; on=${ours[$c@$threads]:-}; cn=${cv[$c@$threads]:-}
  printf "%-22s %8.1f %8.1f %6s | %8.1f %8.1f %6s %8s %6s %8s %6s\n" "$c" "${o1:-0}" "${c1:-0}" "$(ratio "$o1" "$c1")" \
    "${on:-0}" "${cn:-0}" "$(ratio "$on" "$cn")" "${vips[$c]}" "$(ratio "$on" "${vips[$c]}")" "${im[$c]}" \
    "$(ratio "$on" "${im[$c]}")"
done
