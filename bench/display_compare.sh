#!/usr/bin/env bash
# Showing a picture in a window, side by side in one run on a private X server (Xvfb 1920x1080x24):
# frames per second of our `display` of a 4000x3000 colour image into a 1024x768 window (unsigned
# char in mode 0, float in mode 3) at 1 and N threads; our `render` of a window-sized 1024x768x3
# byte picture against a memcpy of the same bytes (read and written); feh (-g 1024x768
# --scale-down) and ImageMagick (display -resize 1024x768) showing the same image from a PPM file,
# each from its start to its first window mapped, net of the same for a 16x16 PPM; and OpenCV's
# nearest resize to 1024x768 plus the conversion to BGRA in memory, the floor of the pixel work.
# Rounds alternate the sides; every figure is the median of the rounds.
#
# Uneven on purpose, and named so: the peers' net times include reading and decoding the PPM
# file and their own set-up of a window; ours is one frame into a window already open, from an
# image already in memory. OpenCV does only the pixel work, no window.
#
# Goals: unsigned char >= 60 frames/s at 1 thread and >= 150 at 8; float mode 3 >= 25 at 1
# thread and >= 60 at 8; our frame at most 1/5 of feh's net time at 1 thread; the window-sized
# render at least half of memcpy's bandwidth.
#
# Needs: xvfb, feh, imagemagick, python3-opencv (Debian; installed here when missing), and a build
# with bench/display_bench.
# Usage: bench/display_compare.sh [display_bench]   THREADS=N (default 8), REPEAT=N (default 5)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/display_bench}
threads=${THREADS:-8}
repeat=${REPEAT:-5}
python=/usr/bin/python3
magick_display=/usr/bin/display-im6.q16

[ -x "$bench" ] || { echo "display_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools display_compare opencv numpy imagemagick
if ! command -v feh >/dev/null || ! command -v Xvfb >/dev/null; then
  { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq feh xvfb; } >/dev/null 2>&1 || true
fi
for tool in feh Xvfb; do command -v $tool >/dev/null || { echo "display_compare: $tool is missing" >&2; exit 1; }; done

work=$(mktemp -d)
xvfb_pid=
# The server is this script's own: it ends with it, the work folder too.
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5> "$work/display" 2> "$work/xvfb.txt" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "display_compare: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

print_machine "$bench"
echo "X server: Xvfb 1920x1080x24 on $DISPLAY"

# The pictures the peers read: the large one as random bytes, the small one for their baseline.
$python - "$work" <<'PYEOF'
import sys, numpy as np
work = sys.argv[1]
rng = np.random.default_rng(7)
for name, (w, h) in (("large", (4000, 3000)), ("small", (16, 16))):
    with open(f"{work}/{name}.ppm", "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(rng.integers(0, 256, (h, w, 3), dtype=np.uint8).tobytes())
PYEOF

# Time from a peer's start to its first window mapped (the benchmark program spawns it from an
# argument vector and watches the root window).
to_window() { "$bench" --time-to-window "$@" 2>/dev/null; }

declare -A peer ours_ms
for round in $(seq "$repeat"); do
  keep_all peer feh_large "$(to_window feh -g 1024x768 --scale-down "$work/large.ppm")"
  keep_all peer feh_small "$(to_window feh -g 1024x768 --scale-down "$work/small.ppm")"
  keep_all peer im_large "$(to_window $magick_display -resize 1024x768 "$work/large.ppm")"
  keep_all peer im_small "$(to_window $magick_display -resize 1024x768 "$work/small.ppm")"
  for n in 1 "$threads"; do
    while IFS=, read -r name ms; do keep_all ours_ms "$name@$n" "$ms"; done < <(repeat=1 ours_medians "$bench" "$n" BM_ --benchmark_filter="/$n/real_time\$")
  done
  while IFS=, read -r name ms; do keep_all ours_ms "$name" "$ms"; done < <(repeat=1 ours_medians "$bench" 1 BM_ --benchmark_filter=memcpy)
  for n in 1 "$threads"; do
    keep_all peer "cv@$n" "$($python - "$n" <<'PYEOF'
import sys, time, numpy as np, cv2
cv2.setNumThreads(int(sys.argv[1]))
img = np.random.default_rng(7).integers(0, 256, (3000, 4000, 3), dtype=np.uint8)
out = None
best = []
for _ in range(20):
    t0 = time.perf_counter()
    small = cv2.resize(img, (1024, 768), interpolation=cv2.INTER_NEAREST)
    out = cv2.cvtColor(small, cv2.COLOR_RGB2BGRA)
    best.append((time.perf_counter() - t0) * 1000)
assert out.shape == (768, 1024, 4) and (out[:, :, 2] == small[:, :, 0]).all()
print("%.3f" % sorted(best)[len(best) // 2])
PYEOF
)"
  done
done

med() { median_of ${1}; }
fps() { awk -v ms="$1" 'BEGIN { if (ms > 0) printf "%.1f", 1000 / ms; else print "-" }'; }
goal() { awk -v a="$1" -v b="$2" 'BEGIN { print (a >= b) ? "met" : "missed" }'; }

feh_net=$(net "$(med "${peer[feh_large]}")" "$(med "${peer[feh_small]}")")
im_net=$(net "$(med "${peer[im_large]}")" "$(med "${peer[im_small]}")")
echo
echo "time to window (ms, median of $repeat): feh $(med "${peer[feh_large]}") - $(med "${peer[feh_small]}") = $feh_net net;" \
     "ImageMagick display $(med "${peer[im_large]}") - $(med "${peer[im_small]}") = $im_net net"
echo
printf '%-34s %10s %10s %12s\n' "case" "threads" "ms" "frames/s"
for n in 1 "$threads"; do
  for name in display_uchar_mode0 display_float_mode3; do
    ms=$(med "${ours_ms[$name/$n@$n]:-}")
    printf '%-34s %10s %10s %12s\n' "$name" "$n" "$ms" "$(fps "$ms")"
  done
  printf '%-34s %10s %10s\n' "OpenCV nearest resize + BGRA" "$n" "$(med "${peer[cv@$n]}")"
done
u1=$(fps "$(med "${ours_ms[display_uchar_mode0/1@1]}")") u8=$(fps "$(med "${ours_ms[display_uchar_mode0/$threads@$threads]}")")
f1=$(fps "$(med "${ours_ms[display_float_mode3/1@1]}")") f8=$(fps "$(med "${ours_ms[display_float_mode3/$threads@$threads]}")")
frame1=$(med "${ours_ms[display_uchar_mode0/1@1]}")
render1=$(med "${ours_ms[render_window_sized/1@1]}") copy=$(med "${ours_ms[memcpy_same_bytes]}")
echo
echo "render of 1024x768x3 bytes: $render1 ms at 1 thread, memcpy of the same bytes $copy ms:" \
     "$(ratio "$copy" "$render1") of memcpy's bandwidth"
echo "ours / OpenCV floor at 1 thread: $(ratio "$frame1" "$(med "${peer[cv@1]}")"); our frame / feh net: $(ratio "$frame1" "$feh_net")"
echo
echo "goals: bytes 1 thread $u1 >= 60 $(goal "$u1" 60); bytes $threads threads $u8 >= 150 $(goal "$u8" 150);" \
     "float 1 thread $f1 >= 25 $(goal "$f1" 25); float $threads threads $f8 >= 60 $(goal "$f8" 60);"
echo "       frame <= feh net / 5: $(goal "$(awk -v f="$feh_net" 'BEGIN { print f / 5 }')" "$frame1");" \
     "render >= 0.5 memcpy: $(goal "$(ratio "$copy" "$render1")" 0.5)"
