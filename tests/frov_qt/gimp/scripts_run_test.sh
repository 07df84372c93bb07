#!/usr/bin/env bash
# scripts/run end to end with the plug-in of this build: an invert of the default sample reaches
# the saved file, with the time of each part; every default works, its PNG saved at compression
# level 3 unless asked for another; -v shows the filter's messages; a failing command gives the
# interpreter's message naming the user's text, status 1 and no file; --help, an empty command
# and bad options. A command that leaves no image says so, saves nothing and exits with status 1; a
# run that built nothing says the plug-in is up to date; no run leaves its logs behind.
# Usage: scripts_run_test.sh SOURCE_FOLDER BUILD_FOLDER
set -u
root=$1 build=$2
out=$(mktemp -d /tmp/frov_scripts_run_XXXXXX)
trap 'rm -rf "$out"' EXIT
# The runs' own temporary files go here, to be seen gone after each run.
export TMPDIR=$out/tmp
mkdir "$TMPDIR"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Plain PPM: the values can be read as text.
if FROV_RUN_BUILD=$build "$root/scripts/run" "" 'fill 255-i' "$out/in place.ppm" > "$out/ok.txt" 2>&1; then
  grep -q "scripts/run: saved $out/in place.ppm" "$out/ok.txt" || fail "no 'saved' line"
  for part in "GIMP start" "load" "plug-in call" "  read [0-9.]* s, run [0-9.]* s, write-back" "save" "GIMP quit"; do
    grep -q "^scripts/run: $part [0-9.]* s" "$out/ok.txt" || fail "no time of '$part'"
  done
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
grep -q "^scripts/run: save [0-9.]* s (PNG, compression level 3)$" "$out/defaults.txt" || fail "no PNG level said"
# The run before built the plug-in.
grep -qxF "scripts/run: plug-in up to date ($build/frov_qt/frov_qt)" "$out/defaults.txt" || fail "no 'up to date' line"
cat "$out/defaults.txt"

# The compression level of a PNG file's first IDAT stream: zlib's two level bits (1: levels 2 to
# 5, 3: levels 7 to 9).
zlib_level() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT":
        print(data[at + 9] >> 6)
        break
    at += 12 + length
PY
}
[ "$(zlib_level "$out/out.png")" = 1 ] || fail "the default PNG level is not 3: $(zlib_level "$out/out.png")"
FROV_RUN_BUILD=$build "$root/scripts/run" --png-level 9 "" 'fill 255-i' "$out/level9.png" > "$out/level9.txt" 2>&1 ||
  fail "the run at PNG level 9 failed"
[ "$(zlib_level "$out/level9.png")" = 3 ] || fail "--png-level 9 is not level 9: $(zlib_level "$out/level9.png")"
FROV_RUN_PNG_LEVEL=0 FROV_RUN_BUILD=$build "$root/scripts/run" "" 'fill 255-i' "$out/level0.png" > "$out/level0.txt" 2>&1 ||
  fail "the run at PNG level 0 failed"
[ "$(zlib_level "$out/level0.png")" = 0 ] || fail "FROV_RUN_PNG_LEVEL=0 is not level 0: $(zlib_level "$out/level0.png")"

# -v: the filter's own messages through the plug-in's message mode; without it, none.
FROV_RUN_BUILD=$build "$root/scripts/run" -v "" 'echo frov_run_hello warn frov_run_careful' "$out/v.ppm" > "$out/v.txt" 2>&1 ||
  fail "the verbose run failed"
cat "$out/v.txt"
grep -q "^  \[frov\].*/ frov_run_hello$" "$out/v.txt" || fail "-v shows no echo"
grep -q "frov_run_careful" "$out/v.txt" || fail "-v shows no warning"
FROV_RUN_BUILD=$build "$root/scripts/run" "" 'echo frov_run_hello' "$out/quiet.ppm" > "$out/quiet.txt" 2>&1 ||
  fail "the quiet run failed"
grep -q "/ frov_run_hello" "$out/quiet.txt" && fail "a quiet run shows the filter's messages"

FROV_RUN_BUILD=$build "$root/scripts/run" "" 'fill "x+' "$out/bad.png" > "$out/bad.txt" 2>&1
status=$?
cat "$out/bad.txt"
[ "$status" -eq 1 ] || fail "a failing command exits with $status"
grep -qxF "*** Error in ./ *** Invalid command line: Double quotes are not closed, in expression 'fill \"x+'." "$out/bad.txt" ||
  fail "no interpreter message naming the user's text"
[ ! -e "$out/bad.png" ] || fail "a failing command saved its output"

FROV_RUN_BUILD=$build "$root/scripts/run" "" 'rm' "$out/empty.png" > "$out/empty.txt" 2>&1
status=$?
cat "$out/empty.txt"
[ "$status" -eq 1 ] || fail "a command that leaves no image exits with $status"
grep -qxF "scripts/run: the command left no image to save ($out/empty.png not written)" "$out/empty.txt" ||
  fail "no 'left no image' line"
grep -q "crashed" "$out/empty.txt" && fail "a command that leaves no image shows a crash"
[ ! -e "$out/empty.png" ] || fail "a command that leaves no image saved a file"
# GIMP keeps a folder of its own there.
left=$(ls -A "$TMPDIR" | grep -v '^gimp$')
[ -z "$left" ] || fail "runs left temporary files: $left"

# Refused before anything is built or started.
while IFS='|' read -r expected args; do
  eval "set -- $args"
  said=$(FROV_RUN_BUILD=$build "$root/scripts/run" "$@" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "scripts/run $args exits with $status"
  [ "$said" = "$expected" ] || fail "scripts/run $args said '$said'"
done <<'CASES'
scripts/run: the command is empty|"" ""
scripts/run: the command is empty|"" "  "
scripts/run: the PNG compression level must be 0 to 9, not '10'|--png-level 10
scripts/run: unknown option --fast (see scripts/run --help)|--fast
scripts/run: too many arguments (see scripts/run --help)|a b c d
CASES
FROV_RUN_BUILD=$build "$root/scripts/run" --help > "$out/help.txt" 2>&1 || fail "--help fails"
for word in INPUT COMMAND OUTPUT "default: out.png" --verbose --png-level FROV_RUN_PNG_LEVEL CMAKE_BUILD_PARALLEL_LEVEL; do
  grep -q -e "$word" "$out/help.txt" || fail "--help does not name $word"
done

FROV_RUN_BUILD=$build "$root/scripts/run" "$out/none.png" > "$out/none.txt" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a missing input exits with $status"

echo "scripts_run_test: $failures failures"
[ "$failures" -eq 0 ]
