#!/usr/bin/env bash
# The plug-in's window in a real GIMP on a private X server: opened by Script-Fu with
# RUN-INTERACTIVE, driven with xdotool (settings dialog, search, keyboard selection, Apply, OK),
# looked at through ImageMagick's screenshots, then replayed with RUN-WITH-LAST-VALS, and opened
# once more in the dark theme and cancelled. The test host's call reports the status the editor
# got. The screenshots stay in SHOTS_FOLDER.
# On a loaded machine each step may take many times its usual length: every wait lasts until what
# it waits for is there, GIMP has ended, or the test's time limit (LIMIT seconds) is near, and a
# wait that fails says what it waited for and how long, ends GIMP and shows its output.
# Usage: window_run_test.sh PLUGIN TEST_HOST_PLUGIN HARNESS SHOTS_FOLDER ORGANIZATION LIMIT
set -u
plugin=$1 test_host=$2 harness=$3 shots=$4 organization=$5 limit=$6
# Time kept for ending GIMP and showing what it wrote.
deadline=$((SECONDS + limit - 20))
home=$(mktemp -d /tmp/frov_qt_window_XXXXXX)
xvfb_pid= gimp_pid=
cleanup() {
  [ -n "$gimp_pid" ] && kill "$gimp_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${FROV_QT_KEEP_GIMP_PROFILE:-}" ] || rm -rf "$home"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# Runs PROBE... until it succeeds (true), GIMP has ended or the deadline has come (false, and
# `waited` says which). Each wait's length is shown: on a loaded machine it tells the slow step.
waited=
wait_for() {
  local what=$1 start=$SECONDS
  shift
  until "$@"; do
    if [ -n "$gimp_pid" ] && ! kill -0 "$gimp_pid" 2>/dev/null; then
      waited="GIMP ended after $((SECONDS - start)) s of waiting for $what"
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      waited="still no $what after $((SECONDS - start)) s, at the test's time limit"
      return 1
    fi
    sleep 0.1
  done
  echo "window_run_test: $what after $((SECONDS - start)) s"
}
# Ends the test at a step it cannot go past: GIMP and what it wrote.
give_up() {
  fail "$1 ($waited)"
  [ -n "$gimp_pid" ] && kill "$gimp_pid" 2>/dev/null
  wait 2>/dev/null
  gimp_pid=
  echo "GIMP's output:"
  cat "$home/gimp.txt"
  exit 1
}
plug_ins="$home/.config/GIMP/2.10/plug-ins"
mkdir -p "$shots" "$home/run" "$home/.config/$organization" "$plug_ins/frov_qt" "$plug_ins/frov_qt_test_host"
chmod 700 "$home/run"
rm -f "$shots"/*.png
cp "$plugin" "$plug_ins/frov_qt/frov_qt"
cp "$test_host" "$plug_ins/frov_qt_test_host/frov_qt_test_host"

# No network: the update period is "never". The preview sits at the right, the form's order.
cat > "$home/.config/$organization/frov_qt.conf" <<'CONF'
[Config]
UpdatesPeriodicityValue=2147483647
PreviewPosition=Right
CONF
# The user's command file: a filter of this test's own, filling with its level.
cat > "$home/.frov" <<'FROV'
#@gui <b>Window Run</b>
#@gui Window Run Level : wr_level, wr_level
#@gui : Level = int(200,0,255)
wr_level :
  f ${1=200}
FROV

# A private X server without a window manager, on a free display.
Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5> "$home/display" 2> "$home/xvfb.txt" &
xvfb_pid=$!
wait_for "display from Xvfb" test -s "$home/display" || { fail "Xvfb gave no display ($waited)"; exit 1; }
display=":$(head -n1 "$home/display")"
export DISPLAY=$display

# The layers: a 64x48 RGB layer of (10,20,30) for each call.
script="(begin (load \"$harness\")
  (define (fresh) (let* ((img (frov-image 64 48 RGB))
                         (layer (frov-layer img 0 0 \"base\" 64 48 RGB-IMAGE 0 0 '(10 20 30))))
                    (list img layer)))
  (let* ((a (fresh)) (img (car a)) (layer (cadr a)))
    (frov-begin \"interactive\")
    (frov-call img RUN-INTERACTIVE 0 0 \"\")
    (frov-report \"pixel\" (frov-pixel layer 0 0))
    (frov-end \"interactive\"))
  (let* ((a (fresh)) (img (car a)) (layer (cadr a)))
    (frov-begin \"repeat\")
    (plug-in-frov-qt RUN-WITH-LAST-VALS img layer 0 0 \"\")
    (frov-report \"pixel\" (frov-pixel layer 0 0))
    (frov-end \"repeat\"))
  (let* ((a (fresh)) (img (car a)) (layer (cadr a)))
    (frov-begin \"cancelled\")
    (frov-call img RUN-INTERACTIVE 0 0 \"\")
    (frov-report \"pixel\" (frov-pixel layer 0 0))
    (frov-end \"cancelled\"))
  (gimp-quit 0))"
env -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$home/run" FROV_PATH="$home" XDG_CONFIG_HOME="$home/.config" \
  ASAN_OPTIONS=detect_leaks=0 gimp -i -d -f --console-messages -b "$script" > "$home/gimp.txt" 2>&1 < /dev/null &
gimp_pid=$!

title="FROV-Qt for GIMP 2.10 - Linux 64 bits - 2.4.1"
# The id of the first shown window of the name, in `found`.
found=
shown_window() {
  found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
  [ -n "$found" ]
}
# Whether the window of that id is still shown.
still_shown() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -qx "$1"; }
gone() { ! still_shown "$1"; }
# How many pixels of a colour a screenshot of the window holds.
count_colour() { convert "$1" -format %c histogram:info:- | grep -F "($2)" | awk '{s += $1} END {print s + 0}'; }
# A screenshot of the window into FILE that holds at least N pixels of the colour.
shot_holds() {
  local window=$1 file=$2 colour=$3 n=$4
  import -window "$window" "$file" 2>/dev/null && [ "$(count_colour "$file" "$colour")" -ge "$n" ]
}
# Presses OK in the window, focused, until it closes: OK is refused while an apply runs, and
# closing while a preview runs asks for a confirmation, answered No. A press comes only after the
# window had 3 s to close: the next opening's window has the same title, and a press repeated
# while this one closed could reach it.
ok_closed() {
  local window=$1 question
  still_shown "$window" || return 0
  if shown_window "^Confirmation\$"; then
    question=$found
    xdotool windowfocus "$question" sleep 0.1 key Escape 2>/dev/null
  elif timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null; then
    xdotool key alt+o 2>/dev/null
  fi
  for _ in $(seq 30); do
    still_shown "$window" || return 0
    sleep 0.1
  done
  return 1
}

wait_for "window named '$title'" shown_window "^$title\$" || give_up "no window named '$title'"
window=$found
[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "title: $(xdotool getwindowname "$window")"
# The unfiltered input in the preview once the tree is built.
wait_for "input in the preview" shot_holds "$window" "$shots/window_started.png" "10,20,30" 2000 ||
  fail "the input never showed in the preview ($waited)"

# The settings dialog, through its button at the window's bottom left; Alt+K picks the dark theme
# for the next start, Escape closes it, which stores that.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 50 $((HEIGHT - 18)) click 1
if wait_for "settings dialog" shown_window "^Settings\$"; then
  dialog=$found
  import -window "$dialog" "$shots/settings_dialog.png" || fail "no screenshot of the settings dialog"
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove --window "$dialog" 20 20 sleep 0.2 key alt+k sleep 0.2 key Escape
  wait_for "settings dialog closed" eval '! shown_window "^Settings\$"' ||
    fail "Escape did not close the settings dialog ($waited)"
else
  fail "no settings dialog ($waited)"
fi
# The closed dialog took the keyboard focus with it.
xdotool windowfocus "$window"

# Ctrl+F gives the search field the focus: typing narrows the tree; the keyboard walks to the filter,
# and the preview follows with no click (the new panel's resize must not wait for a release).
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) sleep 0.2
xdotool key ctrl+f sleep 0.2 type --delay 20 "window run level"
xdotool key Tab key Down key Down key Return
wait_for "filter's level 200 in the preview" shot_holds "$window" "$shots/window_filter_selected.png" "200,200,200" 2000 ||
  fail "the preview never showed the filter's level 200 ($waited)"

# Apply writes into the layer; OK is refused while the apply runs, then closes without a second run.
# While the preview that follows the apply runs, closing asks for a confirmation: No, and OK again.
xdotool key alt+a
wait_for "window closed by OK" ok_closed "$window" || give_up "OK did not close the window"

# The third call opens in the dark theme; Cancel closes it with nothing written.
wait_for "window of the third call" shown_window "^$title\$" ||
  give_up "the window did not open again"
dark=$found
# The same host process and a normal exit: the last filter comes back, with its preview.
wait_for "restored filter's preview" shot_holds "$dark" "$shots/window_dark_theme.png" "200,200,200" 2000 ||
  fail "the filter was not restored ($waited)"
[ "$(count_colour "$shots/window_dark_theme.png" "53,53,53")" -ge 20000 ] || fail "the window is not dark"
xdotool windowfocus "$dark" sleep 0.2 key alt+c
wait_for "window closed by Cancel" gone "$dark" || give_up "Cancel did not close the window"

wait_for "end of GIMP" eval '! kill -0 "$gimp_pid" 2>/dev/null' || give_up "GIMP did not end"
wait "$gimp_pid"
gimp_pid=
output=$(cat "$home/gimp.txt")
case_lines() { printf '%s\n' "$output" | sed -n "/<<<$1/,/>>>$1/p"; }
# GIMP's statuses: 3 success, 4 cancel.
case_lines interactive | grep -q "status=3 " || fail "an apply that wrote was not a success"
case_lines interactive | grep -q "pixel 200,200,200" || fail "the interactive apply did not reach the layer"
case_lines repeat | grep -q "pixel 200,200,200" || fail "the repeat run did not replay the filter"
case_lines cancelled | grep -q "status=4 " || fail "a window closed without writing was not a cancel"
case_lines cancelled | grep -q "pixel 10,20,30" || fail "the cancelled run changed the layer"
[ "$failures" -eq 0 ] || printf '%s\n' "$output"
ls -l "$shots"
echo "window_run_test: $failures failures"
[ "$failures" -eq 0 ]
