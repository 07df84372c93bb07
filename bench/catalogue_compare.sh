#!/usr/bin/env bash
# The filter catalogue against a plain line split: runs bench/frov_qt_catalogue_bench and prints,
# for 400 and 4000 generated definitions, the time of reading the text into the model and its ratio
# to splitting the same bytes into lines in the same run.
# Usage: bench/catalogue_compare.sh [path/to/frov_qt_catalogue_bench]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=${1:-$root/build/bench/frov_qt_catalogue_bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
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
PY
