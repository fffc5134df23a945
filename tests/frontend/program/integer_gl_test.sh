#!/usr/bin/env bash
# Integer BASIC in the running program (cmake/run_gl_test.sh gives it a virtual display and a HOME of its own):
# LANG INT shows its banner and prompt, and a stored loop RUNs to 1, 2, 3 and the prompt again.
# Usage: integer_gl_test.sh <kestrodyn>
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

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
find_window
wait_for 30 'grep -qs "Floating Point BASIC" "$screen"' || fail "slot 0 did not come up"

typeline "LANG INT"
wait_for 10 'grep -qx "Integer BASIC (GAME BASIC)" "$screen" && grep -qx ">" "$screen"' ||
  { cat "$screen"; fail "LANG INT showed no banner and prompt"; }
echo "LANG INT showed the banner and the prompt"

typeline "10 FOR I=1 TO 3:PRINT I:NEXT I"
typeline "RUN"
ran() {
  # From the RUN line on: 1, 2, 3 and the prompt, nothing else.
  [ "$(sed -n '/^>RUN$/,$p' "$screen" | grep -v '^$' | tr '\n' ' ')" = ">RUN 1 2 3 > " ]
}
wait_for 10 ran || { cat "$screen"; fail "RUN did not print 1, 2, 3 and the prompt"; }
echo "RUN printed 1, 2, 3 and the prompt"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
