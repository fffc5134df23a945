#!/usr/bin/env bash
# Save states of a running program and slot resets in the running program: a state saved (Shift+Ctrl+S 1) while
# a loop prints comes back running (Shift+Ctrl+L 1), Ctrl+C stops it with the break message it gave before the
# save, and the next typed line runs; after six restores, and after two slot resets (Shift+Ctrl+Backspace), the
# program has as many threads as after the first restore. A Logo state keeps the procedures and names.
# Usage: state_gl_test.sh <kestrodyn>   (on the display and HOME of cmake/run_gl_test.sh)
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed (scripts/setup tests installs it)"

# -verbose: the restart's diagnostic line in out.log counts the restarts.
env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline -verbose >"$work/out.log" 2>"$work/err.log" &
pid=$!
window() { timeout 60 xdotool search --sync --name '^The Kestrodyn' | head -1; }
prompt='grep -qx "\]" "$screen"'
wait_for 30 '[ -f "$screen" ] && '"$prompt" || fail "no Applesoft prompt"

# Types a line 150 ms a key, then Return, until cond holds (a key lost under load is typed again with its line).
type_until() {
  local line=$1 cond=$2 tries
  for tries in 1 2 3; do
    xdotool type --delay 150 --window "$(window)" "$line"
    sleep 0.15
    xdotool key --window "$(window)" Return
    wait_for 10 "$cond" && return 0
    echo "typed \"$line\" again"
  done
  cat "$screen"
  fail "could not type $line"
}
# The loop prints I on a row of its own: the last number on the screen.
last_number() { grep -E "^[0-9]+$" "$screen" | tail -n 1; }
# Until the screen shows a number, then another: the loop goes on.
wait_running() {
  local was
  wait_for 20 '[ -n "$(last_number)" ]' || { cat "$screen"; fail "the program printed nothing $1"; }
  was=$(last_number)
  wait_for 20 '[ "$(last_number)" != "'"$was"'" ]' || { cat "$screen"; fail "the program does not run $1"; }
}
at_prompt='[ "$(grep -v "^$" "$screen" | tail -n 1)" = "]" ]'
restarts() { grep -c "After init call state" "$work/out.log"; }
# Ctrl+C until the screen shows a break message and the prompt (a key lost under load is pressed again).
break_loop() {
  local tries
  for tries in 1 2 3; do
    xdotool key --window "$(window)" ctrl+c
    wait_for 10 'grep -q "BREAK" "$screen" && '"$at_prompt" && return 0
  done
  tail -n 5 "$screen"
  fail "Ctrl+C did not stop the program $1"
}
# Shift+Ctrl+L 1 until the slot has restarted once more, then until the loop prints again.
restore() {
  local before tries
  before=$(restarts)
  for tries in 1 2 3; do
    # One call for both keys: the place must follow the meta key within its second, and starting a second
    # xdotool can take longer than that on a busy machine.
    xdotool key --window "$(window)" ctrl+shift+l 1
    wait_for 20 '[ "$(restarts)" -gt '"$before"' ]' && break
    [ $tries = 3 ] && fail "Shift+Ctrl+L 1 did not restore the state"
  done
  wait_running "after a restore"
}
# The thread count once it holds for a second: a short task may come or go.
threads() {
  local last=-1 now same=0
  for _ in $(seq 40); do
    now=$(ls "/proc/$pid/task" | wc -l)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    [ $same -ge 4 ] && break
    last=$now
    sleep 0.25
  done
  echo "$now"
}

type_until "10 PRINT I: I = I + 1: GOTO 10" 'grep -qx "\]10 PRINT I: I = I + 1: GOTO 10" "$screen"'
xdotool type --delay 150 --window "$(window)" "RUN"
xdotool key --window "$(window)" Return
wait_running "after RUN"
break_loop "before the save"
said=$(grep "BREAK" "$screen" | tail -n 1)
echo "before the save Ctrl+C said: $said"
xdotool type --delay 150 --window "$(window)" "RUN"
xdotool key --window "$(window)" Return
wait_running "after RUN"

# The file is replaced through a rename, so once it is there it is whole.
for tries in 1 2 3; do
  xdotool key --window "$(window)" ctrl+shift+s 1  # in one call, as in restore
  wait_for 10 '[ -f "$work/Kestrodyn/Saves/nodisk/kestrodyn0.frz" ]' && break
  [ $tries = 3 ] && fail "Shift+Ctrl+S 1 saved no state"
done
break_loop "before the restore"
type_until "HOME" '[ "$(grep -v "^$" "$screen")" = "]" ]'

restore
break_loop "after a restore"
grep -qxF -- "$said" "$screen" || { cat "$screen"; fail "after the restore Ctrl+C did not say \"$said\""; }
type_until "PRINT 6*7" 'grep -qx "42" "$screen"'
echo "the restored program ran, Ctrl+C stopped it with \"$said\" and PRINT 6*7 ran"
first=$(threads)
echo "threads after the first restore: $first"

for n in 2 3 4 5 6; do restore; done
break_loop "after six restores"
sixth=$(threads)
echo "threads after six restores: $sixth"
[ "$sixth" = "$first" ] || fail "six restores left $sixth threads, one left $first"

for n in 1 2; do
  before=$(restarts)
  xdotool key --window "$(window)" ctrl+shift+BackSpace
  wait_for 20 '[ "$(restarts)" -gt '"$before"' ]' || fail "Shift+Ctrl+Backspace did not reset the slot"
  wait_for 20 "$at_prompt" || { cat "$screen"; fail "no prompt after a slot reset"; }
done
type_until "PRINT 6*7" 'grep -qx "42" "$screen"'
reset=$(threads)
echo "threads after two slot resets: $reset"
[ "$reset" = "$first" ] || fail "two slot resets left $reset threads, one restore left $first"

# A Logo slot's state carries its workspace: a command, a reporter and a name made before the save are there after
# the restore, and a name changed after it has its saved value again.
logo_prompt='[ "$(grep -v "^$" "$screen" | tail -n 1)" = "?" ]'
type_until "LANG LOGO" "$logo_prompt"
for line in "to greet" "print \"hello" "end" "to triple :n" "output :n * 3" "end" "make \"x 42"; do
  type_until "$line" 'grep -qxF -- "?$line" "$screen" || grep -qxF -- ">$line" "$screen"'
done
wait_for 10 "$logo_prompt" || { cat "$screen"; fail "Logo did not take the procedures"; }
for tries in 1 2 3; do
  xdotool key --window "$(window)" ctrl+shift+s 2
  wait_for 10 '[ -f "$work/Kestrodyn/Saves/nodisk/kestrodyn1.frz" ]' && break
  [ $tries = 3 ] && fail "Shift+Ctrl+S 2 saved no Logo state"
done
type_until "make \"x 7" 'grep -qxF -- "?make \"x 7" "$screen"'
before=$(restarts)
for tries in 1 2 3; do
  xdotool key --window "$(window)" ctrl+shift+l 2
  wait_for 20 '[ "$(restarts)" -gt '"$before"' ]' && break
  [ $tries = 3 ] && fail "Shift+Ctrl+L 2 did not restore the Logo state"
done
wait_for 20 "$logo_prompt" || { cat "$screen"; fail "no Logo prompt after the restore"; }
type_until "greet" 'grep -qx "hello" "$screen"'
type_until "print triple 5" 'grep -qx "15" "$screen"'
type_until "print :x" 'grep -qx "42" "$screen"'
echo "the Logo state came back with greet, triple and x = 42"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
