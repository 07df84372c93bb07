# Helpers shared by the side-by-side benchmark scripts (sourced, not run). The caller sets
# `repeat` (the number of repetitions) before calling best_ms, median_ms or ours_medians.

# Wall time in ms (three decimals) of one run of a command, its output discarded.
run_ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  awk -v d=$((t1 - t0)) 'BEGIN { printf "%.3f", d / 1e6 }'
}

# Best wall time in ms of a command over the repetitions.
best_ms() {
  local best= ms
  for _ in $(seq "$repeat"); do
    ms=$(run_ms "$@")
    if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
  done
  echo "$best"
}

# The median of the numbers given.
median_of() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Median wall time in ms of a command over the repetitions.
median_ms() {
  local times=()
  for _ in $(seq "$repeat"); do times+=("$(run_ms "$@")"); done
  median_of "${times[@]}"
}

# a - b (a tool's time net of its load and save baseline). No floor: a figure at or below the
# baseline is printed as it is, and ratio() gives "-" for it.
net() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }

# a / b with two decimals, "-" when either is missing or b is not above 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || a == "-" || b == "-" || b <= 0) print "-"; else printf "%.2f", a / b }'; }

# "name,ms" per benchmark of a Google Benchmark program at n threads: the median real time over
# the repetitions (the single time for one repetition, which reports no aggregates), the name
# without the given prefix.
ours_medians() {
  local bench=$1 n=$2 prefix=$3
  shift 3
  OMP_NUM_THREADS=$n "$bench" --benchmark_format=csv --benchmark_repetitions="$repeat" \
    --benchmark_report_aggregates_only=true "$@" 2>/dev/null |
    awk -F, -v p="^$prefix" 'NR > 1 && $1 !~ /_(mean|stddev|cv)"?$/ {
      gsub(/"/, "", $1); sub(p, "", $1); sub(/_median$/, "", $1); sub(/\/real_time$/, "", $1);
      t = $3; if ($5 ~ /us/) t /= 1000; if ($5 ~ /ns/) t /= 1e6; print $1 "," t }'
}

# "name,ms" per benchmark of a Google Benchmark program at n threads, one round: each figure is
# the mean real time of a call over the loop the library times (at least min_time seconds, default
# 1, so that the single-thread figures of the slow cases rest on enough calls). Any further
# arguments go to the program (a --benchmark_filter).
ours_round() {
  local bench=$1 n=$2 prefix=$3
  shift 3
  OMP_NUM_THREADS=$n "$bench" --benchmark_format=csv --benchmark_min_time="${min_time:-1}" "$@" 2>/dev/null |
    awk -F, -v p="^$prefix" 'NR > 1 {
      gsub(/"/, "", $1); sub(p, "", $1); sub(/\/real_time$/, "", $1);
      t = $3; if ($5 ~ /us/) t /= 1000; if ($5 ~ /ns/) t /= 1e6; print $1 "," t }'
}

# keep_min array key value: the array's entry for key becomes the smaller of it and value.
keep_min() {
  local -n into=$1
  local key=$2 value=$3
  if [ -z "${into[$key]:-}" ] || awk -v a="$value" -v b="${into[$key]}" 'BEGIN { exit !(a < b) }'; then
    into[$key]=$value
  fi
}

# keep_all array key value: appends value to the array's space-separated entry for key.
keep_all() {
  local -n into=$1
  into[$2]="${into[$2]:-} $3"
}

# One row per tool the compare scripts can ask for: the Debian package, then the test that it works.
tool_row() {
  case $1 in
    opencv) echo "python3-opencv /usr/bin/python3 -c 'import cv2'" ;;
    numpy) echo "python3-numpy /usr/bin/python3 -c 'import numpy'" ;;
    scipy) echo "python3-scipy /usr/bin/python3 -c 'import scipy.ndimage, scipy.fft'" ;;
    skimage) echo "python3-skimage /usr/bin/python3 -c 'import skimage.measure, skimage.restoration, skimage.segmentation, skimage.graph'" ;;
    vips) echo "libvips-tools command -v vips" ;;
    imagemagick) echo "imagemagick test -x /usr/bin/convert-im6.q16" ;;
    nibabel) echo "python3-nibabel /usr/bin/python3 -c 'import nibabel'" ;;
    open3d) echo "python3-open3d /usr/bin/python3 -c 'import open3d'" ;;
    meshio) echo "python3-meshio /usr/bin/python3 -c 'import meshio'" ;;
    *) echo "$1 false" ;;
  esac
}
tool_works() { local row; row=$(tool_row "$1"); eval "${row#* }" >/dev/null 2>&1; }

# Installs the Debian packages of the outside tools a script compares with where they are missing
# (as root, with apt-get), then stops the script with a message if one is still missing.
need_tools() {
  local script=$1; shift
  local tool row packages=()
  for tool in "$@"; do
    tool_works "$tool" || { row=$(tool_row "$tool"); packages+=("${row%% *}"); }
  done
  if [ ${#packages[@]} -gt 0 ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "$script: installing ${packages[*]}" >&2
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}"; } >/dev/null 2>&1 || true
  fi
  for tool in "$@"; do
    tool_works "$tool" || { row=$(tool_row "$tool"); echo "$script: ${row%% *} is missing" >&2; exit 1; }
  done
}

# OpenCV's dispatched code limited as LUMO_SIMD_LIMIT limits ours, so that both sides run the
# same vector set (exported for the Python runs that follow).
limit_opencv_simd() {
  case ${LUMO_SIMD_LIMIT:-} in
    baseline) export OPENCV_CPU_DISABLE=SSE3,SSSE3,SSE4_1,POPCNT,SSE4_2,FP16,FMA3,AVX,AVX2,AVX_512F,AVX512_COMMON,AVX512_SKX ;;
    avx) export OPENCV_CPU_DISABLE=FMA3,AVX2,AVX_512F,AVX512_COMMON,AVX512_SKX ;;
    avx2) export OPENCV_CPU_DISABLE=AVX_512F,AVX512_COMMON,AVX512_SKX ;;
  esac
}

# Prints the processor, the load, and the vector set each side runs with: ours from the benchmark
# program (--simd-level), OpenCV's widest dispatched set it may use here.
print_machine() {
  local bench=$1
  echo "processor: $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo) ($(nproc) cores usable here)"
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "ours runs: $("$bench" --simd-level) (LUMO_SIMD_LIMIT=${LUMO_SIMD_LIMIT:-unset})"
  if /usr/bin/python3 -c 'import cv2' 2>/dev/null; then
    echo "OpenCV runs: $(/usr/bin/python3 -c '
import cv2
# Feature codes of cv::checkHardwareSupport.
levels = [(256, "avx512"), (11, "avx2"), (10, "avx"), (6, "sse4.2")]
print(next((n for c, n in levels if cv2.checkHardwareSupport(c)), "baseline"))') (OPENCV_CPU_DISABLE=${OPENCV_CPU_DISABLE:-unset})"
  fi
}
