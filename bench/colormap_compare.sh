#!/usr/bin/env bash
# Palette indexing and colour mapping side by side with ImageMagick, on the same image, with 1
# thread and with THREADS threads (default 8), in one run:
#   index, plain     ours: get_index(default map, 0)        IM: convert image -remap palette +dither
#   index, dithered  ours: get_index(default map, 1, true)  IM: convert image -dither FloydSteinberg -remap palette
#   map              ours: get_map(default map)             IM: convert indices palette -clut
# The image (2000x2000 RGB), the palette (the 256 colours of the default map) and the index image
# come from lists_bench itself (--dump-inputs). ImageMagick loads and saves its files: its figures
# are also given net of a plain copy (convert in out) of the same files, measured in the same run.
# Prints milliseconds (best of REPEAT runs) and the ratios ours / theirs (below 1: ours is faster).
#
# Needs: imagemagick (Debian), and a build with bench/lists_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/bench/lists_bench}
threads=${THREADS:-8}
repeat=${REPEAT:-3}
convert=/usr/bin/convert-im6.q16

[ -x "$bench" ] || { echo "colormap_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools colormap_compare imagemagick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --dump-inputs "$work"
# The colour table of -clut: the 256 colours as one row, read at whole positions.
cp "$work/palette.ppm" "$work/clut.ppm"

# Ours: median real time in ms of each benchmark at n threads.
ours_ms() {
  local filter=$1 n=$2
  OMP_NUM_THREADS=$n "$bench" --benchmark_filter="$filter" --benchmark_format=csv \
    --benchmark_repetitions="$repeat" --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, '/_median"?,/ { t = $3; if ($5 ~ /us/) t /= 1000; if ($5 ~ /ns/) t /= 1e6; printf "%.0f\n", t; exit }'
}

printf "%-16s %7s %9s %9s %9s %9s %12s\n" case threads ours_ms im_ms im_net_ms ours/im ours/im_net
for n in 1 "$threads"; do
  im=("$convert" -limit thread "$n")
  copy_rgb=$(best_ms "${im[@]}" "$work/image.ppm" "$work/copy.ppm")
  copy_gray=$(best_ms "${im[@]}" "$work/indices.pgm" "$work/copy.pgm")
  declare -A ours theirs base
  ours[plain]=$(ours_ms '^BM_index/'"$n"'/' "$n")
  theirs[plain]=$(best_ms "${im[@]}" "$work/image.ppm" +dither -remap "$work/palette.ppm" "$work/plain.ppm")
  base[plain]=$copy_rgb
  ours[dithered]=$(ours_ms '^BM_index_dithered' "$n")
  theirs[dithered]=$(best_ms "${im[@]}" "$work/image.ppm" -dither FloydSteinberg -remap "$work/palette.ppm" \
    "$work/dithered.ppm")
  base[dithered]=$copy_rgb
  ours[map]=$(ours_ms '^BM_map' "$n")
  theirs[map]=$(best_ms "${im[@]}" "$work/indices.pgm" -interpolate integer "$work/clut.ppm" -clut "$work/mapped.ppm")
  base[map]=$copy_gray
  for c in plain dithered map; do
    net=$(net "${theirs[$c]}" "${base[$c]}")
    # A net time at or below the copy's is no measurement: its ratio is "-".
    awk -v c="index, $c" -v n="$n" -v o="${ours[$c]}" -v t="${theirs[$c]}" -v b="$net" 'BEGIN {
      if (c == "index, map") c = "map";
      printf "%-16s %7d %9d %9.1f %9.1f %9.2f %12s\n", c, n, o, t, b, o / t, b > 0 ? sprintf("%.2f", o / b) : "-" }'
  done
done
