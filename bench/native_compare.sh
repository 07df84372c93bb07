#!/usr/bin/env bash
# Native list format against cp: runs bench/native_bench (four 4096x4096x3 float images, raw and
# compressed, file on tmpfs and buffer), then copies its raw file with cp in the same run, and
# prints every figure in MB/s with its ratio to cp (cp of the same bytes is the limit). The same
# statistic on both sides: the mean of three runs (one for the compressed cases); cp's copy is
# checked against the file; the processor, our vector set and the load average are printed.
# Usage: bench/native_compare.sh [path/to/native_bench]   (LUMO_NATIVE_BENCH_DIR: default /dev/shm)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=${1:-$root/build/bench/native_bench}
dir=${LUMO_NATIVE_BENCH_DIR:-/dev/shm}
work=$(mktemp -d "$dir/native_compare_XXXXXX")
trap 'rm -rf "$work"' EXIT

LUMO_NATIVE_BENCH_DIR=$work LUMO_NATIVE_BENCH_KEEP=1 "$bench" --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json > "$work/bench.txt"
raw=$(sed -n 's/^raw file kept: //p' "$work/bench.txt")
[ -f "$raw" ] || { echo "native_compare.sh: the benchmark left no raw file" >&2; exit 1; }

echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1); ours runs: $("$bench" --simd-level)" \
  "(LUMO_SIMD_LIMIT=${LUMO_SIMD_LIMIT:-unset}); cp: the system's; load average $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 - "$work/bench.json" "$raw" "$work/copy" <<'PY'
import filecmp, json, os, subprocess, sys, time
runs = json.load(open(sys.argv[1]))["benchmarks"]
raw, copy = sys.argv[2], sys.argv[3]
total = 0
for _ in range(3):
    if os.path.exists(copy):
        os.remove(copy)
    start = time.perf_counter()
    subprocess.run(["cp", raw, copy], check=True)
    total += time.perf_counter() - start
if not filecmp.cmp(raw, copy, shallow=False):
    sys.exit("native_compare.sh: cp's copy differs from the file")
nbytes = os.path.getsize(raw)
os.remove(copy)
os.remove(raw)
cp = nbytes / (total / 3) / 1e6
print("cp of the same %.0f MB: %.0f MB/s (mean of 3 runs); load average %s" % (
    nbytes / 1e6, cp, " ".join(open("/proc/loadavg").read().split()[:3])))
print("%-34s %10s %9s %10s" % ("benchmark", "MB/s", "vs cp", "stored MB"))
for r in runs:
    mbs = r["bytes_per_second"] / 1e6
    print("%-34s %10.0f %8.2fx %10.1f" % (r["name"].split("/iterations")[0], mbs, mbs / cp, r.get("stored_MB", 0)))
PY
