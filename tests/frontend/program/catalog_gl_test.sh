#!/usr/bin/env bash
# The file catalog in the running program (cmake/run_gl_test.sh gives it a virtual display and a HOME of its
# own): Ctrl+Shift+` over slot 0 shows the catalog's title and its listing, Escape at the root gives the
# Applesoft prompt back, Ctrl+Shift+H then shows the help, where a quick click follows a link, the catalog's key
# closes the catalog too, Return on a program runs it and leaves the prompt below its output, and a program polling
# paddle button 0 sees a quick click.
# Usage: catalog_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed (scripts/setup tests installs it)"

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
find_window
wait_for 20 '[ -f "$screen" ] && grep -q "Floating Point BASIC" "$screen" && grep -qx "\]" "$screen"' ||
  fail "slot 0 did not show the Applesoft banner and ]"

# Keys go slowly: the front end's key buffer is shared with typing tests on a busy machine.
xdotool key --delay 80 --window "$win" ctrl+shift+grave
wait_for 10 'grep -q "^ RareRadu File Manager" "$screen"' || { cat "$screen"; fail "the catalog did not open"; }
grep -Eq "^[0-9]+ file\(s\)$" "$screen" || { cat "$screen"; fail "the catalog shows no count line"; }
echo "the catalog opened over slot 0"

xdotool key --delay 80 --window "$win" Escape
wait_for 10 '! grep -q "RareRadu" "$screen" && grep -qx "\]" "$screen"' ||
  { cat "$screen"; fail "Escape at the root did not give the prompt back"; }
echo "Escape gave the prompt back"

xdotool key --delay 80 --window "$win" ctrl+shift+h
wait_for 10 'grep -q "^ Help System (quickhelp)" "$screen"' || { cat "$screen"; fail "the help did not open"; }
# A click whose press and release come at once, as a touchpad's tap sends them, follows the link under the pointer:
# the screen's 80 x 48 cells fill the picture, 576 high and 1.458 times as wide, centred in the 1024 x 576 window,
# and the dump has a line per cell row. The pointer goes to column 8 of the link's row.
row=$(($(grep -n "The languages" "$screen" | head -1 | cut -d: -f1) - 1))
xdotool mousemove --sync --window "$win" $((512 - 315 * 576 * 1458 / 800000)) $((row * 576 / 48 + 6))
# One call, no pause between the two (xdotool's click waits 12 ms between them).
xdotool mousedown 1 mouseup 1
wait_for 10 'grep -q "^ Help System (index)" "$screen"' ||
  { cat "$screen"; fail "a click on The languages did not follow the link"; }
echo "a quick click followed the link"
xdotool key --delay 80 --window "$win" Escape
wait_for 10 'grep -q "^ Help System (quickhelp)" "$screen"' || { cat "$screen"; fail "Escape did not go back"; }
xdotool key --delay 80 --window "$win" Escape
wait_for 10 '! grep -q "Help System" "$screen" && grep -qx "\]" "$screen"' ||
  { cat "$screen"; fail "Escape did not leave the help"; }
echo "the help opened and Escape left it"

# The catalog's own key closes it again.
xdotool key --delay 80 --window "$win" ctrl+shift+grave
wait_for 10 'grep -q "^ RareRadu File Manager" "$screen"' || { cat "$screen"; fail "the catalog did not open again"; }
xdotool key --delay 80 --window "$win" ctrl+shift+grave
wait_for 10 '! grep -q "RareRadu" "$screen" && grep -qx "\]" "$screen"' ||
  { cat "$screen"; fail "Ctrl+Shift+\` did not close the catalog"; }
echo "Ctrl+Shift+\` closed the catalog"

xdotool type --delay 80 --window "$win" "PRINT 6*7"
xdotool key --window "$win" Return
wait_for 10 'grep -qx "42" "$screen"' || { cat "$screen"; fail "slot 0 does not take keys after the catalog"; }

# Return on a program in the catalog runs it as a typed RUN does: the prompt comes below its output, and the next
# line typed goes there.
for line in '10 PRINT "PLAIN ONE"' '20 PRINT "PLAIN TWO"' 'SAVE "PLAIN"' 'NEW' 'HOME'; do
  xdotool type --delay 80 --window "$win" "$line"
  xdotool key --window "$win" Return
done
wait_for 10 '[ -f "$work/Kestrodyn/plain.apl" ] && [ "$(grep -v "^$" "$screen")" = "]" ]' ||
  { cat "$screen"; fail "the program was not saved"; }
# Return on the listed entry named $1, moving down to it from the first.
open_entry() {
  local at
  at=$(awk -v name="$1" 'NR > 1 && $1 == name { print NR - 2; exit }' "$screen")
  [ -n "$at" ] || { cat "$screen"; fail "the catalog lists no $1"; }
  for _ in $(seq "$at"); do xdotool key --delay 80 --window "$win" Down; done
  xdotool key --delay 80 --window "$win" Return
}
xdotool key --delay 80 --window "$win" ctrl+shift+grave
wait_for 10 'grep -q "^local " "$screen"' || { cat "$screen"; fail "the catalog does not list local"; }
open_entry local
wait_for 10 'grep -q "^plain " "$screen"' || { cat "$screen"; fail "the catalog does not list plain.apl"; }
open_entry plain
wait_for 10 '[ "$(grep -v "^$" "$screen")" = "$(printf "PLAIN ONE\nPLAIN TWO\n]")" ]' ||
  { cat "$screen"; fail "the program run from the catalog left no prompt below its output"; }
xdotool type --delay 80 --window "$win" "PRINT 7*6"
xdotool key --window "$win" Return
wait_for 10 '[ "$(grep -v "^$" "$screen")" = "$(printf "PLAIN ONE\nPLAIN TWO\n]PRINT 7*6\n42\n]")" ]' ||
  { cat "$screen"; fail "the line typed after the program did not go below its output"; }
echo "a program run from the catalog left the prompt below its output"

# The same quick click on paddle button 0, which the left button presses while the mouse stands in for a
# joystick, reaches a program that polls it.
for line in '10 PRINT "WAITING"' '20 IF PEEK(-16287) > 127 THEN PRINT "PRESSED": END' '30 GOTO 20' RUN; do
  xdotool type --delay 80 --window "$win" "$line"
  xdotool key --window "$win" Return
done
wait_for 10 'grep -qx "WAITING" "$screen"' || { cat "$screen"; fail "the button program did not start"; }
xdotool mousedown 1 mouseup 1
wait_for 10 'grep -qx "PRESSED" "$screen"' || { cat "$screen"; fail "the program did not see the quick click"; }
echo "a program polling paddle button 0 saw a quick click"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
