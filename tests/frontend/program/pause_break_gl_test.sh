#!/usr/bin/env bash
# A program's pause in the running program (cmake/run_gl_test.sh gives it a virtual display and a HOME of its own):
# a loop typed at the prompt before any RUN stops on Ctrl-C with the break message; Ctrl-C during
# @system.pause{60000} gives Applesoft's break message within a second, and the prompt takes the next line.
# Usage: pause_break_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed (scripts/setup tests installs it)"

typeline() {
  xdotool type --delay 20 --window "$win" "$1"
  xdotool key --window "$win" Return
}
now_ms() { date +%s%3N; }

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
find_window
wait_for 30 'grep -qs "Floating Point BASIC" "$screen" && grep -qx "]" "$screen"' || fail "slot 0 did not come up"

# The first line typed, before any RUN: a loop of many minutes.
typeline 'PRINT "LOOPING": FOR I = 1 TO 1E6: NEXT: PRINT "DONE"'
wait_for 10 'grep -qx "LOOPING" "$screen"' || { cat "$screen"; fail "the typed loop did not start"; }
xdotool key --window "$win" ctrl+c
wait_for 10 'grep -qx "?BREAK" "$screen"' || { cat "$screen"; fail "Ctrl-C did not stop the loop typed before any RUN"; }
grep -qx "DONE" "$screen" && fail "the typed loop ran to its end"
echo "a loop typed before any RUN stopped on Ctrl-C with the break message"

typeline '10 PRINT "PAUSING" : @system.pause{60000}'
typeline '20 PRINT "NOT REACHED"'
typeline "RUN"
wait_for 10 'grep -qx "PAUSING" "$screen"' || { cat "$screen"; fail "the program did not start its pause"; }

xdotool key --window "$win" ctrl+c
sent=$(now_ms)
# The message is looked for every 10 ms, for a second at most: the screen file is rewritten a few times a second.
until grep -qx "?BREAK AT LINE 10" "$screen"; do
  [ $(($(now_ms) - sent)) -gt 1000 ] && { cat "$screen"; fail "no break message within a second of Ctrl-C"; }
  sleep 0.01
done
echo "the break message came $(($(now_ms) - sent)) ms after Ctrl-C"
grep -qx "NOT REACHED" "$screen" && fail "the line after the pause ran"

typeline 'PRINT "AT THE PROMPT"'
wait_for 10 'grep -qx "AT THE PROMPT" "$screen"' || { cat "$screen"; fail "the prompt took no line after the break"; }
echo "the prompt took the next line"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
