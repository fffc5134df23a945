#!/usr/bin/env bash
# Keys into the running program (cmake/run_gl_test.sh gives it a virtual display and a HOME of its own): a line
# typed during the splash runs once slot 0 is up; two lines of 200 keys typed 1 ms apart arrive complete and in
# order, and so do keys typed ahead while a program runs; a paste of 300 characters arrives complete; a pasted
# listing holding RUN and failing lines stores every line after them; keys typed right after a large paste come
# after it; pastes of 1 MiB and of 1.2 MB are typed up to the key buffer's bound, once, the rest refused with a
# message, and the slot goes on; a colour meta key leaves the typed line as it was.
# Usage: keys_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
for tool in xdotool xclip python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup tests installs it)"
done

home() {
  xdotool type --delay 20 --window "$win" "HOME"
  xdotool key --window "$win" Return
  wait_for 10 '[ "$(grep -v "^$" "$screen")" = "]" ]' || fail "HOME did not clear the screen"
}

# The screen's rows joined into its logical lines: a row of 40 characters goes on in the next one.
lines() {
  awk 'NR > 1 { if (cur != "" && $0 != "" && length(cur) % 40 == 0) { cur = cur $0; next } print cur }
       { cur = $0 } END { if (NR) print cur }' "$screen"
}

env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
find_window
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

# Two lines of 200 keys each, typed 1 ms apart: A$=" and B$=", 195 letters in a
# pattern that shows a lost or swapped key, the closing quote and Return. The window hands over all keys that came
# during a frame at once; none is lost.
letters="$(python3 -c 'print("".join(chr(65 + (i * 7) % 26) for i in range(195)))')"
typed="A\$=\"$letters\""
typedB="B\$=\"$letters\""
[ ${#typed} = 200 ] || fail "the typed line is ${#typed} characters"
xdotool type --delay 1 --window "$win" "$typed"
xdotool key --window "$win" Return
xdotool type --delay 1 --window "$win" "$typedB"
xdotool key --window "$win" Return
wait_for 20 'lines | grep -qxF -- "]$typedB"' || { lines; fail "the second line of 200 keys did not arrive whole"; }
lines | grep -qxF -- "]$typed" || { lines; fail "the first line of 200 keys did not arrive whole"; }
echo "400 keys typed 1 ms apart arrived in order"
xdotool type --delay 20 --window "$win" "PRINT LEN(A\$) + LEN(B\$)"
xdotool key --window "$win" Return
wait_for 10 'grep -qx "390" "$screen"' || { cat "$screen"; fail "A\$ and B\$ do not hold the 390 letters"; }

# Keys typed while a program runs wait for its end, in order, and then run as typed.
xdotool type --delay 20 --window "$win" "HOME"
xdotool key --window "$win" Return
wait_for 10 '[ "$(grep -v "^$" "$screen")" = "]" ]' || fail "HOME did not clear the screen"
xdotool type --delay 20 --window "$win" "PRINT \"LOOP START\": FOR I = 1 TO 20000: NEXT : PRINT \"LOOP DONE\""
xdotool key --window "$win" Return
ahead="PRINT \"$(python3 -c 'print("".join(chr(65 + (i * 11) % 26) for i in range(60)))')\""
wait_for 20 'grep -qx "LOOP START" "$screen"' || { cat "$screen"; fail "the loop did not start"; }
grep -qx "LOOP DONE" "$screen" && fail "the loop ended before the keys were typed ahead of it"
xdotool type --delay 1 --window "$win" "$ahead"
xdotool key --window "$win" Return
grep -qx "LOOP DONE" "$screen" && echo "note: the loop ended while the keys were typed"
wait_for 90 'lines | grep -qxF -- "]$ahead"' || { lines; fail "the keys typed ahead did not arrive whole"; }
lines | grep -A2 -xF -- "LOOP DONE" | grep -qxF -- "]$ahead" || { lines; fail "the keys typed ahead came before the loop's end"; }
echo "keys typed ahead of a running program arrived in order after it"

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
set_clipboard "$work/paste.txt"
xdotool key --window "$win" shift+Insert
expect_paste() {
  local got
  got="$(lines | grep '^\][0-9]0 REM ' | sed 's/^\]//')"
  [ "$got" = "$(cat "$work/paste.txt")" ]
}
wait_for 10 expect_paste || { lines; fail "the pasted 300 characters did not all arrive"; }
echo "a paste of 300 characters arrived complete"

# A character past the special keys' private-use area is a character: an emoji and a full-width letter pasted into
# a line reach the program, though the font draws neither.
printf 'E$ = "X\xf0\x9f\x98\x80\xef\xbc\xa1Y"\n' >"$work/emoji.txt"
set_clipboard "$work/emoji.txt"
xdotool key --window "$win" shift+Insert
xdotool type --delay 20 --window "$win" 'PRINT "LEN ";LEN(E$)'
xdotool key --window "$win" Return
wait_for 10 'grep -qx "LEN 4" "$screen"' || { cat "$screen"; fail "the pasted emoji and full-width letter did not arrive"; }
echo "a pasted emoji and full-width letter arrived"

# A pasted listing holding RUN, a line that fails when run and one that fails at once: neither the runs nor the
# errors take the keys pasted after them, and every line is stored under its own number.
home
printf 'NEW\n10 PRINT "ONE"\nRUN\n20 PRINT 1/0\nRUN\n30 PRINT "THREE"\nPRINT 1/0\n40 PRINT "FOUR"\nLIST\n' \
  >"$work/listing.txt"
set_clipboard "$work/listing.txt"
xdotool key --window "$win" shift+Insert
listed() { lines | awk '/^\]LIST$/ { n = NR } { l[NR] = $0 } END { for (i = n + 1; i <= NR; i++) print l[i] }'; }
want_listing='10 PRINT "ONE"
20 PRINT 1 / 0
30 PRINT "THREE"
40 PRINT "FOUR"
]'
expect_listing() { [ "$(listed | grep -v '^$' | tr -s ' ' | tr a-z A-Z)" = "$want_listing" ]; }
wait_for 30 expect_listing || { lines; fail "the lines pasted after RUN and the failing lines were not all stored"; }
echo "a pasted listing holding RUN and failing lines stored every line"

# Keys typed right after a paste come after it, though the paste is still being read from the clipboard when they
# come: the same key event hands both over, 60 lines "T=T+N:REM ..." of 1,024 bytes, then PRINT T.
home
python3 - "$work/lines.txt" <<'PY'
import sys
out = []
for n in range(1, 61):
    head = f"T=T+{n}:REM "
    out.append(head + "".join(chr(65 + (n * 5 + i * 3) % 26) for i in range(1023 - len(head))) + "\n")
open(sys.argv[1], "w").write("".join(out))
PY
set_clipboard "$work/lines.txt"
xdotool key --window "$win" shift+Insert P R I N T space T Return
wait_for 60 'grep -qx "1830" "$screen"' || { lines | tail -5; fail "PRINT T typed after the paste did not run after it"; }
grep -q "ERROR" "$screen" && { lines | tail -5; fail "the keys typed after the paste broke a pasted line"; }
[ "$(lines | grep -v "^$" | tail -n 3 | head -n 1)" = "]PRINT T" ] || { lines | tail -5; fail "PRINT T is not last"; }
echo "keys typed right after a large paste came after it"

# A paste past the key buffer's bound: lines "S=S+N:REM ..." of 1,024 bytes with their line ends, $1 bytes in
# all. The key buffer takes the first of them, the rest are refused at once with the error tone, and once the
# taken keys are typed the slot says how many, counting those past the clipboard reader's 1 MiB too. Each line
# taken ran once, as typed: S is the sum of their numbers. The line cut short waits at the prompt.
big_paste() {
  local size=$1 refusal refused taken cut sum
  xdotool type --delay 20 --window "$win" "S=0"
  xdotool key --window "$win" Return
  home
  python3 - "$work/big.txt" "$size" <<'PY'
import sys
size, out, n = int(sys.argv[2]), [], 0
while size > 0:
    n += 1
    head = f"S=S+{n}:REM "
    length = min(size, 1024)
    out.append(head + "".join(chr(65 + (n * 7 + i * 3) % 26) for i in range(length - 1 - len(head))) + "\n")
    size -= length
open(sys.argv[1], "w").write("".join(out))
PY
  set_clipboard "$work/big.txt"
  xdotool key --window "$win" shift+Insert
  refusal='grep -E "^Key buffer full: [0-9]+ keys refused$" "$screen"'
  wait_for 150 "$refusal >/dev/null" || { lines | tail -5; fail "no message on the slot after the paste of $size"; }
  refused=$(eval "$refusal" | tail -n 1 | awk '{print $4}')
  taken=$((size - refused))
  echo "the paste of $size bytes: $taken keys typed, $refused refused"
  [ "$taken" -ge 65536 ] || fail "a paste of 64 KiB does not fit: only $taken keys were taken"
  cut=$(head -c "$taken" "$work/big.txt" | tail -c $((taken % 1024)))
  [ "$(lines | grep -v "^$" | tail -n 1)" = "]$cut" ] || { lines | tail -3; fail "the line cut short is not at the prompt"; }
  grep -q "ERROR" "$screen" && { lines | tail -5; fail "a line of the paste did not run as typed"; }
  sum=$(python3 -c 'import re, sys
whole, cut = int(sys.argv[1]) // 1024, sys.argv[2]
m = re.match(r"S=S\+(\d+)", cut)
print(whole * (whole + 1) // 2 + (int(m.group(1)) if m else 0))' "$taken" "$cut")
  xdotool key --window "$win" Return
  xdotool type --delay 20 --window "$win" "PRINT S"
  xdotool key --window "$win" Return
  wait_for 20 'grep -qx "$sum" "$screen"' || { lines | tail -5; fail "S is not $sum: the lines taken did not each run once"; }
  xdotool type --delay 20 --window "$win" "PRINT 7*6"
  xdotool key --window "$win" Return
  wait_for 10 'grep -qx "42" "$screen"' || { lines | tail -5; fail "the slot took no line after the paste of $size"; }
  echo "a paste of $size bytes was typed up to the bound once, the rest refused with a message"
}
big_paste $((1 << 20))
big_paste 1200000

# Shift+Ctrl+F 1 2: the foreground colour 12, and nothing in the line.
xdotool type --delay 20 --window "$win" "PRINT 2+3"
# One call for the meta key and its digits, which must follow it within its second.
xdotool key --window "$win" ctrl+shift+f 1 2
sleep 1.5
xdotool key --window "$win" Return
wait_for 10 'grep -qx "5" "$screen"' || { cat "$screen"; fail "a colour meta key broke the typed line"; }
grep -q "ERROR" "$screen" && { cat "$screen"; fail "an error after the colour meta key"; }
echo "the colour meta key left the typed line as it was"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
pid=""
exit 0
