#!/usr/bin/env bash
# Whole-image passes against the memory limits: runs bench/core_bench with repetitions and prints,
# for each pass and thread count, its best bytes moved per second (read and written: 5 per value
# for a conversion float -> unsigned char, 8 for memcpy) and its ratio to memcpy (copies,
# conversions, image operands) or memset (fills) of the same run at the same thread count. The
# best of the repetitions is taken on both sides, as other work on a shared machine only slows.
# Usage: bench/core_ratios.sh [path/to/core_bench] [repetitions]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=${1:-$root/build/release/bench/core_bench}
repetitions=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --benchmark_repetitions="$repetitions" --benchmark_min_time=0.2 --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json > /dev/null
echo "processor: $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo); load average: $(cut -d' ' -f1-3 /proc/loadavg)"

/usr/bin/python3 - "$work/bench.json" <<'PY'
import json, sys
runs = [r for r in json.load(open(sys.argv[1]))["benchmarks"] if r.get("run_type") == "iteration"]
best = {}
for r in runs:
    if r.get("error_occurred"):
        sys.exit("core_ratios.sh: %s: %s" % (r["name"], r.get("error_message", "failed")))
    name, threads = r["name"].split("/")[0], int(r["name"].split("/")[1])
    key = (name, threads)
    best[key] = max(best.get(key, 0), r["bytes_per_second"])
limits = {"BM_fill": "BM_memset"}
print("%-24s %8s %14s %10s" % ("pass", "threads", "bytes/s", "ratio"))
for (name, threads), ips in sorted(best.items(), key=lambda kv: (kv[0][1], kv[0][0])):
    limit = limits.get(name, "BM_memcpy")
    if name in ("BM_memset", "BM_memcpy"):
        print("%-24s %8d %13.2fG %10s" % (name, threads, ips / 1e9, "limit"))
    else:
        print("%-24s %8d %13.2fG %9.2fx" % (name, threads, ips / 1e9, ips / best[(limit, threads)]))
PY
