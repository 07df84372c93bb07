#!/usr/bin/env bash
# Native list format against cp: runs bench/native_bench (four 4096x4096x3 float images, raw and
# compressed, file on tmpfs and buffer), then copies its raw file with cp in the same run, and
# prints every figure in MB/s with its ratio to cp (cp of the same bytes is the limit).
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

/usr/bin/python3 - "$work/bench.json" "$raw" "$work/copy" <<'PY'
import json, os, subprocess, sys, time
runs = json.load(open(sys.argv[1]))["benchmarks"]
raw, copy = sys.argv[2], sys.argv[3]
best = None
for _ in range(3):
    if os.path.exists(copy):
        os.remove(copy)
    start = time.perf_counter()
    subprocess.run(["cp", raw, copy], check=True)
    t = time.perf_counter() - start
    best = t if best is None or t < best else best
nbytes = os.path.getsize(raw)
os.remove(copy)
os.remove(raw)
cp = nbytes / best / 1e6
print("cp of the same %.0f MB: %.0f MB/s" % (nbytes / 1e6, cp))
print("%-34s %10s %9s %10s" % ("benchmark", "MB/s", "vs cp", "stored MB"))
for r in runs:
    mbs = r["bytes_per_second"] / 1e6
    print("%-34s %10.0f %8.2fx %10.1f" % (r["name"].split("/iterations")[0], mbs, mbs / cp, r.get("stored_MB", 0)))
PY
