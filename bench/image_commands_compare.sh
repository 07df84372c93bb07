#!/usr/bin/env bash
# Image commands on a 6000x4000x3 float image, in one run: through the interpreter and as the
# library calls alone (bench/frov_image_commands_bench, the interpreter's overhead), and the
# same work by ImageMagick and libvips on the same image, with 1 thread and THREADS threads:
#   normalize 0,255   IM: -normalize              vips: stats, then linear
#   cut 10,200        IM: -level 3.92%,78.43%     vips: (no clamp of its own)
#   histogram 256     IM: (none)                  vips: hist_find
#   equalize 256      IM: -equalize               vips: hist_equal
#   + 1               IM: -evaluate add 0.392%    vips: linear 1 1
# The outside tools load and save their files: their figures are also given net of a plain copy
# of the same file (convert in out, vips copy in out) measured in the same run. Prints
# milliseconds (best of REPEAT runs; for ours the median of the benchmark's medians) and the ratios
# (below 1: ours faster). Run it pinned (taskset) with THREADS the cores given: every side uses them.
#
# Needs: imagemagick and libvips-tools (Debian), and a build with bench/frov_image_commands_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/frov_image_commands_bench}
threads=${THREADS:-8}
repeat=${REPEAT:-3}
convert=/usr/bin/convert-im6.q16

[ -x "$bench" ] || { echo "image_commands_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools image_commands_compare imagemagick vips

work=$(mktemp -d /dev/shm/image_commands_XXXXXX)
trap 'rm -rf "$work"' EXIT
"$bench" --dump-input "$work/in.pfm"
vips copy "$work/in.pfm" "$work/in.v"

# The benchmark's medians at n threads, "interpreter library overhead%" per case, one case per
# line: both sides are timed in turns within one benchmark, the overhead is the median of the pairs.
ours_ms() {
  OMP_NUM_THREADS=$1 "$bench" --benchmark_filter="^BM_command/[0-9]+/$1/" --benchmark_format=csv \
    --benchmark_repetitions="$repeat" --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i } next }
      /_median"?,/ { split($1, p, "/"); k = p[2] + 0; n = k + 1 > n ? k + 1 : n
        v[k] = sprintf("%.1f %.1f %.2f", $col["interpreter_ms"], $col["library_ms"], $col["overhead_percent"]) }
      END { for (k = 0; k < n; ++k) print v[k] }'
}

names=("normalize 0,255" "cut 10,200" "histogram 256" "equalize 256" "+ 1")
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-16s %3s %8s %8s %9s %8s %8s %9s %9s\n" case thr interp library overhead im_net vips_net \
  interp/im interp/vips
for n in 1 "$threads"; do
  mapfile -t ours < <(ours_ms "$n")
  im=("$convert" -limit thread "$n")
  im_copy=$(best_ms "${im[@]}" "$work/in.pfm" "$work/out.pfm")
  vips_copy=$(VIPS_CONCURRENCY=$n best_ms vips copy "$work/in.v" "$work/out.v")
  theirs_im=(
    "$(best_ms "${im[@]}" "$work/in.pfm" -normalize "$work/out.pfm")"
    "$(best_ms "${im[@]}" "$work/in.pfm" -level 3.92%,78.43% "$work/out.pfm")"
    ""
    "$(best_ms "${im[@]}" "$work/in.pfm" -equalize "$work/out.pfm")"
    "$(best_ms "${im[@]}" "$work/in.pfm" -evaluate add 0.392% "$work/out.pfm")"
  )
  stats_ms=$(VIPS_CONCURRENCY=$n best_ms vips stats "$work/in.v" "$work/stats.v")
  theirs_vips=(
    "$(( stats_ms + $(VIPS_CONCURRENCY=$n best_ms vips linear "$work/in.v" "$work/out.v" 255 0) ))"
    ""
    "$(VIPS_CONCURRENCY=$n best_ms vips hist_find "$work/in.v" "$work/out.v")"
    "$(VIPS_CONCURRENCY=$n best_ms vips hist_equal "$work/in.v" "$work/out.v")"
    "$(VIPS_CONCURRENCY=$n best_ms vips linear "$work/in.v" "$work/out.v" 1 1)"
  )
  for k in "${!names[@]}"; do
    read -r interp library overhead <<< "${ours[$k]}"
    awk -v c="${names[$k]}" -v n="$n" -v i="$interp" -v l="$library" -v o="$overhead" -v im="${theirs_im[$k]}" \
      -v imb="$im_copy" -v vi="${theirs_vips[$k]}" -v vib="$vips_copy" 'BEGIN {
      imn = im == "" ? "-" : (im - imb > 1 ? im - imb : 1); vin = vi == "" ? "-" : (vi - vib > 1 ? vi - vib : 1);
      printf "%-16s %3d %8.1f %8.1f %8.2f%% %8s %8s %9s %9s\n", c, n, i, l, o, imn, vin,
        imn == "-" ? "-" : sprintf("%.2f", i / imn), vin == "-" ? "-" : sprintf("%.2f", i / vin) }'
  done
done
