#!/usr/bin/env bash
# The filters side by side in one run, on a 6000x4000x3 picture as float and as 8-bit values: our
# benchmark (bench/filters_bench), OpenCV, scipy and numpy (in memory, bench/filters_compare.py)
# and libvips (vips gaussblur, rank, conv), with 1 thread and with THREADS threads (default 8).
# Every tool's first result is checked at interior samples against a plain reference; a tool that
# refuses a case or gives a wrong result is named and not counted. Prints the times, the ratios
# (ours / theirs; below 1 is faster), the goals met or missed, and the load average with every row.
#
# Needs: python3-opencv (with ximgproc for the guided filter), python3-scipy, python3-numpy,
# libvips-tools (Debian), and a build with bench/filters_bench.
#   THREADS   the second thread count (default 8)
#   REPEAT    rounds (default 3); each round runs every tool at 1 and at THREADS threads, in turn,
#             and the best round counts. scipy.ndimage, single-threaded and slowest by far (its
#             7x7 median takes about a minute), runs in the first round only.
#   CASES     a regular expression of the case names to run (default: all), e.g. 'blur|fft'
#   LUMO_SIMD_LIMIT  lowers the instruction set of ours (baseline, avx, avx2) and OpenCV's
# Even terms: the same picture (checked by sums), the same boundary (border values repeat: OpenCV's
# BORDER_REPLICATE, scipy's "nearest"), the same taps (a convolution is the others' correlation
# with the flipped kernel), each channel on its own (OpenCV's bilateral and guided filters get the
# channels one at a time, as ours weighs them); after the first call on fresh memory (reported) both
# sides write into memory they had: ours through its freed buffers, OpenCV and scipy into the first
# call's output (numpy and scipy.fft take no output, nor does ours for the Fourier transform). Ours
# on 8-bit values runs the 8-bit forms of the blur, box, median and gradient, whose values are those
# of the float route rounded back to bytes as the plug-in writes a layer; the other filters convert
# to float, filter and convert back, as the plug-in does. libvips loads
# and saves files (the results to memory): its figures are given net of a plain copy of the same
# file (vips copy), and its Gaussian blur is given a kernel down to 0.001 of its peak (about 3.7
# sigmas) instead of its default 0.2 (1.8 sigmas).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/filters_bench}
threads=${THREADS:-8}
repeat=${REPEAT:-3}
cases=${CASES:-.}
python=/usr/bin/python3
helper=$root/bench/filters_compare.py

[ -x "$bench" ] || { echo "filters_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools filters_compare opencv numpy scipy vips

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# LUMO_SIMD_LIMIT limits OpenCV's dispatched sets too, so that both sides run the same set.
case "${LUMO_SIMD_LIMIT:-}" in
  avx2) export OPENCV_CPU_DISABLE=AVX_512F,AVX512_COMMON,AVX512_SKX ;;
  avx) export OPENCV_CPU_DISABLE=FMA3,AVX2,AVX_512F,AVX512_COMMON,AVX512_SKX ;;
  baseline) export OPENCV_CPU_DISABLE=SSE3,SSSE3,SSE4_1,POPCNT,SSE4_2,FP16,FMA3,AVX,AVX2,AVX_512F,AVX512_COMMON,AVX512_SKX ;;
esac

echo "processor:$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-), $(nproc) online; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ours: $("$bench" --simd) (LUMO_SIMD_LIMIT=${LUMO_SIMD_LIMIT:-unset})"
$python - <<'PY'
import cv2, numpy, scipy
line = [l.strip() for l in cv2.getBuildInformation().splitlines() if "Parallel framework" in l]
print("OpenCV %s (%s; %s); numpy %s; scipy %s" % (cv2.__version__, cv2.getCPUFeaturesLine(), line[0] if line else "",
                                               numpy.__version__, scipy.__version__))
if not hasattr(cv2, "ximgproc"): print("OpenCV: this build lacks cv2.ximgproc: no guided filter to compare with")
PY
echo "$(vips --version)"

$python "$helper" make "$work"
[ "$("$bench" --picture-sums)" = "$($python "$helper" sums "$work")" ] ||
  { echo "filters_compare: the benchmark and the other tools do not have the same pictures" >&2; exit 1; }
vips rawload "$work/float.raw" "$work/float.v" 6000 4000 3 --format float
vips rawload "$work/uchar.raw" "$work/uchar.v" 6000 4000 3 --format uchar
rm "$work/float.raw" "$work/uchar.raw"

mapfile -t ours_cases < <("$bench" --benchmark_list_tests | sed 's|/real_time$||' | grep -E -- "$cases" || true)

# libvips' command per case (the input and output follow "vips OP").
vips_case() {
  local kind=$1 case=$2 precision
  precision=$([ "$kind" = float ] && echo float || echo integer)
  case $case in
    blur/s2) echo "gaussblur 2 --min-ampl 0.001 --precision $precision" ;;
    blur/s10) echo "gaussblur 10 --min-ampl 0.001 --precision $precision" ;;
    median/3) echo "rank 3 3 4" ;;
    median/7) echo "rank 7 7 24" ;;
    convolve/5x5) echo "conv $work/conv5.mat --precision $precision" ;;
    convolve/15x15) echo "conv $work/conv15.mat --precision $precision" ;;
  esac
}
vips_cases=()
for kind in float uchar; do
  for c in blur/s2 blur/s10 median/3 median/7 convolve/5x5 convolve/15x15; do
    if echo "$kind/$c" | grep -qE -- "$cases"; then vips_cases+=("$kind/$c"); fi
  done
done

load() { cut -d' ' -f1 /proc/loadavg; }
# vips_ms n op args...: the best wall time in ms of three runs of a vips command at n threads, or
# of one when it takes more than 2 s.
vips_ms() {
  local n=$1; shift
  local best t
  best=$(VIPS_CONCURRENCY=$n repeat=1 best_ms vips "$@")
  if awk -v b="$best" 'BEGIN { exit !(b <= 2000) }'; then
    for _ in 1 2; do
      t=$(VIPS_CONCURRENCY=$n repeat=1 best_ms vips "$@")
      if awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
  fi
  echo "$best"
}
# The results of libvips go to memory, so that writing them costs little and varies little.
out_dir=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work" "$out_dir"' EXIT
out=$out_dir/out.v
declare -A vips_err
figures=$work/figures
: >"$figures"
for round in $(seq "$repeat"); do
  for n in 1 "$threads"; do
    for c in "${ours_cases[@]}"; do
      OMP_NUM_THREADS=$n "$bench" --benchmark_filter="^$c(/real_time)?\$" --benchmark_format=csv 2>/dev/null |
        $python "$helper" ours | sed "s|^|$n $round |" >>"$figures"
    done
    ndimage=$([ "$round" = 1 ] && [ "$n" = 1 ] && echo 1 || echo 0)
    $python "$helper" run "$work" "$n" "$cases" "$ndimage" | sed "s|^|$n $round |" >>"$figures"
    # libvips: best of three runs (one for a run of more than 2 s), and of as many plain copies of
    # the same input, the output written to memory; the table gives each figure net of the copy.
    for kind in float uchar; do
      if printf '%s\n' "${vips_cases[@]}" | grep -q "^$kind/"; then
        echo "$n $round vips-copy $kind $(vips_ms "$n" copy "$work/$kind.v" "$out") 0 0 $(load)" >>"$figures"
      fi
    done
    for kc in "${vips_cases[@]}"; do
      kind=${kc%%/*}; c=${kc#*/}
      read -r -a op <<<"$(vips_case "$kind" "$c")"
      ld=$(load)
      ms=$(vips_ms "$n" "${op[0]}" "$work/$kind.v" "$out" "${op[@]:1}")
      if [ "$round" = 1 ]; then  # the result of the first round is checked
        vips rawsave "$out" "$work/out.raw"
        if ! err=$($python "$helper" check "$work" "$kc" "$work/out.raw" 2>&1); then err=-${err// /_}; fi
        vips_err[$kc]=$err
        rm -f "$work/out.raw"
      fi
      if [ "${vips_err[$kc]:0:1}" = "-" ]; then
        echo "$n $round vips $kc - - ${vips_err[$kc]#-} $ld" >>"$figures"
      else  # each run starts afresh: its figure is also its first call's
        echo "$n $round vips $kc $ms $ms ${vips_err[$kc]} $ld" >>"$figures"
      fi
    done
  done
done

$python "$helper" table "$figures" "$threads"
[ -z "${FIGURES:-}" ] || cp "$figures" "$FIGURES"
