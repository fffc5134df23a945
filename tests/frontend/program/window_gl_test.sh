#!/usr/bin/env bash
# The window's picture after its size changes (cmake/run_gl_test.sh gives the program a virtual display and a HOME
# of its own): eight printed rows stand where they stood, scaled with the window, after Alt+Return to full screen,
# Alt+Return back, and a resize to 640 x 480 and to 300 x 200; both in what the window shows and in the program's
# own screenshot (Shift+Ctrl+I), each compared with the same rows before the first change.
# Usage: window_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
here="$(dirname "$0")"
work="$HOME"
screen="$work/screen.txt"
shots="$work/Kestrodyn/Screenshots"
source "$here/gl_test_lib.sh"
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup tests installs it)"
done

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
wait_for 20 '[ -f "$screen" ] && grep -qx "\]" "$screen"' || fail "slot 0 did not show the ] prompt"
find_window

# Rows 4 to 11 of the screen, below the panel that the screenshot key shows on the top rows.
first=4 last=11
xdotool type --delay 20 --window "$win" 'HOME:VTAB 5:FOR I=1 TO 8:PRINT "PRINTED ROW ";I:NEXT'
xdotool key --window "$win" Return
wait_for 10 'grep -qx "PRINTED ROW 8" "$screen" && [ "$(grep -v "^$" "$screen" | tail -1)" = "]" ]' ||
  { cat "$screen"; fail "the eight rows were not printed"; }
[ "$(sed -n "$((first + 1))p" "$screen")" = "PRINTED ROW 1" ] || { cat "$screen"; fail "the rows do not start at row $first"; }

# The program's screenshot: the key, then the file it adds (written through a rename, so whole once there).
own_shot() {
  local before
  before=$(ls "$shots" 2>/dev/null | wc -l)
  xdotool key --window "$win" ctrl+shift+i
  wait_for 10 '[ "$(ls "$shots" 2>/dev/null | wc -l)" -gt '"$before"' ]' || fail "Shift+Ctrl+I wrote no screenshot ($1)"
  cp "$shots/$(ls -t "$shots" | head -1)" "$work/$1.png"
}
# What the window shows, once it shows the rows where they were (the window draws a change a frame or more after
# it), at most 100 looks a tenth of a second apart: counted in looks, since on a loaded host a look at a large
# window takes seconds itself; then the program's own screenshot, which must show them too.
rows_stand() {
  local name=$1 looks=0
  until xwd -silent -id "$win" -out "$work/$name.xwd" &&
    python3 "$here/rows.py" same "$work/before-window.txt" "$work/$name.xwd" $first $last >"$work/$name.txt"; do
    [ $((looks += 1)) -lt 100 ] || { cat "$work/$name.txt"; fail "after $name the window does not show the rows"; }
    sleep 0.1
  done
  own_shot "$name"
  python3 "$here/rows.py" same "$work/before-shot.txt" "$work/$name.png" $first $last ||
    fail "after $name the program's screenshot does not show the rows"
  echo "after $name the window and the screenshot show the rows where they were"
}

xwd -silent -id "$win" -out "$work/before.xwd" || fail "xwd failed"
python3 "$here/rows.py" profile "$work/before.xwd" >"$work/before-window.txt"
own_shot before
python3 "$here/rows.py" profile "$work/before.png" >"$work/before-shot.txt"
python3 "$here/rows.py" same "$work/before-window.txt" "$work/before.png" $first $last ||
  fail "the program's screenshot differs from the window before any change"

xdotool key --window "$win" alt+Return
wait_for 10 '[ "$(xdotool getwindowgeometry "$win" | grep -c "Geometry: 1280x1024")" = 1 ]' ||
  fail "Alt+Return did not make the window full screen"
rows_stand "full-screen"
xdotool key --window "$win" alt+Return
wait_for 10 '[ "$(xdotool getwindowgeometry "$win" | grep -c "Geometry: 1024x576")" = 1 ]' ||
  fail "Alt+Return did not bring the window back"
rows_stand "window"
for size in "640 480" "300 200"; do
  xdotool windowsize "$win" $size
  rows_stand "${size/ /x}"
done

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
