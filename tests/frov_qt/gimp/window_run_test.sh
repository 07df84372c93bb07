#!/usr/bin/env bash
# The plug-in's window in a real GIMP on a private X server: opened by Script-Fu with
# RUN-INTERACTIVE, driven with xdotool (settings dialog, search, keyboard selection, Apply, OK),
# looked at through ImageMagick's screenshots, then replayed with RUN-WITH-LAST-VALS, and opened
# once more in the dark theme and cancelled. The test host's call reports the status the editor
# got. The screenshots stay in SHOTS_FOLDER.
# Usage: window_run_test.sh PLUGIN TEST_HOST_PLUGIN HARNESS SHOTS_FOLDER ORGANIZATION
set -u
plugin=$1 test_host=$2 harness=$3 shots=$4 organization=$5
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
for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$home/display")"
[ "$display" != ":" ] || { fail "Xvfb gave no display"; exit 1; }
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
# Waits up to 60 s for a window of the name; its id on standard output.
find_window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$gimp_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# How many pixels of a colour a screenshot of the window holds.
count_colour() { convert "$1" -format %c histogram:info:- | grep -F "($2)" | awk '{s += $1} END {print s + 0}'; }
# Takes screenshots of the window into FILE until one holds at least N pixels of the colour.
shoot_until() {
  local window=$1 file=$2 colour=$3 n=$4
  for _ in $(seq 150); do
    import -window "$window" "$file" 2>/dev/null && [ "$(count_colour "$file" "$colour")" -ge "$n" ] && return 0
    sleep 0.2
  done
  return 1
}

window=$(find_window "^$title\$") || { fail "no window named '$title'"; cat "$home/gimp.txt"; exit 1; }
[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "title: $(xdotool getwindowname "$window")"
# The unfiltered input in the preview once the tree is built.
shoot_until "$window" "$shots/window_started.png" "10,20,30" 2000 || fail "the input never showed in the preview"

# The settings dialog, through its button at the window's bottom left; Alt+K picks the dark theme
# for the next start, Escape closes it, which stores that.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 50 $((HEIGHT - 18)) click 1
dialog=$(find_window "^Settings\$") || fail "no settings dialog"
if [ -n "$dialog" ]; then
  import -window "$dialog" "$shots/settings_dialog.png" || fail "no screenshot of the settings dialog"
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove --window "$dialog" 20 20 sleep 0.2 key alt+k sleep 0.2 key Escape
  for _ in $(seq 100); do xdotool search --onlyvisible --name "^Settings\$" > /dev/null 2>&1 || break; sleep 0.1; done
  xdotool search --onlyvisible --name "^Settings\$" > /dev/null 2>&1 && fail "Escape did not close the settings dialog"
fi
# The closed dialog took the keyboard focus with it.
xdotool windowfocus "$window"

# Ctrl+F gives the search field the focus: typing narrows the tree; the keyboard walks to the filter,
# and the preview follows with no click (the new panel's resize must not wait for a release).
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) sleep 0.2
xdotool key ctrl+f sleep 0.2 type --delay 20 "window run level"
xdotool key Tab key Down key Down key Return
shoot_until "$window" "$shots/window_filter_selected.png" "200,200,200" 2000 ||
  fail "the preview never showed the filter's level 200"

# Apply writes into the layer; OK is refused while the apply runs, then closes without a second run.
# While the preview that follows the apply runs, closing asks for a confirmation: No, and OK again.
xdotool key alt+a
for _ in $(seq 100); do
  sleep 0.3
  xdotool search --onlyvisible --name "^$title\$" > /dev/null 2>&1 || break
  question=$(xdotool search --onlyvisible --name "^Confirmation\$" 2> /dev/null | head -n1)
  if [ -n "$question" ]; then
    xdotool windowfocus "$question" sleep 0.1 key Escape
  else
    xdotool windowfocus "$window" key alt+o 2> /dev/null
  fi
done
xdotool search --onlyvisible --name "^$title\$" > /dev/null 2>&1 && fail "OK did not close the window"

# The third call opens in the dark theme; Cancel closes it with nothing written.
dark=$(find_window "^$title\$") || fail "the window did not open again"
if [ -n "$dark" ]; then
  # The same host process and a normal exit: the last filter comes back, with its preview.
  shoot_until "$dark" "$shots/window_dark_theme.png" "200,200,200" 2000 || fail "the filter was not restored"
  [ "$(count_colour "$shots/window_dark_theme.png" "53,53,53")" -ge 20000 ] || fail "the window is not dark"
  eval "$(xdotool getwindowgeometry --shell "$dark")"
  xdotool windowfocus "$dark" sleep 0.2 key alt+c
fi

for _ in $(seq 600); do kill -0 "$gimp_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$gimp_pid" 2>/dev/null && fail "GIMP did not end"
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
