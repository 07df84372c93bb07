#!/usr/bin/env bash
# Configures the project as if no gimp program were installed: a warning names the tests left out,
# and with FROV_QT_REQUIRE_GIMP_TESTS the configure fails with its reason.
# Usage: configure_without_gimp_test.sh CMAKE GENERATOR SOURCE_FOLDER C_COMPILER CXX_COMPILER
set -u
cmake=$1 generator=$2 root=$3 cc=$4 cxx=$5
out=$(mktemp -d /tmp/frov_qt_configure_XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# An empty FROV_QT_GIMP is a gimp that was looked for and not found.
configure() {
  local dir=$1; shift
  "$cmake" -S "$root" -B "$out/$dir" -G "$generator" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DLUMO_BUILD_BENCH=OFF -DFROV_QT_GIMP= "$@" > "$out/$dir.txt" 2>&1
}
# CMake wraps its messages: compare with the white space squeezed.
says() { tr -s ' \n' '  ' < "$out/$1.txt" | grep -qF "$2"; }

if configure plain; then
  says plain "No gimp program found: the tests in a real GIMP (frov_qt_gimp_host, frov_qt_gimp_runs, frov_qt_gimp_locale and frov_qt_scripts_run) are skipped." ||
    fail "no warning naming the skipped tests"
  grep -q "frov_qt_gimp_host" "$out/plain/CTestTestfile.cmake" "$out/plain/tests/frov_qt/CTestTestfile.cmake" 2>/dev/null &&
    fail "the GIMP tests are still registered"
else
  fail "the configure without gimp failed"
fi
cat "$out/plain.txt"

if configure required -DFROV_QT_REQUIRE_GIMP_TESTS=ON; then
  fail "the configure that requires the GIMP tests succeeded without gimp"
else
  says required "No gimp program found: the tests in a real GIMP (frov_qt_gimp_host, frov_qt_gimp_runs, frov_qt_gimp_locale and frov_qt_scripts_run) cannot be built. Install GIMP 2.10, or configure without FROV_QT_REQUIRE_GIMP_TESTS." ||
    fail "no error naming the missing gimp"
fi
cat "$out/required.txt"

echo "configure_without_gimp_test: $failures failures"
[ "$failures" -eq 0 ]
