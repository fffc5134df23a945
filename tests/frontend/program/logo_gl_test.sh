#!/usr/bin/env bash
# Logo in the running program (cmake/run_gl_test.sh gives it a virtual display and a HOME of its own): from
# Applesoft, LANG LOGO shows Logo's banner and the screen ends in its prompt "?"; so does the word logo typed in
# the shell, which LANG SHELL reaches from Applesoft; a runaway recursion ends cleanly.
# Usage: logo_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed (scripts/setup tests installs it)"
# The bound of every wait for the screen: a failure, never a pacing wait, generous for a loaded machine.
bound=120

typeline() {
  xdotool type --delay 20 --window "$win" "$1"
  xdotool key --window "$win" Return
}
# The last row of the text dump that is not empty.
last_row() { grep -v '^[[:space:]]*$' "$screen" | tail -1; }
at_logo_prompt() { grep -qs "LOGO" "$screen" && [ "$(last_row)" = "?" ]; }
# Types each line once the one before has been taken: at Logo's prompt or in a definition.
typelines() {
  local line
  for line in "$@"; do
    typeline "$line"
    wait_for $bound '[ "$(last_row)" = "?" ] || [ "$(last_row)" = ">" ]' || { cat "$screen"; fail "\"$line\" was not taken"; }
  done
}

# Starts the program and waits for Applesoft's banner in slot 0.
start() {
  rm -f "$screen"
  env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
  pid=$!
  find_window
  wait_for $bound 'grep -qs "Floating Point BASIC" "$screen"' || fail "slot 0 did not come up"
}
stop() {
  kill -TERM "$pid"
  wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
  pid=""
}

start
typeline "LANG LOGO"
wait_for $bound at_logo_prompt || { cat "$screen"; fail "LANG LOGO did not end in Logo's prompt"; }
echo "LANG LOGO showed the banner and the prompt"
stop

start
typeline "LANG SHELL"
wait_for $bound '! grep -qs "Floating Point BASIC" "$screen"' || { cat "$screen"; fail "LANG SHELL left Applesoft"; }
typeline "logo"
wait_for $bound at_logo_prompt || { cat "$screen"; fail "the shell's logo did not end in Logo's prompt"; }
echo "the shell's logo showed the banner and the prompt"
stop

# A reporter that prints at each level of a runaway recursion ends with OUT OF SPACE and the prompt takes the next
# line; the program's own output has no line for each level the error or the break passed on its way out.
start
typeline "LANG LOGO"
wait_for $bound at_logo_prompt || { cat "$screen"; fail "LANG LOGO did not end in Logo's prompt"; }
typelines "to r :n" "print :n" "output r :n + 1" "end"
typeline "print r 1"
wait_for $bound 'grep -qs "OUT OF SPACE" "$screen" && [ "$(last_row)" = "?" ]' ||
  { cat "$screen"; fail "the recursion did not end in OUT OF SPACE and the prompt"; }
typeline 'print "alive'
wait_for $bound 'grep -qs "^alive" "$screen"' || { cat "$screen"; fail "print \"alive printed nothing"; }
clears=$(grep -c CLEAR "$work/out.log")
[ "$clears" -le 1 ] || fail "the program printed CLEAR $clears times"
echo "the runaway recursion ended in OUT OF SPACE, and the next line ran"
# One that waits at each level ends at the break key.
typelines "to w :n" "print :n" "wait 1" "output w :n + 1" "end"
typeline "print w 1"
# A level waits 16 ms and the screen is dumped every ten frames: a row of 5 or more, not the row of 5 itself,
# which a loaded machine scrolls away between dumps.
wait_for $bound 'grep -Eqs "^([5-9]|[1-9][0-9]+)$" "$screen"' ||
  { cat "$screen"; fail "the waiting recursion did not reach 5"; }
xdotool key --window "$win" ctrl+c
wait_for $bound '[ "$(last_row)" = "?" ]' || { cat "$screen"; fail "the break key did not end the recursion"; }
typeline 'print "after'
wait_for $bound 'grep -qs "^after" "$screen"' || { cat "$screen"; fail "print \"after printed nothing"; }
clears=$(grep -c CLEAR "$work/out.log")
[ "$clears" -le 1 ] || fail "the program printed CLEAR $clears times"
echo "the break key ended a recursion that waits at each level"
stop
exit 0
