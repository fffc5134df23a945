#!/usr/bin/env bash
# What the save, restore and screenshot keys say on slot 0's panel in the running program (cmake/run_gl_test.sh
# gives it a virtual display and a HOME of its own): Shift+Ctrl+L 5 with nothing saved "No saved state 5" (and
# "No save in slot" on the terminal), Shift+Ctrl+S 3 "Saved state 3", Shift+Ctrl+L 3 "Restored state 3",
# Shift+Ctrl+I "Screenshot saved"; Shift+Ctrl+S then 9, no save place, sounds the error tone (200 Hz), heard in
# the recording of the mixed sound (-pcm-out).
# Usage: panel_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
here="$(dirname "$0")"
work="$HOME"
screen="$work/screen.txt"
panel="$screen.panel"
mix="$work/mix.raw"
source "$here/gl_test_lib.sh"
for tool in xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup tests installs it)"
done

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline -pcm-out "$mix" >"$work/out.log" 2>&1 &
pid=$!
wait_for 20 '[ -f "$screen" ] && grep -qx "\]" "$screen"' || fail "slot 0 did not show the ] prompt"
find_window

# The keys, then the panel's line. A meta key and its digit go in one call: the digit must follow within a second.
says() {
  local keys=$1 text=$2
  xdotool key --window "$win" $keys
  wait_for 10 '[ "$(cat "$panel" 2>/dev/null)" = "'"$text"'" ]' ||
    fail "after $keys the panel shows \"$(cat "$panel" 2>/dev/null)\", not \"$text\""
  echo "$keys: the panel says $text"
}

says "ctrl+shift+l 5" "No saved state 5"
grep -qx "No save in slot" "$work/out.log" || fail "the terminal did not say No save in slot"
says "ctrl+shift+s 3" "Saved state 3"
[ -f "$work/Kestrodyn/Saves/nodisk/kestrodyn2.frz" ] || fail "Shift+Ctrl+S 3 wrote no kestrodyn2.frz"
says "ctrl+shift+l 3" "Restored state 3"
says "ctrl+shift+i" "Screenshot saved"
[ -n "$(ls "$work/Kestrodyn/Screenshots")" ] || fail "Shift+Ctrl+I wrote no screenshot"

# The recording is signed 8-bit stereo at 48 kHz; the tone is looked for in the 5 s it records after the keys.
from=$(stat -c %s "$mix" 2>/dev/null || echo 0)
xdotool key --window "$win" ctrl+shift+s 9
wait_for 30 '[ "$(stat -c %s "$mix")" -ge $((from + 5 * 48000 * 2)) ]' || fail "the recording stopped"
python3 "$here/tone.py" "$mix" "$from" 200 || fail "Shift+Ctrl+S 9 sounded no error tone"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
