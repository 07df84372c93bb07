#!/usr/bin/env bash
# Image commands on a 6000x4000x3 float image, in one run: through the interpreter and as the
# library calls alone (bench/frov_image_commands_bench, the interpreter's overhead), and the
# same work by ImageMagick and libvips on the same image, with 1 thread and THREADS threads:
#   normalize 0,255   IM: -normalize              vips: stats, then linear
#   cut 10,200        IM: -level 3.92%,78.43%     vips: (no clamp of its own)
#   histogram 256     IM: (none)                  vips: hist_find
#   equalize 256      IM: -equalize               vips: hist_equal
#   + 1               IM: -evaluate add 0.392%    vips: linear 1 1
# The outside tools load and save their files: their figures are given net of a plain copy of the
# same file (convert in out, vips copy in out) measured in the same run, where they write an image. Prints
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
    /usr/bin/python3 -c '
import csv, sys
rows = {}
for r in csv.DictReader(sys.stdin):
    # The medians when there are repetitions, the single runs otherwise.
    name = r["name"]
    if name.endswith("_median") or not any(name.endswith(a) for a in ("_mean", "_stddev", "_cv")):
        k = int(name.split("/")[1])
        if name.endswith("_median") or k not in rows:
            rows[k] = r
for k in sorted(rows):
    r = rows[k]
    print("%.1f %.1f %.2f" % (float(r["interpreter_ms"]), float(r["library_ms"]), float(r["overhead_percent"])))'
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
  # Net of the copy where vips writes an image; stats and hist_find write a few values and read
  # the .v file by mapping it, so their whole times are their work.
  vips_ms() { VIPS_CONCURRENCY=$n best_ms vips "$@"; }
  theirs_vips=(
    "$(( $(vips_ms stats "$work/in.v" "$work/stats.v") + $(net "$(vips_ms linear "$work/in.v" "$work/out.v" 255 0)" "$vips_copy") ))"
    ""
    "$(vips_ms hist_find "$work/in.v" "$work/out.v")"
    "$(net "$(vips_ms hist_equal "$work/in.v" "$work/out.v")" "$vips_copy")"
    "$(net "$(vips_ms linear "$work/in.v" "$work/out.v" 1 1)" "$vips_copy")"
  )
  for k in "${!names[@]}"; do
    read -r interp library overhead <<< "${ours[$k]}"
    imn=-
    [ -n "${theirs_im[$k]}" ] && imn=$(net "${theirs_im[$k]}" "$im_copy")
    vin=${theirs_vips[$k]:--}
    printf "%-16s %3d %8s %8s %8s%% %8s %8s %9s %9s\n" "${names[$k]}" "$n" "$interp" "$library" "$overhead" \
      "$imn" "$vin" "$(ratio "$interp" "${imn#-}")" "$(ratio "$interp" "${vin#-}")"
  done
done
