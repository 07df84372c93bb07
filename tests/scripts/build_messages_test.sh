#!/usr/bin/env bash
# The build helpers of scripts/test and scripts/run: the jobs that fit the memory, and a failed
# build shown by the compiler's own error lines (with the file each names), the out-of-memory hint
# of a killed compiler, and the log's path.
# Usage: build_messages_test.sh SOURCE_FOLDER
set -u
root=$1
. "$root/scripts/lib/build.sh"
out=$(mktemp -d /tmp/frov_build_messages_XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect() {  # expect NAME EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: expected
$2
got
$3"
}

gb=$((1024 * 1024))
while read -r cores available expected; do
  expect "jobs for $cores cores, $available kB" "$expected" "$(jobs_for "$cores" "$available")"
done <<EOF
8 $((24 * gb)) 8
8 $((8 * gb - 1)) 3
8 $((2 * gb)) 1
8 $((gb)) 1
8 0 1
16 $((20 * gb)) 10
1 $((64 * gb)) 1
EOF
expect "the variable wins" 3 "$(CMAKE_BUILD_PARALLEL_LEVEL=3 build_jobs)"
jobs=$(CMAKE_BUILD_PARALLEL_LEVEL= build_jobs)
[ "$jobs" -ge 1 ] && [ "$jobs" -le "$(nproc)" ] || fail "jobs of this machine: $jobs"
for bad in 0 abc 2x -1 03; do
  message=$(CMAKE_BUILD_PARALLEL_LEVEL=$bad build_jobs 2>&1 >/dev/null) && fail "'$bad' was taken"
  expect "refused '$bad'" "CMAKE_BUILD_PARALLEL_LEVEL must be a whole number from 1 up, not '$bad'" "$message"
done

# A killed compiler, as ninja logs it, among progress and warning lines.
cat > "$out/killed.log" <<'EOF'
[1/3] Building CXX object lumo/CMakeFiles/lumo.dir/core/a.cpp.o
/src/lumo/core/a.cpp:3:7: warning: unused variable 'x' [-Wunused-variable]
[2/3] Building CXX object lumo/CMakeFiles/lumo.dir/core/pointwise_compare.cpp.o
FAILED: lumo/CMakeFiles/lumo.dir/core/pointwise_compare.cpp.o
/usr/bin/ccache /usr/bin/c++ -I/src -O2 -MD -MT lumo/CMakeFiles/lumo.dir/core/pointwise_compare.cpp.o -o lumo/CMakeFiles/lumo.dir/core/pointwise_compare.cpp.o -c /src/lumo/core/pointwise_compare.cpp
c++: fatal error: Killed signal terminated program cc1plus
compilation terminated.
ninja: build stopped: subcommand failed.
EOF
expect "killed compiler" "  /src/lumo/core/pointwise_compare.cpp: c++: fatal error: Killed signal terminated program cc1plus
  the compiler was killed: probably out of memory; retry with CMAKE_BUILD_PARALLEL_LEVEL=2" "$(build_errors "$out/killed.log")"

# Sources named from a build folder inside the project are shown from the project's top.
cat > "$out/inside.log" <<'EOF'
FAILED: frov_qt/CMakeFiles/frov_qt.dir/host/launchers.cpp.o
/usr/bin/c++ -O2 -o frov_qt/CMakeFiles/frov_qt.dir/host/launchers.cpp.o -c ../../frov_qt/host/launchers.cpp
../../frov_qt/host/launchers.cpp:115:19: error: 'undeclared_thing' was not declared in this scope
c++: fatal error: Killed signal terminated program cc1plus
EOF
expect "inside the project" "  frov_qt/host/launchers.cpp:115:19: error: 'undeclared_thing' was not declared in this scope
  frov_qt/host/launchers.cpp: c++: fatal error: Killed signal terminated program cc1plus
  the compiler was killed: probably out of memory; retry with CMAKE_BUILD_PARALLEL_LEVEL=2" "$(build_errors "$out/inside.log")"

# A full disk, as a first build met it: the failed steps and the hint to free space.
cat > "$out/full.log" <<'EOF'
FAILED: tests/frov_interactive_tests
: && /usr/bin/c++ -O1 -g1 tests/a.o -o tests/frov_interactive_tests && :
collect2: error: ld returned 1 exit status
FAILED: tests/CMakeFiles/frov_stdlib_tests.dir/frov/stdlib/filters_edges_test.cpp.o
/usr/bin/c++ -O1 -g1 -o tests/CMakeFiles/frov_stdlib_tests.dir/frov/stdlib/filters_edges_test.cpp.o -c /src/tests/frov/stdlib/filters_edges_test.cpp
/src/tests/frov/stdlib/filters_edges_test.cpp:77:1: fatal error: error writing to /tmp/ccHva9Ls.s: No space left on device
EOF
expect "full disk" "  tests/frov_interactive_tests: collect2: error: ld returned 1 exit status
  /src/tests/frov/stdlib/filters_edges_test.cpp:77:1: fatal error: error writing to /tmp/ccHva9Ls.s: No space left on device
  the disk is full: free some space (df -h shows where) and build again" "$(build_errors "$out/full.log")"

# A link that fails names its target; a log without any error line gives nothing.
cat > "$out/link.log" <<'EOF'
[9/9] Linking CXX executable frov_qt/frov_qt
FAILED: frov_qt/frov_qt
: && /usr/bin/c++ -O2 host/gimp_plugin.cpp.o -o frov_qt/frov_qt && :
/usr/bin/ld: host/gimp_plugin.cpp.o: in function `main':
gimp_plugin.cpp:(.text+0x1d): undefined reference to `launchPlugin()'
collect2: error: ld returned 1 exit status
EOF
expect "failed link" "  gimp_plugin.cpp:(.text+0x1d): undefined reference to \`launchPlugin()'
  frov_qt/frov_qt: collect2: error: ld returned 1 exit status" "$(build_errors "$out/link.log")"
printf '[1/1] Building\nninja: build stopped: interrupted by user.\n' > "$out/none.log"
build_errors "$out/none.log" > /dev/null && fail "a log without errors gave some"

# A real failed build: the compiler's error line with its file, the log's path, no progress lines.
mkdir -p "$out/project"
cat > "$out/project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(broken CXX)
# Globbed sources, as the project's own: a dry run of ninja stops at the check of the globs.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
add_library(broken STATIC ${sources})
EOF
printf 'int good() { return 1; }\n' > "$out/project/good.cpp"
printf 'int bad() {\n  return undeclared_name;\n}\n' > "$out/project/bad.cpp"
cmake -S "$out/project" -B "$out/build" -G Ninja > /dev/null 2>&1 || fail "the test project does not configure"
build_logged scripts/test "$out/build/build.log" "$out/build" -j 1 > "$out/said.txt" 2>&1 && fail "the broken build succeeded"
said=$(cat "$out/said.txt")
expect "first line" "scripts/test: the build failed; the compiler said:" "$(sed -n 1p "$out/said.txt")"
grep -q "^  $out/project/bad.cpp:2:[0-9]*: error: .*undeclared_name.* was not declared in this scope" "$out/said.txt" ||
  fail "no error line with its file: $said"
expect "last line" "scripts/test: the whole build log: $out/build/build.log" "$(tail -n 1 "$out/said.txt")"
grep -q 'Building CXX' "$out/said.txt" && fail "progress lines shown: $said"
grep -q 'out of memory' "$out/said.txt" && fail "an out-of-memory hint without a killed compiler: $said"
grep -q 'disk is full' "$out/said.txt" && fail "a full-disk hint with space left: $said"
[ -s "$out/build/build.log" ] || fail "no build log kept"

# The first build says so, with its steps; the next one does not.
first=$(first_build_notice scripts/run "$out/fresh" 4 6 2>&1)
expect "no build folder, no notice" "" "$first"
cmake -S "$out/project" -B "$out/fresh" -G Ninja > /dev/null 2>&1
printf 'int bad() { return 2; }\n' > "$out/project/bad.cpp"
expect "first build notice" \
  "scripts/run: first build in $out/fresh: 3 steps, about 1 min with 4 jobs (less when the compiler cache already holds them)" \
  "$(first_build_notice scripts/run "$out/fresh" 4 6)"
build_logged scripts/run "$out/fresh/build.log" "$out/fresh" -j 1 || fail "the mended build failed"
expect "no notice once built" "" "$(first_build_notice scripts/run "$out/fresh" 4 6)"

# Room for a build: passed builds' folders go in order until it fits, and only then; a disk still
# short is told so. The free space here is 100 MB plus 500 for each folder removed.
(
  cd "$out" || exit 1
  mkdir -p rooms/a rooms/b rooms/c
  free_mb() { echo $(( 100 + 500 * (3 - $(ls rooms | wc -l)) )); }
  expect "enough room" "" "$(make_room scripts/test 100 rooms/a 2>&1)"
  [ -d rooms/a ] || fail "a folder removed with room enough"
  expect "one folder removed" "scripts/test: 100 MB free, the next build takes about 500 MB: removing rooms/a (its tests passed)" \
    "$(make_room scripts/test 500 rooms/a rooms/b 2>&1)"
  [ -d rooms/b ] || fail "a second folder removed once the first made room"
  said=$(make_room scripts/test 5000 rooms/missing rooms/b rooms/c 2>&1)
  [ -d rooms/b ] || [ -d rooms/c ] && fail "folders kept on a disk still short: $said"
  expect "still short" "scripts/test: only 1600 MB free on the disk of $out; the next build takes about 5000 MB" \
    "$(sed -n 3p <<< "$said")"
  exit "$failures"
) || failures=$((failures + $?))

echo "build_messages_test: $failures failures"
[ "$failures" -eq 0 ]
