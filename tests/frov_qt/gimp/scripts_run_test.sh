#!/usr/bin/env bash
# scripts/run end to end with the plug-in of this build: an invert of the default sample reaches
# the saved file; every default works; a failing command gives the interpreter's message,
# status 1 and no file.
# Usage: scripts_run_test.sh SOURCE_FOLDER BUILD_FOLDER
set -u
root=$1 build=$2
out=$(mktemp -d /tmp/frov_scripts_run_XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Plain PPM: the values can be read as text.
if FROV_RUN_BUILD=$build "$root/scripts/run" "" 'fill 255-i' "$out/in place.ppm" > "$out/ok.txt" 2>&1; then
  grep -q "scripts/run: saved $out/in place.ppm" "$out/ok.txt" || fail "no 'saved' line"
  grep -q "plug-in-frov-qt call .* s; whole GIMP session .* s" "$out/ok.txt" || fail "no times"
  # The sample's first two pixels are (255,64,64) and (255,65,64) before the invert.
  first=$(grep -v '^#' "$out/in place.ppm" | sed -n '4,9p' | tr '\n' ' ')
  [ "$first" = "0 191 191 0 190 191 " ] || fail "first pixels: '$first'"
else
  fail "the default run failed"
fi
cat "$out/ok.txt"

# Every default: the sample, a catalogue filter, out.png in the current folder.
(cd "$out" && FROV_RUN_BUILD=$build "$root/scripts/run") > "$out/defaults.txt" 2>&1 || fail "the run with every default failed"
[ -s "$out/out.png" ] || fail "the run with every default saved no out.png"
cat "$out/defaults.txt"

FROV_RUN_BUILD=$build "$root/scripts/run" "" 'fill "x+' "$out/bad.png" > "$out/bad.txt" 2>&1
status=$?
cat "$out/bad.txt"
[ "$status" -eq 1 ] || fail "a failing command exits with $status"
grep -q "Double quotes are not closed" "$out/bad.txt" || fail "no interpreter message"
[ ! -e "$out/bad.png" ] || fail "a failing command saved its output"

FROV_RUN_BUILD=$build "$root/scripts/run" "$out/none.png" > "$out/none.txt" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a missing input exits with $status"

echo "scripts_run_test: $failures failures"
[ "$failures" -eq 0 ]
