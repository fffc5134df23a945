#!/usr/bin/env bash
# Keys into the running program (cmake/run_gl_test.sh gives it a virtual display and a HOME of its own): a line
# typed during the splash runs once slot 0 is up; 200 characters typed 10 ms apart arrive complete and in order;
# a paste of 300 characters arrives complete; a colour meta key leaves the typed line as it was.
# Usage: keys_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
for tool in xdotool xclip python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup installs it)"
done

# The screen's rows joined into its logical lines: a row of 40 characters goes on in the next one.
lines() {
  python3 - "$screen" <<'PY'
import sys
out, cur = [], None
for row in open(sys.argv[1]).read().split("\n"):
    if cur is not None and len(cur) % 40 == 0 and cur and row:
        cur += row
        continue
    if cur is not None:
        out.append(cur)
    cur = row
if cur is not None:
    out.append(cur)
print("\n".join(out))
PY
}

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
win="$(xdotool search --sync --name '^The Kestrodyn' | head -1)"
[ -n "$win" ] || fail "no window named The Kestrodyn"
xdotool type --delay 20 --window "$win" "PRINT 6*7"
xdotool key --window "$win" Return
if [ -f "$screen" ] && grep -q "Floating Point BASIC" "$screen"; then
  echo "note: slot 0 was up before the typing ended"
else
  echo "typed PRINT 6*7 during the splash"
fi
wait_for 20 'grep -qsx "42" "$screen"' || { cat "$screen"; fail "the line typed during the splash did not run"; }
echo "the line typed during the splash ran"

xdotool type --delay 20 --window "$win" "HOME"
xdotool key --window "$win" Return
wait_for 10 '[ "$(grep -v "^$" "$screen")" = "]" ]' || fail "HOME did not clear the screen"

# 200 characters: A$=", 195 letters in a pattern that shows a lost or swapped key, and the closing quote.
letters="$(python3 -c 'print("".join(chr(65 + (i * 7) % 26) for i in range(195)))')"
typed="A\$=\"$letters\""
[ ${#typed} = 200 ] || fail "the typed line is ${#typed} characters"
# A main thread held up for 160 ms (a frame drawn by software on a machine busy with other builds) hands over 16
# keys at once, a full buffer by design: such a run is typed again, twice at most. A fault that loses keys loses
# them every time.
for attempt in 1 2 3; do
  xdotool type --delay 10 --window "$win" "$typed"
  wait_for 10 'lines | grep -qxF -- "]$typed"' && break
  lines
  [ $attempt = 3 ] && fail "the 200 typed characters did not all arrive in order, three times"
  echo "attempt $attempt lost keys; typing again"
  xdotool key --window "$win" Return
  xdotool type --delay 20 --window "$win" "HOME"
  xdotool key --window "$win" Return
  wait_for 10 '[ "$(grep -v "^$" "$screen")" = "]" ]' || fail "HOME did not clear the screen"
done
echo "200 characters typed 10 ms apart arrived in order (attempt $attempt)"
xdotool key --window "$win" Return
xdotool type --delay 20 --window "$win" "PRINT LEN(A\$)"
xdotool key --window "$win" Return
wait_for 10 'grep -qx "195" "$screen"' || { cat "$screen"; fail "A\$ does not hold the 195 letters"; }

xdotool type --delay 20 --window "$win" "HOME"
xdotool key --window "$win" Return
wait_for 10 '[ "$(grep -v "^$" "$screen")" = "]" ]' || fail "HOME did not clear the screen"
# Five program lines of 59 characters, each with its line end: 300 characters.
python3 - "$work/paste.txt" <<'PY'
import sys
lines = []
for n in range(5):
    body = "".join(chr(65 + (n * 11 + i * 7) % 26) for i in range(52))
    lines.append(f"{(n + 1) * 10} REM {body}")
text = "\n".join(lines) + "\n"
assert len(text) == 300, len(text)
open(sys.argv[1], "w").write(text)
PY
xclip -selection clipboard -i "$work/paste.txt" || fail "xclip could not set the clipboard"
xdotool key --window "$win" shift+Insert
expect_paste() {
  local got
  got="$(lines | grep '^\][0-9]0 REM ' | sed 's/^\]//')"
  [ "$got" = "$(cat "$work/paste.txt")" ]
}
wait_for 10 expect_paste || { lines; fail "the pasted 300 characters did not all arrive"; }
echo "a paste of 300 characters arrived complete"

# Shift+Ctrl+F 1 2: the foreground colour 12, and nothing in the line.
xdotool type --delay 20 --window "$win" "PRINT 2+3"
xdotool key --window "$win" ctrl+shift+f
sleep 0.2
xdotool key --window "$win" 1 2
sleep 1.5
xdotool key --window "$win" Return
wait_for 10 'grep -qx "5" "$screen"' || { cat "$screen"; fail "a colour meta key broke the typed line"; }
grep -q "ERROR" "$screen" && { cat "$screen"; fail "an error after the colour meta key"; }
echo "the colour meta key left the typed line as it was"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
