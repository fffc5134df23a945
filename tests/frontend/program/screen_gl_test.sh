#!/usr/bin/env bash
# What the running program shows (cmake/run_gl_test.sh gives it a virtual display and a HOME of its own): no stray
# block at the top-left at boot; a lo-res picture in its colours with the prompt in the text strip; a hi-res
# diagonal with text in the strip, typed and from a stored program run below a screen of text; hi-res colours 1 to 6
# as a user sees them, typed and from a stored program that has ended; slot 1, once selected, its own prompt text,
# and slot 0 again once it is selected; a notice of the slot's own on its panel hides again; CALL -151 the
# monitor's "*" prompt.
# Usage: screen_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
here="$(dirname "$0")"
work="$HOME"
screen="$work/screen.txt"
source "$here/gl_test_lib.sh"
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup tests installs it)"
done

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
wait_for 20 '[ -f "$screen" ] && grep -qx "\]" "$screen"' || fail "slot 0 did not show the ] prompt"
find_window
xdotool windowfocus --sync "$win" 2>/dev/null || true

shot() { xwd -silent -id "$win" -out "$work/$1.xwd" || fail "xwd failed"; }
# Takes screenshots until one passes a pixels.py check (name, check and its arguments), at most 20 s: the window
# draws a change a frame or more after the slot makes it. The last check's words are in $work/<name>.txt.
shows() {
  local name=$1 end=$((SECONDS + 20))
  shift
  until shot "$name" && python3 "$here/pixels.py" "$work/$name.xwd" "$@" >"$work/$name.txt"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
last_row() { grep -v '^$' "$screen" | tail -1; }
# Types a line, then waits until the screen shows a mark of it (the line itself unless given) and, as its last
# row, the prompt that follows it.
enter() {
  local typed="${3:-${1:0:12}}"
  xdotool type --delay 20 --window "$win" "$1"
  xdotool key --window "$win" Return
  wait_for 10 "grep -qF -- '$typed' '$screen' && [ \"\$(last_row)\" = '$2' ]" ||
    { cat "$screen"; fail "after $1 the screen does not end in $2"; }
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
shows gr lores || { cat "$work/gr.txt"; fail "the lo-res picture"; }
cat "$work/gr.txt"
read -r x0 x1 < <(sed -n 's/^GEOMETRY //p' "$work/gr.txt")

enter "HGR:HCOLOR=3:HPLOT 0,0 TO 279,159" "]"
shows hgr hires "$x0" "$x1" || { cat "$work/hgr.txt"; fail "the hi-res picture"; }
echo "the hi-res diagonal is lit and the strip shows text"
# RUN reloads the machine and the window makes its layers anew: the new text layer, first shown with the strip's
# bounds, blanks the rows above the strip without wiping the text in it.
enter "10 HGR:HCOLOR=3" "]"
enter "20 FOR I=1 TO 2:HPLOT 0,0 TO 279,159:NEXT" "]"
enter "RUN" "]"
shows runstrip hires "$x0" "$x1" || { cat "$work/runstrip.txt"; fail "the strip after RUN"; }
echo "after RUN the hi-res diagonal is lit and the strip shows text"
# Hi-res colours 1 to 6 as bands of lines, drawn by a program's loops.
enter "HGR:FOR C=1 TO 6:HCOLOR=C:FOR Y=C*20 TO C*20+15:HPLOT 0,Y TO 279,Y:NEXT:NEXT" "]"
shows colours hires-colours "$x0" "$x1" || { cat "$work/colours.txt"; fail "the hi-res colours"; }
cat "$work/colours.txt"
echo "hi-res colours 1 to 6 show green, violet, white, black, orange and blue"
enter "TEXT:HOME" "]" "]"
shows home prompt-alone "$x0" "$x1" || { cat "$work/home.txt"; fail "TEXT:HOME left more than the prompt"; }
# The same bands from a stored program stay shown once it has ended on its finished NEXT.
enter "10 HGR:FOR C=1 TO 6:HCOLOR=C" "]"
enter "20 FOR Y=C*20 TO C*20+15:HPLOT 0,Y TO 279,Y:NEXT:NEXT" "]"
enter "RUN" "]"
shows run hires-colours "$x0" "$x1" || { cat "$work/run.txt"; fail "the hi-res colours once the program ended"; }
echo "the program's hi-res colours stay shown after it ends"
enter "TEXT:HOME" "]" "]"

xdotool key --window "$win" ctrl+shift+2
shows slot1 top-row || { cat "$work/slot1.txt"; fail "slot 1 shows no prompt text"; }
cat "$work/slot1.txt"
echo "slot 1 shows its prompt text"
xdotool key --window "$win" ctrl+shift+1
shows slot0 prompt-alone "$x0" "$x1" || { cat "$work/slot0.txt"; fail "slot 0 is not shown again"; }
echo "slot 0 is shown again"

# A notice the slot shows itself (a restore it refuses) hides after its seconds, as the window's own messages do.
rm -f "$screen.panel"
enter "NEW" "]" "NEW"
enter '10 HOME:@system.thaw{"/local/none.frz"}' "]" "system.thaw"
enter "RUN" "]" "]"
wait_for 10 'grep -qF "Restore failed" "$screen.panel"' || fail "the panel did not say the restore failed"
shows notice prompt-alone "$x0" "$x1" || { cat "$work/notice.txt"; fail "the slot's notice stayed on the panel"; }
echo "the slot's notice \"$(cat "$screen.panel")\" hid again"

enter "CALL -151" "*" "Monitor started."
enter "Q" "]" "]"
echo "CALL -151 opened the monitor and Q left it"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
