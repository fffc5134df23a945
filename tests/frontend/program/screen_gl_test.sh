#!/usr/bin/env bash
# What the running program shows (cmake/run_gl_test.sh gives it a virtual display and a HOME of its own): no stray
# block at the top-left at boot; a lo-res picture in its colours with the prompt in the text strip; a hi-res
# diagonal with text in the strip; slot 1, once selected, its own prompt text; CALL -151 the monitor's "*" prompt.
# Usage: screen_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
here="$(dirname "$0")"
work="$HOME"
screen="$work/screen.txt"
source "$here/gl_test_lib.sh"
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup installs it)"
done

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
wait_for 20 '[ -f "$screen" ] && grep -qx "\]" "$screen"' || fail "slot 0 did not show the ] prompt"
win="$(xdotool search --sync --name '^The Kestrodyn' | head -1)"
[ -n "$win" ] || fail "no window named The Kestrodyn"
xdotool windowfocus --sync "$win" 2>/dev/null || true

shot() { xwd -silent -id "$win" -out "$work/$1.xwd" || fail "xwd failed"; }
last_row() { grep -v '^$' "$screen" | tail -1; }
# Types a line, then waits until the screen shows a mark of it (the line itself unless given) and, as its last
# row, the prompt that follows it.
enter() {
  local typed="${3:-${1:0:12}}"
  xdotool type --delay 20 --window "$win" "$1"
  xdotool key --window "$win" Return
  wait_for 10 "grep -qF -- '$typed' '$screen' && [ \"\$(last_row)\" = '$2' ]" ||
    { cat "$screen"; fail "after $1 the screen does not end in $2"; }
  sleep 0.5
}

# The panels' cursors blink: a few looks a quarter second apart.
for n in 1 2 3; do
  shot "boot$n"
  python3 "$here/pixels.py" "$work/boot$n.xwd" blank-corner || fail "a block at the top-left at boot"
  sleep 0.25
done
echo "no block at the top-left"

# The lo-res page shows through the text screen as characters.
enter "GR:COLOR=1:PLOT 0,0:COLOR=15:HLIN 0,39 AT 39" "]" "@@@@"
shot gr
geometry="$(python3 "$here/pixels.py" "$work/gr.xwd" lores)" || { echo "$geometry"; fail "the lo-res picture"; }
echo "$geometry"
geometry="$(echo "$geometry" | sed -n 's/^GEOMETRY //p')"

enter "HGR:HCOLOR=3:HPLOT 0,0 TO 279,159" "]"
shot hgr
# shellcheck disable=SC2086
python3 "$here/pixels.py" "$work/hgr.xwd" hires $geometry || fail "the hi-res picture"
echo "the hi-res diagonal is lit and the strip shows text"
enter "TEXT:HOME" "]" "]"

xdotool key --window "$win" ctrl+shift+2
sleep 1.5
shot slot1
python3 "$here/pixels.py" "$work/slot1.xwd" top-row || fail "slot 1 shows no prompt text"
xdotool key --window "$win" ctrl+shift+1
sleep 1
echo "slot 1 shows its prompt text"

enter "CALL -151" "*" "Monitor started."
enter "Q" "]" "]"
echo "CALL -151 opened the monitor and Q left it"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
