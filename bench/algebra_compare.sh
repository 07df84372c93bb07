#!/usr/bin/env bash
# Singular value decomposition, inversion and a linear system of 64x64 and 512x512 double
# matrices on one thread, side by side in one run: our benchmark (bench/algebra_bench) and numpy
# (LAPACK through numpy.linalg, one BLAS thread). Prints the times and the ratios (ours / numpy;
# below 1 is faster).
#
# Needs: python3-numpy (Debian) and a build with bench/algebra_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=${1:-$root/build/release/bench/algebra_bench}
repeat=${REPEAT:-3}
python=/usr/bin/python3

[ -x "$bench" ] || { echo "algebra_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
$python -c 'import numpy' 2>/dev/null || { echo "algebra_compare: python3-numpy is missing" >&2; exit 1; }

# numpy's LAPACK: OpenBLAS's when it is installed, whatever the system's alternative points to
# (the reference LAPACK is several times slower).
openblas=/usr/lib/x86_64-linux-gnu/openblas-pthread
lapack="the system's LAPACK"
if [ -e "$openblas/liblapack.so.3" ]; then
  export LD_LIBRARY_PATH=$openblas${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
  lapack=OpenBLAS
fi

declare -A ours np
while IFS=, read -r name ms; do ours[$name]=$ms; done < <(
  OMP_NUM_THREADS=1 "$bench" --benchmark_filter='BM_(svd|invert|solve)/' --benchmark_format=csv \
    --benchmark_repetitions="$repeat" --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, '/_median"?,/ { gsub(/"/, "", $1); sub(/^BM_/, "", $1); sub(/\/real_time_median$/, "", $1);
                             t = $3; if ($5 ~ /us/) t /= 1000; if ($5 ~ /ns/) t /= 1e6; print $1 "," t }')

# The same kinds of matrices: uniform in [-1, 1], a dominant diagonal for the systems. numpy's
# svd gives U, S and V as ours does; inv and solve go through LU with partial pivoting.
while read -r name ms; do np[$name]=$ms; done < <(
  OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 MKL_NUM_THREADS=1 $python - "$repeat" <<'EOF'
import sys, time, numpy as np
rep = max(int(sys.argv[1]), 3)
rng = np.random.default_rng(1)
def best(f):
    f(); b = 1e9
    for _ in range(rep):
        t0 = time.perf_counter(); f(); b = min(b, time.perf_counter() - t0)
    return b * 1000
for n in (64, 512):
    a = rng.uniform(-1, 1, (n, n)); s = a + np.eye(n) * n / 4; b = rng.uniform(-1, 1, (n, 1))
    print("svd/%d %.3f" % (n, best(lambda: np.linalg.svd(a))))
    print("invert/%d %.3f" % (n, best(lambda: np.linalg.inv(s))))
    print("solve/%d %.3f" % (n, best(lambda: np.linalg.solve(s, b))))
EOF
)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }

echo "double matrices on one thread, times in ms; numpy with $lapack; ratio = ours / numpy (below 1: ours is faster)"
printf "%-12s %10s %10s %6s\n" case ours numpy ratio
for op in svd invert solve; do
  for n in 64 512; do
    c=$op/$n
    printf "%-12s %10.3f %10.3f %6s\n" "$c" "${ours[$c]:-0}" "${np[$c]:-0}" "$(ratio "${ours[$c]:-}" "${np[$c]:-}")"
  done
done
