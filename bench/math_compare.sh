#!/usr/bin/env bash
# Expression engine against ImageMagick's -fx, on the same image size and thread counts, in the
# same run: the engine's fills, the hand-written loops doing the same work, and -fx on an RGB
# canvas (3 values per pixel). Prints nanoseconds per value and the ratios.
#
#   bench/math_compare.sh [build-dir]   (THREADS="1 4 0" to choose, 0 = all cores; FX_SIZE=4096 is the
#   side of the -fx canvas: its cost per value does not depend on it, a smaller one saves time)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
bench=$build/bench/math_bench
convert=/usr/bin/convert-im6.q16
size=${FX_SIZE:-4096}
threads=${THREADS:-"1 4 0"}
[ -x "$bench" ] || { echo "math_compare: build $bench first"; exit 1; }
[ -x "$convert" ] || { echo "math_compare: needs $convert (apt-get install -y --no-install-recommends imagemagick)"; exit 1; }
cores=$(nproc)
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1); ours runs: $("$bench" --simd-level)" \
  "(LUMO_SIMD_LIMIT=${LUMO_SIMD_LIMIT:-unset}); ImageMagick: its own build; load average $(cut -d' ' -f1-3 /proc/loadavg)"

json=$(mktemp)
fxtimes=$(mktemp)
trap 'rm -f "$json" "$fxtimes"' EXIT
filter=$(for t in $threads; do printf '/%s/real_time|' "$t"; done)
"$bench" --benchmark_filter="BM_(engine_fill|hand_loop)/[0-8](${filter%|})" --benchmark_min_time=1 \
  --benchmark_format=json > "$json" 2>/dev/null

# The engine's formulas and -fx expressions of the same work (i, j are -fx's pixel coordinates;
# -fx has no median and no per-channel matrix product: those two are left out).
n9="p[-1,-1]+p[0,-1]+p[1,-1]+p[-1,0]+p+p[1,0]+p[-1,1]+p[0,1]+p[1,1]"
nested() {  # f(a,f(b,...)) over the 9 neighbours
  local f=$1 e="p[1,1]"
  for q in "p[0,1]" "p[-1,1]" "p[1,0]" "p" "p[-1,0]" "p[1,-1]" "p[0,-1]" "p[-1,-1]"; do e="$f($q,$e)"; done
  echo "$e"
}
fx=("cos(i/w*pi)*sin(j/h*pi)*255" "i*j+1" "i*j+1" "(p[-1,0]+p[1,0])/2" "sqrt(u.r*u.r+u.g*u.g+u.b*u.b)" ""
    "" "($n9)/9+$(nested max)-$(nested min)" "hypot(u,p[1,0])")
for t in $threads; do
  n=$t
  [ "$n" = 0 ] && n=$cores
  for f in 0 1 2 3 4 5 6 7 8; do
    if [ -z "${fx[$f]}" ]; then
      echo "$f $t nan" >> "$fxtimes"
      continue
    fi
    start=$(date +%s.%N)
    "$convert" -limit thread "$n" -size "${size}x${size}" xc:gray -fx "${fx[$f]}" null:
    end=$(date +%s.%N)
    python3 -c "print($f, '$t', ($end - $start) * 1e9 / ($size * $size * 3))" >> "$fxtimes"
  done
done

python3 - "$json" "$cores" "$threads" "$fxtimes" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
cores, threads = int(sys.argv[2]), sys.argv[3].split()
im = {}
for line in open(sys.argv[4]):
    f, t, v = line.split()
    im[(int(f), t)] = float(v)
ns = {}
for b in data['benchmarks']:
    name = b['name'].split('/')
    ns[(name[0], int(name[1]), name[2])] = b['ns_per_value']
formulas = ["cos(x/w*pi)*sin(y/h*pi)*255", "x*y+c", "[x,y,x*y]", "(i(x-1,y)+i(x+1,y))/2", "norm(I)",
            "med(3x3)", "mul(3x3,I)", "avg+max-min(3x3)", "cabs([i,j(1,0)])"]
print("ns per value (wall clock); 'per thread' multiplies by the thread count")
print("%-30s %7s %10s %10s %10s %12s %12s %12s" % ("formula", "threads", "engine ns", "hand ns", "-fx ns",
      "engine/hand", "-fx/engine", "-fx/thread"))
for f, text in enumerate(formulas):
    for t in threads:
        n = cores if t == '0' else int(t)
        e, h, x = ns.get(('BM_engine_fill', f, t)), ns.get(('BM_hand_loop', f, t)), im[(f, t)]
        print("%-30s %7d %10.2f %10.2f %10.1f %12.2f %12.1f %12.1f" % (text, n, e, h, x, e / h, x / e, x * n))
EOF
