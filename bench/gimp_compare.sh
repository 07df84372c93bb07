#!/usr/bin/env bash
# The plug-in against GIMP's own filters on one 6000x4000 RGB layer, in one GIMP session:
# GIMP's start (fresh and warm private profile), then per round the editor's protocol alone
# (fetch and store of the layer in its own format), GIMP's invert and levels, the plug-in's
# exchange split into read, the interpreter's run of a pointwise command and write-back, and a
# whole call of plug-in-frov-qt; then whole calls on a 1x1 layer against GIMP's own despeckle (a
# plug-in process of its own) and gauss (run inside the editor), in alternating rounds.
# The plug-in's timing log (FROV_QT_TIMING) tells where its whole calls go.
# Prints medians and ratios to GIMP's invert and levels; the exchange's pixels are checked, and so
# are GIMP's invert and levels in the same session (on a 16x1 8-bit gamma layer: invert exactly
# 255 - v, levels within 1 of round(255 clamp((v/255 - 0.1) / 0.8)^(1/1.2))). Both sides' figures
# are medians; the whole calls alternate their order by round, the layer rounds keep a fixed order.
# Prints the processor and the vector set each side runs with: ours from a benchmark program's
# --simd-level (LUMO_SIMD_LIMIT lowers it, and reaches the plug-in through GIMP), GIMP/GEGL's the
# widest its processor flags allow.
# Usage: bench/gimp_compare.sh [build folder]   (default build/release)
#   LUMO_GIMP_BENCH_SIZE=WxH, LUMO_GIMP_BENCH_ROUNDS=N, LUMO_GIMP_BENCH_PRECISIONS="150 600 ..."
#   (GIMP precision numbers: 150 8-bit gamma, the default; 100 8-bit linear, 250 16-bit gamma,
#   600 float linear, 650 float gamma),
#   LUMO_GIMP_BENCH_COMMAND: the command run (it must invert: the pixels are checked),
#   LUMO_GIMP_BENCH_CALL_ROUNDS=N: rounds of the 1x1 whole calls (default 9),
#   LUMO_GIMP_BENCH_OUTPUT=file: keeps what the GIMP session printed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
plugin=$build/frov_qt/frov_qt
bench=$build/bench/frov_qt_bench_exchange
for f in "$plugin" "$bench"; do
  [ -x "$f" ] || { echo "gimp_compare.sh: $f is missing (build the release tree first)" >&2; exit 1; }
done
size=${LUMO_GIMP_BENCH_SIZE:-6000x4000}
width=${size%x*} height=${size#*x}
rounds=${LUMO_GIMP_BENCH_ROUNDS:-5}
precisions=${LUMO_GIMP_BENCH_PRECISIONS:-150 250 600}
command=${LUMO_GIMP_BENCH_COMMAND:-fill 255-i}
call_rounds=${LUMO_GIMP_BENCH_CALL_ROUNDS:-9}

# The widest vector set the processor's flags allow.
flags_level() {
  local flags
  flags=$(grep -m1 '^flags' /proc/cpuinfo)
  case " $flags " in
    *" avx512f "*) echo avx512 ;; *" avx2 "*) echo avx2 ;; *" avx "*) echo avx ;; *) echo baseline ;;
  esac
}
# Ours: a benchmark program of this build answers, else the processor's set lowered by the limit.
ours_level() {
  local b level
  for b in math_bench resize_bench lists_bench; do
    if [ -x "$build/bench/$b" ] && level=$("$build/bench/$b" --simd-level 2>/dev/null); then echo "$level"; return; fi
  done
  level=$(flags_level)
  case ${LUMO_SIMD_LIMIT:-}:$level in
    baseline:*) level=baseline ;; avx:avx2|avx:avx512) level=avx ;; avx2:avx512) level=avx2 ;;
  esac
  echo "$level (from the processor's flags)"
}
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1) ($(nproc) cores usable here)"
echo "ours runs: $(ours_level) (LUMO_SIMD_LIMIT=${LUMO_SIMD_LIMIT:-unset}); GIMP/GEGL: up to $(flags_level) (its processor flags)"

home=$(mktemp -d /tmp/gimp_compare_XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
for f in "$plugin" "$bench"; do
  name=$(basename "$f")
  mkdir -p "$home/.config/GIMP/2.10/plug-ins/$name"
  cp "$f" "$home/.config/GIMP/2.10/plug-ins/$name/$name"
done
gimp_batch() {
  env -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config" FROV_PATH="$home" \
    QT_QPA_PLATFORM=offscreen FROV_QT_TIMING=1 gimp -i -d -f --console-messages "$@" -b '(gimp-quit 0)' </dev/null
}
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'; }

start=$EPOCHREALTIME; gimp_batch > "$home/start1.txt" 2>&1; fresh=$(since "$start")
start=$EPOCHREALTIME; gimp_batch > "$home/start2.txt" 2>&1; warm=$(since "$start")

# GIMP's own invert and levels on known pixels, printed for the check below.
batch=(-b '(let* ((img (car (gimp-image-new 16 1 RGB)))
    (layer (car (gimp-layer-new img 16 1 RGB-IMAGE "check" 100 LAYER-MODE-NORMAL)))
    (fill (lambda () (let loop ((x 0)) (if (< x 16) (begin
            (gimp-drawable-set-pixel layer x 0 3 (vector (* x 17) (- 255 (* x 16)) (modulo (* x 37) 256)))
            (loop (+ x 1)))))))
    (dump (lambda (tag) (let loop ((x 0) (s tag)) (if (< x 16)
            (let ((p (cadr (gimp-drawable-get-pixel layer x 0))))
              (loop (+ x 1) (string-append s " " (number->string (vector-ref p 0)) " "
                             (number->string (vector-ref p 1)) " " (number->string (vector-ref p 2)))))
            s)))))
    (gimp-image-insert-layer img layer 0 0)
    (fill)
    (gimp-message (dump "[check] before"))
    (gimp-drawable-invert layer FALSE)
    (gimp-message (dump "[check] invert"))
    (fill)
    (gimp-drawable-levels layer HISTOGRAM-VALUE 0.1 0.9 TRUE 1.2 0.0 1.0 TRUE)
    (gimp-message (dump "[check] levels"))
    (gimp-image-delete img))')
for p in $precisions; do
  batch+=(-b "(let* ((img (car (gimp-image-new-with-precision $width $height RGB $p)))
    (layer (car (gimp-layer-new img $width $height RGB-IMAGE \"bench\" 100 LAYER-MODE-NORMAL))))
    (gimp-image-insert-layer img layer 0 0)
    (plug-in-frov-qt-bench-exchange RUN-NONINTERACTIVE img $rounds \"${command//\"/\\\"}\")
    (gimp-image-delete img))")
done
batch+=(-b "(let* ((img (car (gimp-image-new 1 1 RGB)))
    (layer (car (gimp-layer-new img 1 1 RGB-IMAGE \"calls\" 100 LAYER-MODE-NORMAL))))
    (gimp-image-insert-layer img layer 0 0)
    (plug-in-frov-qt-bench-calls RUN-NONINTERACTIVE img $call_rounds \"${command//\"/\\\"}\")
    (gimp-image-delete img))")
start=$EPOCHREALTIME; gimp_batch "${batch[@]}" > "$home/bench.txt" 2>&1; session=$(since "$start")
if [ -n "${LUMO_GIMP_BENCH_OUTPUT:-}" ]; then cp "$home/bench.txt" "$LUMO_GIMP_BENCH_OUTPUT"; fi

/usr/bin/python3 - "$home/bench.txt" "$fresh" "$warm" "$session" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import re, statistics, sys
text = open(sys.argv[1]).read()
fresh, warm, session = (float(v) for v in sys.argv[2:5])
checks = dict((m.group(1), [int(v) for v in m.group(2).split()])
              for m in re.finditer(r"\[check\] (before|invert|levels)((?: \d+)+)", text))
if sorted(checks) != ["before", "invert", "levels"] or any(len(v) != 48 for v in checks.values()):
    sys.exit("gimp_compare.sh: CHECK FAILED: GIMP's invert and levels printed no pixels; GIMP said:\n" + text)
before = checks["before"]
levels_ref = [round(255 * min(max((v / 255 - 0.1) / 0.8, 0), 1) ** (1 / 1.2)) for v in before]
invert_ok = checks["invert"] == [255 - v for v in before]
levels_off = max(abs(a - b) for a, b in zip(checks["levels"], levels_ref))
print("GIMP's outputs on a 16x1 8-bit layer: invert %s (exactly 255 - v), levels %s (%d off, at most 1)"
      % ("ok" if invert_ok else "CHECK FAILED", "ok" if levels_off <= 1 else "CHECK FAILED", levels_off))
if not invert_ok or levels_off > 1:
    sys.exit(1)
print("GIMP start and quit, private profile: fresh %.2f s (plug-ins queried), warm %.2f s; %s cores, load %s"
      % (fresh, warm, sys.argv[5], sys.argv[6]))

# The timing log of each whole call: the steps from the plug-in's run callback to its return, which
# the round's line that follows owns. Steps outside a call are the benchmark plug-in's own.
step_re = re.compile(r"^\d+ @([\d.]+) \+[\d.]+ (.+?) <[^>]*>$")
blocks, current, call_log, steps = [], None, None, None
for line in text.splitlines():
    m = step_re.match(line.strip())
    if m:
        at, tag = float(m.group(1)), m.group(2)
        if tag == "plug-in run":
            steps = {}
        if steps is not None:
            steps[tag] = at
            if tag == "plug-in return":
                call_log, steps = steps, None
        continue
    m = re.search(r"\[bench\] layer=(\S+) precision=(\d+)", line)
    if m:
        current = {"layer": m.group(1), "precision": m.group(2), "rounds": [], "logs": []}
        blocks.append(current)
        continue
    m = re.search(r"\[calls\] layer=(\S+)", line)
    if m:
        current = {"layer": m.group(1), "calls": True, "rounds": [], "logs": []}
        blocks.append(current)
        continue
    if current is not None and ("[bench] fetch=" in line or "[calls] frov=" in line):
        current["rounds"].append(dict((k, float(v)) for k, v in re.findall(r"(\w+)=([-\d.]+)", line)))
        current["logs"].append(call_log)
        call_log = None
if not blocks or not all(b["rounds"] for b in blocks):
    sys.exit("gimp_compare.sh: the benchmark plug-in reported nothing; GIMP said:\n" + text)

def where_it_goes(b, whole_key):
    """Medians of the phases of the whole calls, from their timing logs."""
    logs = [(r[whole_key], log) for r, log in zip(b["rounds"], b["logs"]) if log and
            all(k in log for k in ("gegl", "library", "read", "run", "write", "plug-in return"))]
    if not logs:
        return
    phase = lambda f: statistics.median(f(w, log) for w, log in logs)
    rows = [("process start, procedure call and exit", lambda w, l: w - l["plug-in return"]),
            ("GEGL set-up", lambda w, l: l["gegl"]),
            ("application, settings, library text", lambda w, l: l["library"] - l["gegl"]),
            ("read", lambda w, l: l["read"] - l["library"]),
            ("worker, interpreter and run", lambda w, l: l["run"] - l["read"]),
            ("write-back", lambda w, l: l["write"] - l["run"]),
            ("the rest of the run", lambda w, l: l["plug-in return"] - l["write"])]
    print("  where a whole call goes (the plug-in's timing log, %d calls):" % len(logs))
    for label, f in rows:
        print("    %-44s %8.3f" % (label, phase(f)))

for b in blocks:
    r = b["rounds"]
    med = lambda k: statistics.median(x[k] for x in r)
    if b.get("calls"):
        print("\nwhole calls on a %s RGB layer, %d rounds in alternating order (median seconds)" % (b["layer"], len(r)))
        for k, label in [("frov", "plug-in-frov-qt"), ("despeckle", "GIMP despeckle (a plug-in process)"),
                         ("gauss", "GIMP gauss (inside the editor)")]:
            print("  %-40s %8.3f" % (label, med(k)))
        print("  plug-in-frov-qt / despeckle %.2fx (goal: at most 1.50x)" % (med("frov") / med("despeckle")))
        where_it_goes(b, "frov")
        statuses = sorted(set(int(x[k]) for x in r for k in ("frov_status", "despeckle_status", "gauss_status")))
        print("  statuses: %s" % statuses)
        if statuses != [3]:
            sys.exit(1)
        continue
    own = med("read") + med("run") + med("write")
    print("\nlayer %s, GIMP precision %s, %d rounds (median seconds)" % (b["layer"], b["precision"], len(r)))
    for k, label in [("fetch", "protocol: fetch in the layer's format"), ("store", "protocol: store via shadow+undo"),
                     ("invert", "GIMP invert"), ("levels", "GIMP levels"), ("read", "plug-in read"),
                     ("run", "plug-in interpreter run"), ("write", "plug-in write-back"),
                     ("call", "whole plug-in-frov-qt call")]:
        print("  %-40s %8.3f" % (label, med(k)))
    print("  %-40s %8.3f" % ("plug-in's own part (read+run+write)", own))
    print("  own part / GIMP invert %.2fx, / GIMP levels %.2fx; whole call / invert %.2fx"
          % (own / med("invert"), own / med("levels"), med("call") / med("invert")))
    print("  read / fetch %.2fx, write-back / store %.2fx (goal: at most 1.30x each)"
          % (med("read") / med("fetch"), med("write") / med("store")))
    print("  whole call - own part %.3f s (goal: at most 0.150 s)" % (med("call") - own))
    print("  protocol (fetch+store) is %.0f%% of read+write"
          % (100 * (med("fetch") + med("store")) / (med("read") + med("write"))))
    where_it_goes(b, "call")
    print("  exchange pixels right: %s; plug-in-frov-qt statuses: %s"
          % ("yes" if all(x["right"] == 1 for x in r) else "NO",
             sorted(set(int(x["status"]) for x in r))))
    if not all(x["right"] == 1 for x in r):
        sys.exit(1)
PY
