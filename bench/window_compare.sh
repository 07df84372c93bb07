#!/usr/bin/env bash
# The plug-in's window in a real GIMP 2.10 on a private X server: from Script-Fu's RUN-INTERACTIVE
# call on a 6000x4000 RGB layer to the first filter preview painted, split by the plug-in's timing
# log (FROV_QT_TIMING) into process start, window shown, catalogue built, filter restored, layers
# read and reduced, first preview run and painted; beside it GIMP's own gimp-drawable-invert on the
# same layer, timed in the same GIMP session.
# The first opening of a session has no filter to restore (a new editor process): xdotool selects
# fv_brightness_contrast by a search, and OK applies it. Each later opening restores that filter and
# previews it at once; OK closes it once its preview is painted. The phases are medians over those
# openings. Each line of GIMP's output (Script-Fu's marks and the plug-in's timing lines) is stamped
# on arrival, so the editor's call and the plug-in's own clock meet on one time line.
# Prints the processor, the load average and the vector set each side runs with: ours from a
# benchmark program's --simd-level (LUMO_SIMD_LIMIT lowers it, and reaches the plug-in through
# GIMP), GIMP/GEGL's the widest its processor flags allow.
# Usage: bench/window_compare.sh [build folder]   (default build/release)
#   LUMO_WINDOW_BENCH_SIZE=WxH (default 6000x4000), LUMO_WINDOW_BENCH_ROUNDS=N (openings after the
#   first, default 5), LUMO_WINDOW_BENCH_OUTPUT=file: keeps the stamped lines of the GIMP session.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
plugin=$build/frov_qt/frov_qt
[ -x "$plugin" ] || { echo "window_compare.sh: $plugin is missing (build the release tree first)" >&2; exit 1; }
for tool in gimp Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "window_compare.sh: $tool is missing" >&2; exit 1; }
done
size=${LUMO_WINDOW_BENCH_SIZE:-6000x4000}
width=${size%x*} height=${size#*x}
rounds=${LUMO_WINDOW_BENCH_ROUNDS:-5}
invert_rounds=5

simd_bench=$build/bench/math_bench
[ -x "$simd_bench" ] || { echo "window_compare.sh: $simd_bench is missing (it tells our vector set)" >&2; exit 1; }
# GEGL picks its code by the processor's flags: the widest set they name.
gegl_level=$(awk '/^flags/ { f = " " $0 " "; print (f ~ / avx512f /) ? "avx512" : (f ~ / avx2 /) ? "avx2" : (f ~ / avx /) ? "avx" : "baseline"; exit }' /proc/cpuinfo)
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1) ($(nproc) cores usable here)"
echo "ours runs: $("$simd_bench" --simd-level) (LUMO_SIMD_LIMIT=${LUMO_SIMD_LIMIT:-unset}); GIMP/GEGL: up to $gegl_level (its processor flags)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

home=$(mktemp -d /tmp/window_compare_XXXXXX)
xvfb_pid= gimp_pid=
# The session and the X server are this script's own: they end with it, the private home too.
trap 'for pid in $gimp_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$home"' EXIT
organization=FROV
mkdir -p "$home/run" "$home/.config/$organization" "$home/.config/GIMP/2.10/plug-ins/frov_qt"
chmod 700 "$home/run"
cp "$plugin" "$home/.config/GIMP/2.10/plug-ins/frov_qt/frov_qt"
# No network: the update period is "never".
cat > "$home/.config/$organization/frov_qt.conf" <<'CONF'
[Config]
UpdatesPeriodicityValue=2147483647
CONF

Xvfb -displayfd 5 -screen 0 1920x1200x24 -nolisten tcp 5> "$home/display" 2> "$home/xvfb.txt" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.1; done
[ -s "$home/display" ] || { echo "window_compare.sh: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$home/display")"

# A plasma layer (real tiles, no shared uniform ones); GIMP's invert timed between two marks, then
# the openings of the window. Script-Fu's marks and the plug-in's lines reach one pipe.
script="(let* ((img (car (gimp-image-new $width $height RGB)))
               (layer (car (gimp-layer-new img $width $height RGB-IMAGE \"bench\" 100 LAYER-MODE-NORMAL))))
  (gimp-image-insert-layer img layer 0 0)
  (plug-in-plasma RUN-NONINTERACTIVE img layer 1 2.0)
  (let loop ((i 0))
    (if (< i $invert_rounds)
        (begin (gimp-message \"[mark] invert start\")
               (gimp-drawable-invert layer FALSE)
               (gimp-message \"[mark] invert end\")
               (loop (+ i 1)))))
  (let loop ((i 0))
    (if (<= i $rounds)
        (begin (gimp-message (string-append \"[mark] call \" (number->string i)))
               (plug-in-frov-qt RUN-INTERACTIVE img layer 0 0 \"\")
               (gimp-message (string-append \"[mark] returned \" (number->string i)))
               (loop (+ i 1)))))
  (gimp-quit 0))"
log=$home/stamped.txt
: > "$log"
( env -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$home/run" FROV_PATH="$home" XDG_CONFIG_HOME="$home/.config" \
    FROV_QT_TIMING=1 gimp -i -d -f --console-messages -b "$script" < /dev/null 2>&1 |
    while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done > "$log" ) &
gimp_pid=$!

title="FROV-Qt for GIMP 2.10 - Linux 64 bits - 2.4.1"
# Waits up to 120 s for a line holding the text after the n-th line holding the mark.
wait_line() {
  local mark=$1 text=$2
  for _ in $(seq 1200); do
    if awk -v m="$mark" -v t="$text" 'index($0, m) { seen = 1 } seen && index($0, t) { found = 1 } END { exit !found }' "$log"; then
      return 0
    fi
    kill -0 "$gimp_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
fail() { echo "window_compare.sh: $*" >&2; cat "$log" >&2; exit 1; }
window_id() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Presses OK until that window is gone (OK waits while a preview runs). The next opening's window
# has the same title and may come up at once: a press is given only to this window, focused, and
# the next one only after this window had 3 s to close, so that no press lands on the next window.
close_with_ok() {
  local id=$1
  shown() { xdotool search --onlyvisible --name "^$title\$" 2> /dev/null | grep -qx "$id"; }
  for _ in $(seq 30); do
    shown || return 0
    if timeout 2 xdotool windowfocus --sync "$id" 2> /dev/null; then xdotool key alt+o 2> /dev/null || true; fi
    for _ in $(seq 30); do
      shown || return 0
      sleep 0.1
    done
  done
  return 1
}

# The first opening: the search selects the filter, the keyboard walks to it, OK applies it.
wait_line "[mark] call 0" "catalogue built" || fail "the first window built no catalogue"
id=$(window_id) || fail "no window named '$title'"
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool mousemove --window "$id" $((WIDTH / 2)) $((HEIGHT / 2)) sleep 0.2
xdotool windowfocus "$id" key ctrl+f sleep 0.2 type --delay 20 "brightness and contrast"
xdotool key Tab key Down key Down key Return
wait_line "[mark] call 0" "preview painted" || fail "the first window painted no filter preview"
close_with_ok "$id" || fail "OK did not close the first window"
wait_line "[mark] returned 0" "[mark] returned 0" || fail "the first call did not return"
for i in $(seq "$rounds"); do
  wait_line "[mark] call $i" "preview painted" || fail "opening $i painted no preview of the restored filter"
  id=$(window_id) || fail "no window at opening $i"
  close_with_ok "$id" || fail "OK did not close window $i"
  wait_line "[mark] returned $i" "[mark] returned $i" || fail "call $i did not return"
done
wait "$gimp_pid" || true
gimp_pid=
if [ -n "${LUMO_WINDOW_BENCH_OUTPUT:-}" ]; then cp "$log" "$LUMO_WINDOW_BENCH_OUTPUT"; fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

/usr/bin/python3 - "$log" "$size" "$rounds" <<'PY'
import re, statistics, sys
lines = open(sys.argv[1]).read().splitlines()
size, rounds = sys.argv[2], int(sys.argv[3])
step_re = re.compile(r"^(\d+\.\d+) \d+ @([\d.]+) \+[\d.]+ (.+?) <[^>]*>$")
invert, starts, calls, current = [], None, [], None
for line in lines:
    at, _, rest = line.partition(" ")
    m = step_re.match(line)
    if m:
        if current is not None:
            tag = m.group(3)
            # The plug-in's own clock, anchored at the arrival of its first line.
            if tag == "plug-in run" and "run" not in current:
                current["run"] = float(m.group(1)) - float(m.group(2))
            current.setdefault(tag, float(m.group(2)))
        continue
    if "[mark] invert start" in rest:
        starts = float(at)
    elif "[mark] invert end" in rest and starts is not None:
        invert.append(float(at) - starts)
    elif re.search(r"\[mark\] call \d+", rest):
        current = {"call": float(at)}
        calls.append(current)
    elif re.search(r"\[mark\] returned \d+", rest):
        current = None
if len(invert) == 0 or len(calls) != rounds + 1:
    sys.exit("window_compare.sh: the GIMP session did not report every phase:\n" + "\n".join(lines))
med = statistics.median
at = lambda c, tag: c["run"] + c[tag]
print("\nGIMP's gimp-drawable-invert on the %s RGB layer: median %.3f s of %d" % (size, med(invert), len(invert)))

first = calls[0]
print("\nfirst opening of the session (no filter restored), seconds:")
print("  %-48s %7.3f" % ("process start (call to the plug-in's run)", at(first, "plug-in run") - first["call"]))
print("  %-48s %7.3f" % ("window shown", first["window shown"] - first["plug-in run"]))
print("  %-48s %7.3f" % ("catalogue built", first["catalogue built"] - first["window shown"]))

need = ("plug-in run", "window shown", "catalogue built", "preview request", "layers read", "preview shown",
        "preview painted")
later = [c for c in calls[1:] if all(k in c for k in need)]
if not later:
    sys.exit("window_compare.sh: no later opening logged every step:\n" + "\n".join(lines))
rows = [("process start (call to the plug-in's run)", lambda c: at(c, "plug-in run") - c["call"]),
        ("window shown", lambda c: c["window shown"] - c["plug-in run"]),
        ("catalogue built", lambda c: c["catalogue built"] - c["window shown"]),
        ("filter restored, preview asked", lambda c: c["preview request"] - c["catalogue built"]),
        ("layers read and reduced", lambda c: c["layers read"] - c["preview request"]),
        ("first preview run and composed", lambda c: c["preview shown"] - c["layers read"]),
        ("first preview painted", lambda c: c["preview painted"] - c["preview shown"])]
print("\nopenings with the filter restored (fv_brightness_contrast), median seconds of %d:" % len(later))
for label, f in rows:
    print("  %-48s %7.3f" % (label, med(f(c) for c in later)))
total = med(at(c, "preview painted") - c["call"] for c in later)
read = med(c["layers read"] - c["preview request"] for c in later)
print("  %-48s %7.3f (goal: under 1.0 s)" % ("RUN-INTERACTIVE call to the first preview painted", total))
print("  layers read and reduced / GIMP's invert: %.2fx (goal: at most 2x)" % (read / med(invert)))
PY
