#!/usr/bin/env bash
# The file catalog in the running program (cmake/run_gl_test.sh gives it a virtual display and a HOME of its
# own): Ctrl+Shift+` over slot 0 shows the catalog's title and its listing, Escape at the root gives the
# Applesoft prompt back, Ctrl+Shift+H then shows the help, and the catalog's key closes the catalog too; Return on
# a program runs it and leaves the prompt below its output.
# Usage: catalog_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed (scripts/setup installs it)"

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
win="$(xdotool search --sync --name '^The Kestrodyn' | head -1)"
[ -n "$win" ] || fail "no window named The Kestrodyn"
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

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
