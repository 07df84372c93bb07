#!/usr/bin/env bash
# The filter catalogue against a plain line split: runs bench/frov_qt_catalogue_bench and prints,
# for 400 and 4000 generated definitions, the time of reading the text into the model and its ratio
# to splitting the same bytes into lines in the same run; the time of one search keystroke over 4000
# filters and 50 faves (tree rebuilt, offscreen; also the first of a session, which measures every
# name) against the 16 ms of a frame; then, at 8 threads
# and at 1, one fv_invert preview of a 1000 x 1000 RGBA layer through the filter processor
# (bench/frov_qt_preview_bench, execute() to the preview picture, cache warm) beside the interpreter
# alone running the same line on a fresh copy of the same list, with the difference and the bound
# 2 ms + 10 % of the interpreter. Last, the slowest filters of the catalogue as a user waits for
# them (bench/frov_filters_3d_bench, when built): Relief and Contour Lines on the sample photo at
# 1920x1080 (Relief also at 6000x4000 with FILTERS_LARGE=1), at 1 thread and at THREADS (default 8),
# the median of 3 runs each, with the machine's load beside them. Run it pinned (taskset) with
# THREADS the cores given.
# Prints the processor and the vector set ours runs with first.
# Usage: bench/catalogue_compare.sh [path/to/frov_qt_catalogue_bench [path/to/frov_qt_preview_bench
#        [path/to/frov_filters_3d_bench]]]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=${1:-$root/build/bench/frov_qt_catalogue_bench}
preview=${2:-$(dirname "$bench")/frov_qt_preview_bench}
filters=${3:-$(dirname "$bench")/frov_filters_3d_bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Our vector set: a benchmark program of this build answers (LUMO_SIMD_LIMIT lowers it), else the
# widest the processor's flags allow, lowered by the limit. No peer runs here.
ours_level() {
  local b level flags
  for b in math_bench resize_bench lists_bench; do
    if [ -x "$(dirname "$bench")/$b" ] && level=$("$(dirname "$bench")/$b" --simd-level 2>/dev/null); then
      echo "$level"; return
    fi
  done
  flags=$(grep -m1 '^flags' /proc/cpuinfo)
  case " $flags " in
    *" avx512f "*) level=avx512 ;; *" avx2 "*) level=avx2 ;; *" avx "*) level=avx ;; *) level=baseline ;;
  esac
  case ${LUMO_SIMD_LIMIT:-}:$level in
    baseline:*) level=baseline ;; avx:avx2|avx:avx512) level=avx ;; avx2:avx512) level=avx2 ;;
  esac
  echo "$level (from the processor's flags)"
}
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1) ($(nproc) cores usable here)"
echo "ours runs: $(ours_level) (LUMO_SIMD_LIMIT=${LUMO_SIMD_LIMIT:-unset})"
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json > /dev/null
/usr/bin/python3 - "$work/bench.json" <<'PY'
import json, sys
runs = {r["run_name"]: r["real_time"] for r in json.load(open(sys.argv[1]))["benchmarks"]
        if r.get("aggregate_name") == "median"}
print("%-12s %14s %14s %8s" % ("definitions", "model ms", "split ms", "ratio"))
for n in (400, 4000):
    model, split = runs["BM_TextToModel/%d/real_time" % n], runs["BM_SplitIntoLines/%d/real_time" % n]
    print("%-12d %14.3f %14.3f %7.1fx" % (n, model, split, model / split))
print()
print("%-40s %10s %8s" % ("search keystroke, 4000 filters, 50 faves", "ms", "goal"))
for name, what in (("BM_SearchKeystroke/0/real_time", "every filter matches (f, fi)"),
                   ("BM_SearchKeystroke/1/real_time", "a hundred match (filter 12, filter 123)"),
                   ("BM_FirstSearchKeystroke/iterations:5/real_time", "first of a session (f, names measured)")):
    ms = runs[name]
    print("%-40s %10.3f %8s" % (what, ms, "16" if ms < 16 else "16 (over)"))
PY
for threads in 8 1; do
  # Rounds of the two sides interleaved, so that a change of the machine's load strikes both.
  OMP_NUM_THREADS=$threads "$preview" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/preview$threads.json" --benchmark_out_format=json > /dev/null
done
/usr/bin/python3 - "$work/preview8.json" "$work/preview1.json" <<'PY'
import json, sys
print("load average: %s" % open("/proc/loadavg").read().split()[0])
print("%-8s %14s %16s %10s %10s" % ("threads", "preview ms", "interpreter ms", "diff ms", "bound ms"))
for threads, path in zip((8, 1), sys.argv[1:]):
    runs = {r["run_name"]: r["real_time"] for r in json.load(open(path))["benchmarks"]
            if r.get("aggregate_name") == "median"}
    preview, alone = runs["BM_PreviewThroughProcessor/real_time"], runs["BM_InterpreterAlone/real_time"]
    print("%-8d %14.3f %16.3f %10.3f %10.3f" % (threads, preview, alone, preview - alone, 2 + 0.1 * alone))
PY
[ -x "$filters" ] || exit 0
cases='BM_filter/[01]/'
[ "${FILTERS_LARGE:-0}" = 1 ] && cases='BM_filter/'
for threads in 1 "${THREADS:-8}"; do
  OMP_NUM_THREADS=$threads OMP_WAIT_POLICY=PASSIVE "$filters" --benchmark_filter="$cases" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_out="$work/filters$threads.json" \
    --benchmark_out_format=json > /dev/null
done
/usr/bin/python3 - "$work/filters1.json" "$work/filters${THREADS:-8}.json" "${THREADS:-8}" <<'PY'
import json, sys
def medians(path):
    return {r["label"]: r["real_time"] for r in json.load(open(path))["benchmarks"]
            if r.get("aggregate_name") == "median"}
one, many, threads = medians(sys.argv[1]), medians(sys.argv[2]), int(sys.argv[3])
print()
print("load average: %s" % open("/proc/loadavg").read().split()[0])
print("%-30s %12s %12s" % ("filter", "1 thread ms", "%d threads ms" % threads))
for label in one:
    print("%-30s %12.0f %12.0f" % (label, one[label], many.get(label, float("nan"))))
PY
