#!/usr/bin/env bash
# Drawing on 4096x4096x3 canvases, side by side in one run: our benchmarks (bench/draw_bench and
# bench/text_fractal_bench), OpenCV (cv2.line, cv2.circle, cv2.fillPoly, cv2.floodFill,
# cv2.putText, timed in memory, one thread), Cairo (image surfaces in memory, antialiasing off, one
# thread) and ImageMagick (an MVG drawing, net of a load-and-save baseline, as a reference figure).
# The same shapes on every side: 100,000 random lines (opaque, then at opacity 0.5 where the peer
# can blend), 10,000 filled circles of radius 1 to 64, 10,000 filled 6-vertex polygons in 256-pixel
# boxes, a flood fill of the whole canvas, and 1,000 texts of 24 characters at heights 13 and 64.
# Our Mandelbrot set at 256 iterations is shown at 1 and N threads with its speed-up, and the cost
# the interpreter adds to each of 10,000 `line` items given as one command line
# (bench/draw_commands_bench, the library calls in the same run).
# Prints the times and the ratios (ours / theirs; below 1 is faster).
#
# Where the comparison is uneven it says so: our polygons and flood fill exist for float canvases
# only (the peers fill 8-bit ones); Cairo's surfaces have four bytes per pixel; OpenCV draws no
# translucent lines, so the lines at opacity 0.5 compare with Cairo alone. Text is another
# algorithm on each side: ours pastes whole glyphs of the built-in fonts through their masks,
# OpenCV strokes its Hershey vector font (scaled to the same height, one-pixel strokes) and
# ImageMagick renders DejaVu Sans Mono with FreeType.
#
# Needs: python3-opencv, python3-cairo, imagemagick (Debian; installed here when missing), and a
# build with bench/draw_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/draw_bench}
text_bench=${TEXT_BENCH:-$(dirname "$bench")/text_fractal_bench}
commands_bench=${COMMANDS_BENCH:-$(dirname "$bench")/draw_commands_bench}
threads=${THREADS:-8}
repeat=${REPEAT:-3}
python=/usr/bin/python3
convert=/usr/bin/convert-im6.q16

[ -x "$bench" ] || { echo "draw_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
[ -x "$text_bench" ] || { echo "draw_compare: no benchmark at $text_bench (build it first)" >&2; exit 1; }
if ! $python -c 'import cv2, cairo' 2>/dev/null || [ ! -x $convert ]; then
  apt-get install -y --no-install-recommends python3-opencv python3-cairo imagemagick >/dev/null
fi

print_machine "$bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A ours peer_cv peer_cairo peer_im

# The shapes, by the benchmark's generator, and the peers' timings (in memory, the best of the
# rounds, each figure the mean of a loop of at least half a second).
peers() {
  $python - "$work" <<'PYEOF'
import sys, time, numpy as np, cv2, cairo
work = sys.argv[1]
cv2.setNumThreads(1)
W = H = 4096
state = 12345
def nxt(r):
    global state
    state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
    return (state >> 32) % r
lines = [(nxt(W), nxt(W), nxt(W), nxt(W)) for _ in range(100000)]
state = 12345
circles = [(nxt(W), nxt(H), 1 + nxt(64)) for _ in range(10000)]
state = 12345
polys = []
for _ in range(10000):
    bx, by = nxt(W - 256), nxt(H - 256)
    polys.append(np.array([(bx + nxt(256), by + nxt(256)) for _ in range(6)], np.int32))
text = "Quick brown fox 0123456!"
# Our texts' top-left corners; OpenCV places the baseline, ImageMagick the baseline too.
text_at = lambda k, h: (k * 37 % (W - 400), k * 53 % (H - h))
font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
for h in (13, 64):
    with open(work + "/text%d.mvg" % h, "w") as f:
        f.write("viewbox 0 0 4096 4096\nfill rgb(250,120,30)\nstroke none\ntext-antialias 0\n")
        f.write("font '%s'\nfont-size %d\n" % (font_file, h))
        for k in range(1000):
            x, y = text_at(k, h)
            f.write("text %d,%d '%s'\n" % (x, y + h, text))
with open(work + "/empty.mvg", "w") as f:
    f.write("viewbox 0 0 4096 4096\n")
# ImageMagick's time for lines grows far beyond the others' (a run of all 100,000 takes many
# minutes): it draws the first 1,000, a figure of its own.
with open(work + "/lines.mvg", "w") as f:
    f.write("viewbox 0 0 4096 4096\nstroke rgb(200,100,50)\nstroke-antialias 0\n")
    for l in lines[:1000]: f.write("line %d,%d %d,%d\n" % l)
with open(work + "/circles.mvg", "w") as f:
    f.write("viewbox 0 0 4096 4096\nfill rgb(200,100,50)\nstroke none\nstroke-antialias 0\n")
    for x, y, r in circles: f.write("circle %d,%d %d,%d\n" % (x, y, x + r, y))
with open(work + "/polygons.mvg", "w") as f:
    f.write("viewbox 0 0 4096 4096\nfill rgb(200,100,50)\nstroke none\nstroke-antialias 0\n")
    for p in polys: f.write("polygon " + " ".join("%d,%d" % (x, y) for x, y in p) + "\n")
def mean_ms(f):
    f(); k = 0; t0 = time.perf_counter()
    while True:
        f(); k += 1; t = time.perf_counter() - t0
        if t >= 0.5: return t / k * 1000
img = np.zeros((H, W, 3), np.uint8)
colour = (50, 100, 200)
def cv_lines():
    for x0, y0, x1, y1 in lines: cv2.line(img, (x0, y0), (x1, y1), colour, 1, cv2.LINE_8)
def cv_circles():
    for x, y, r in circles: cv2.circle(img, (x, y), r, colour, -1, cv2.LINE_8)
def cv_polygons():
    for p in polys: cv2.fillPoly(img, [p], colour, cv2.LINE_8)
fills = [0]
def cv_flood():
    fills[0] ^= 1
    mask = np.zeros((H + 2, W + 2), np.uint8)
    cv2.floodFill(img, mask, (W // 2, H // 2), colour if fills[0] else (0, 0, 0), flags=4)
def cv_text(h):
    (_, h1), b1 = cv2.getTextSize(text, cv2.FONT_HERSHEY_SIMPLEX, 1.0, 1)
    scale = h / (h1 + b1)
    (_, ascent), _ = cv2.getTextSize(text, cv2.FONT_HERSHEY_SIMPLEX, scale, 1)
    def run():
        for k in range(1000):
            x, y = text_at(k, h)
            cv2.putText(img, text, (x, y + ascent), cv2.FONT_HERSHEY_SIMPLEX, scale, (30, 120, 250), 1, cv2.LINE_8)
    return run
print("cv lines/uchar/o1 %.3f" % mean_ms(cv_lines))
print("cv circles/uchar %.3f" % mean_ms(cv_circles))
print("cv polygons %.3f" % mean_ms(cv_polygons))
img[:] = 0
print("cv flood_fill %.3f" % mean_ms(cv_flood))
img[:] = 0
print("cv text/13 %.3f" % mean_ms(cv_text(13)))
print("cv text/64 %.3f" % mean_ms(cv_text(64)))
surface = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
ctx = cairo.Context(surface)
ctx.set_antialias(cairo.ANTIALIAS_NONE)
ctx.set_line_width(1)
def cairo_lines(alpha):
    def run():
        ctx.set_source_rgba(200 / 255, 100 / 255, 50 / 255, alpha)
        for x0, y0, x1, y1 in lines:
            ctx.move_to(x0 + 0.5, y0 + 0.5); ctx.line_to(x1 + 0.5, y1 + 0.5); ctx.stroke()
        surface.flush()
    return run
def cairo_circles():
    ctx.set_source_rgb(200 / 255, 100 / 255, 50 / 255)
    for x, y, r in circles:
        ctx.arc(x + 0.5, y + 0.5, r + 0.5, 0, 6.283185307179586); ctx.fill()
    surface.flush()
def cairo_polygons():
    ctx.set_source_rgb(200 / 255, 100 / 255, 50 / 255)
    for p in polys:
        ctx.move_to(p[0][0] + 0.5, p[0][1] + 0.5)
        for x, y in p[1:]: ctx.line_to(x + 0.5, y + 0.5)
        ctx.close_path(); ctx.fill()
    surface.flush()
print("cairo lines/uchar/o1 %.3f" % mean_ms(cairo_lines(1.0)))
print("cairo lines/uchar/o0.5 %.3f" % mean_ms(cairo_lines(0.5)))
print("cairo circles/uchar %.3f" % mean_ms(cairo_circles))
print("cairo polygons %.3f" % mean_ms(cairo_polygons))
PYEOF
}

for _ in $(seq "$repeat"); do
  for n in 1 "$threads"; do
    while IFS=, read -r name ms; do keep_min ours "$name@$n" "$ms"; done < <(ours_round "$bench" "$n" "draw/")
    while IFS=, read -r name ms; do keep_min ours "$name@$n" "$ms"; done < <(ours_round "$text_bench" "$n" "BM_")
  done
  while read -r who name ms; do
    case $who in cv) keep_min peer_cv "$name" "$ms" ;; cairo) keep_min peer_cairo "$name" "$ms" ;; esac
  done < <(peers)
done

# ImageMagick: the same shapes read as an MVG drawing (its policy refuses -draw @file), net of an
# MVG drawing of nothing on the same canvas, saved alike.
base=$(best_ms $convert -size 4096x4096 -background black "mvg:$work/empty.mvg" "$work/out.ppm")
for s in lines circles polygons text13 text64; do
  peer_im[$s]=$(net "$(best_ms $convert -size 4096x4096 -background black "mvg:$work/$s.mvg" "$work/out.ppm")" "$base")
done

# Our benchmarks' names: lines/<type>/<threads>/<opacity flag>, text<type>/<height> (one thread
# whatever the count: text draws on the calling thread), mandelbrot/<threads>, the others
# <shape>/<type>/<threads>.
o() { echo "${ours[$1@$2]:-}"; }
echo
echo "draw 4096x4096x3, times in ms; ratio = ours / theirs (below 1: ours is faster); N = $threads threads"
printf "%-28s %9s %9s %9s %9s %7s %7s %7s\n" case ours-1 ours-N opencv cairo cv-ratio ca-ratio im-ms
row() {
  local label=$1 key1=$2 keyN=$3 cv=$4 ca=$5 im=$6
  local o1 on
  o1=$(o "$key1" 1); on=$(o "$keyN" "$threads")
  printf "%-28s %9s %9s %9s %9s %7s %7s %7s\n" "$label" "${o1:--}" "${on:--}" "${cv:--}" "${ca:--}" \
    "$(ratio "$o1" "$cv")" "$(ratio "$o1" "$ca")" "${im:--}"
}
row "lines uchar opaque" "lines/uchar/1/0" "lines/uchar/$threads/0" "${peer_cv[lines/uchar/o1]:-}" "${peer_cairo[lines/uchar/o1]:-}" ""
row "lines uchar opacity 0.5" "lines/uchar/1/1" "lines/uchar/$threads/1" "" "${peer_cairo[lines/uchar/o0.5]:-}" ""
row "lines float opaque" "lines/float/1/0" "lines/float/$threads/0" "${peer_cv[lines/uchar/o1]:-}" "${peer_cairo[lines/uchar/o1]:-}" ""
row "lines float opacity 0.5" "lines/float/1/1" "lines/float/$threads/1" "" "${peer_cairo[lines/uchar/o0.5]:-}" ""
row "circles uchar" "circles/uchar/1" "circles/uchar/$threads" "${peer_cv[circles/uchar]:-}" "${peer_cairo[circles/uchar]:-}" "${peer_im[circles]}"
row "circles float" "circles/float/1" "circles/float/$threads" "${peer_cv[circles/uchar]:-}" "${peer_cairo[circles/uchar]:-}" ""
row "polygons (ours float)" "polygons/float/1" "polygons/float/$threads" "${peer_cv[polygons]:-}" "${peer_cairo[polygons]:-}" "${peer_im[polygons]}"
row "flood fill (ours float)" "flood_fill/float/1" "flood_fill/float/$threads" "${peer_cv[flood_fill]:-}" "" ""
row "text uchar height 13" "text<unsigned char>/13" "text<unsigned char>/13" "${peer_cv[text/13]:-}" "" "${peer_im[text13]}"
row "text uchar height 64" "text<unsigned char>/64" "text<unsigned char>/64" "${peer_cv[text/64]:-}" "" "${peer_im[text64]}"
row "text float height 13" "text<float>/13" "text<float>/13" "${peer_cv[text/13]:-}" "" ""
row "text float height 64" "text<float>/64" "text<float>/64" "${peer_cv[text/64]:-}" "" ""
m1=$(o mandelbrot/1 1); mN=$(o "mandelbrot/$threads" "$threads")
echo
echo "mandelbrot 4096x4096 float, 256 iterations: ${m1:--} ms at 1 thread, ${mN:--} ms at $threads, speed-up $(ratio "$m1" "$mN")"
if [ -x "$commands_bench" ]; then
  # Its console line: the interpreter's time, then the counters added_us_per_item, interpreter_ms, library_ms.
  line=$(OMP_NUM_THREADS=1 "$commands_bench" 2>/dev/null | grep line_items || true)
  added=$(sed -n 's/.*added_us_per_item=\([^ ]*\).*/\1/p' <<<"$line")
  lib=$(sed -n 's/.*library_ms=\([^ ]*\).*/\1/p' <<<"$line")
  run=$(sed -n 's/.*interpreter_ms=\([^ ]*\).*/\1/p' <<<"$line")
  echo "10,000 line items, float canvas, 1 thread: interpreter ${run:--} ms, library ${lib:--} ms, added ${added:--} us per item"
fi
echo "ImageMagick, the first 1,000 of the lines: ${peer_im[lines]} ms"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
