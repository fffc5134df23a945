#!/usr/bin/env bash
# The running program on a virtual display (cmake/run_gl_test.sh gives it the display and a HOME of its own):
# kestrodyn -offline opens "The Kestrodyn" at 1024 x 576, slot 0 shows the Applesoft banner and "]", typed
# keys reach it, no network connection is attempted, SIGTERM ends it with status 0 within 2 s, and without
# -verbose the terminal shows nothing but a missing sound device.
# Usage: program_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"

tracer=()
if command -v strace >/dev/null 2>&1; then
  tracer=(strace -f -qq -e trace=connect -o "$work/connect.log")
else
  echo "strace is not installed: the connection check relies on the program's own log"
fi
start=$(date +%s.%N)
# The program keeps the shell's process id through exec, so the signal reaches it and not the tracer, whose
# own status is the program's.
env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "${tracer[@]}" \
  sh -c 'echo $$ >"$0.pid"; exec "$@"' "$work/program" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
wait_for 10 '[ -s "$work/program.pid" ]' || fail "the program did not start"
program=$(cat "$work/program.pid")

wait_for 20 '[ -f "$screen" ] && grep -q "Floating Point BASIC" "$screen" && grep -qx "\]" "$screen"' ||
  fail "slot 0 did not show the Applesoft banner and ]"
echo "banner and prompt after $(echo "$(date +%s.%N) - $start" | bc) s"

if command -v xdotool >/dev/null 2>&1; then
  find_window
  geo="$(xdotool getwindowgeometry "$win")"
  [[ "$geo" == *"Geometry: 1024x576"* ]] || fail "window geometry: $geo"
  if command -v xwd >/dev/null 2>&1; then
    xwd -silent -id "$win" -out "$work/shot.xwd" || fail "xwd failed"
    # The 40-column text is light on a dark screen: some, not most, pixels of the top half are bright.
    python3 - "$work/shot.xwd" <<'PY' || fail "the screenshot shows no text"
import struct, sys
d = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", d[:100])
hsize, width, height, bpl, ncolors = h[0], h[4], h[5], h[12], h[19]
assert (width, height) == (1024, 576), (width, height)
pix = d[hsize + ncolors * 12:]
bright = 0
for y in range(0, height // 2, 2):
    row = pix[y * bpl:(y + 1) * bpl]
    for x in range(0, width * 4, 8):
        if sum(row[x:x + 3]) > 300:
            bright += 1
total = (height // 4) * (width // 2)
print(f"bright pixels in the top half: {bright} of {total}")
sys.exit(0 if 0.002 * total < bright < 0.5 * total else 1)
PY
  else
    echo "xwd is not installed: no screenshot taken"
  fi
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool type --delay 200 --window "$win" "PRINT 2+2"
  xdotool key --window "$win" Return
  wait_for 10 'grep -qx "4" "$screen"' || { cat "$screen"; fail "PRINT 2+2 did not show 4"; }
  echo "typed PRINT 2+2: the screen shows 4"

  # A listing, the help with a link followed, the shell's help page, and a restart: without -verbose none of it reaches the terminal.
  xdotool type --delay 50 --window "$win" "10 PRINT 1"
  xdotool key --window "$win" Return
  xdotool type --delay 50 --window "$win" "LIST"
  xdotool key --window "$win" Return
  wait_for 10 'grep -qix "10  PRINT 1" "$screen"' || { cat "$screen"; fail "LIST did not show the line"; }
  xdotool key --window "$win" ctrl+shift+h
  wait_for 10 'grep -q "Kestrodyn quick help" "$screen"' || { cat "$screen"; fail "Ctrl+Shift+H showed no help"; }
  grep -q "LANG LOGO" "$screen" || { cat "$screen"; fail "the quick help does not name LANG LOGO for the BASIC prompt"; }
  xdotool key --window "$win" Down
  xdotool key --window "$win" Return
  wait_for 10 'grep -q "Applesoft BASIC" "$screen"' || { cat "$screen"; fail "the help's link was not followed"; }
  xdotool key --window "$win" ctrl+shift+q
  # The shell's help is its own page, not the missing-page text.
  xdotool type --delay 50 --window "$win" "LANG SHELL"
  xdotool key --window "$win" Return
  wait_for 10 'grep -q "^\$" "$screen"' || { cat "$screen"; fail "LANG SHELL showed no shell prompt"; }
  xdotool type --delay 50 --window "$win" "help"
  xdotool key --window "$win" Return
  wait_for 10 'grep -q "The shell.s prompt is" "$screen"' || { cat "$screen"; fail "help in the shell showed no page"; }
  xdotool key --window "$win" ctrl+shift+q
  xdotool key --window "$win" ctrl+shift+BackSpace
  wait_for 20 'grep -q "Floating Point BASIC" "$screen" && ! grep -qi "10  PRINT 1" "$screen"' ||
    { cat "$screen"; fail "the restart did not bring the banner back"; }
  echo "listed, followed a help link, opened the shell's help and restarted"
else
  echo "xdotool is not installed: typing and the window checks are skipped"
fi

kill -TERM "$program"
asked=$(date +%s.%N)
wait_for 2 '! kill -0 "$pid" 2>/dev/null' || fail "still running 2 s after SIGTERM"
wait "$pid"
rc=$?
echo "ended $(echo "$(date +%s.%N) - $asked" | bc) s after SIGTERM with status $rc"
[ "$rc" = 0 ] || fail "exit status $rc"
pid=""
# A machine without a sound device is told so: the one line the README names that such a run may show.
shown="$(grep -v '^No sound device' "$work/out.log")"
[ -z "$shown" ] || { echo "$shown"; fail "the terminal showed text without -verbose"; }
echo "nothing on the terminal without -verbose"

if [ -f "$work/connect.log" ]; then
  if grep -E 'AF_INET6?[,}]' "$work/connect.log"; then
    fail "a network connection was attempted"
  fi
  echo "no network connection attempted ($(grep -c connect "$work/connect.log") local connects)"
fi
exit 0
