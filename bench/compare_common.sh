# Helpers shared by the side-by-side benchmark scripts (sourced, not run). The caller sets
# `repeat` (the number of repetitions) before calling best_ms or ours_medians.

# Best wall time in ms of a command over the repetitions.
best_ms() {
  local best= t0 t1 ms
  for _ in $(seq "$repeat"); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# a - b, at least 1 (a tool's time net of its load and save baseline).
net() { awk -v a="$1" -v b="$2" 'BEGIN { v = a - b; if (v < 1) v = 1; print v }'; }

# a / b with two decimals, "-" when either is missing or b is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }

# "name,ms" per benchmark of a Google Benchmark program at n threads: the median real time over
# the repetitions (the single time for one repetition, which reports no aggregates), the name
# without the given prefix.
ours_medians() {
  local bench=$1 n=$2 prefix=$3
  OMP_NUM_THREADS=$n "$bench" --benchmark_format=csv --benchmark_repetitions="$repeat" \
    --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, -v p="^$prefix" 'NR > 1 && $1 !~ /_(mean|stddev|cv)"?$/ {
      gsub(/"/, "", $1); sub(p, "", $1); sub(/_median$/, "", $1); sub(/\/real_time$/, "", $1);
      t = $3; if ($5 ~ /us/) t /= 1000; if ($5 ~ /ns/) t /= 1e6; print $1 "," t }'
}

# "name,ms" per benchmark of a Google Benchmark program at n threads, one round: each figure is
# the mean real time of a call over the loop the library times (at least half a second).
ours_round() {
  local bench=$1 n=$2 prefix=$3
  OMP_NUM_THREADS=$n "$bench" --benchmark_format=csv 2>/dev/null |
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

# Stops the calling script with a message when one of the outside tools it compares with is missing.
need_tools() {
  local script=$1; shift
  local tool
  for tool in "$@"; do
    case $tool in
      opencv) /usr/bin/python3 -c 'import cv2' 2>/dev/null || { echo "$script: python3-opencv is missing" >&2; exit 1; } ;;
      numpy) /usr/bin/python3 -c 'import numpy' 2>/dev/null || { echo "$script: python3-numpy is missing" >&2; exit 1; } ;;
      scipy) /usr/bin/python3 -c 'import scipy.ndimage, scipy.fft' 2>/dev/null || { echo "$script: python3-scipy is missing" >&2; exit 1; } ;;
      vips) command -v vips >/dev/null || { echo "$script: libvips-tools is missing" >&2; exit 1; } ;;
      imagemagick) [ -x /usr/bin/convert-im6.q16 ] || { echo "$script: imagemagick is missing" >&2; exit 1; } ;;
    esac
  done
}
