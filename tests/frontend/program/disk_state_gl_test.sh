#!/usr/bin/env bash
# Disks and save states in the running program: -offline -drive1 boots a test-built image whose boot sector
# writes a marker to the screen; two pastes and a key reach a booted program that reads keys, in order; a missing
# image is named on the screen and on standard error and slot 0 starts Applesoft; a state saved at the prompt
# (Shift+Ctrl+S 1) and restored (Shift+Ctrl+L 1) brings back the program and its variables, and the slot takes
# keys; a state of YAML aliases and one cut short are refused on the terminal and the panel, and the program and
# variables stay, and a program waiting at INPUT goes on waiting.
# Usage: disk_state_gl_test.sh <kestrodyn>   (on the display and HOME of cmake/run_gl_test.sh)
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
for tool in xdotool xclip python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup tests installs it)"
done

# Starts the program with its options; its log goes to out.log, its standard error also to err.log.
start() {
  rm -f "$screen"
  env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -fps 60 "$@" >"$work/out.log" 2>"$work/err.log" &
  pid=$!
}
stop() {
  kill -TERM "$pid"
  wait_for 3 '! kill -0 "$pid" 2>/dev/null' || fail "still running after SIGTERM"
  wait "$pid"
  local rc=$?
  [ "$rc" = 0 ] || fail "exit status $rc"
  pid=""
}
window() { timeout 60 xdotool search --sync --name '^The Kestrodyn' | head -1; }
# Types a line 150 ms a key, then Return, until the screen shows it typed whole (a key lost under load is
# typed again with its line; each line here may be entered twice).
type_line() {
  local line="]$1" tries before
  for tries in 1 2 3; do
    before=$(grep -cxF -- "$line" "$screen")
    xdotool type --delay 150 --window "$(window)" "$1"
    sleep 0.15
    xdotool key --window "$(window)" Return
    wait_for 5 '[ "$(grep -cxF -- "$line" "$screen")" -gt "$before" ]' && return 0
    echo "typed \"$1\" again"
  done
  cat "$screen"
  fail "could not type $1"
}
# A meta command, Shift+Ctrl+letter then its digit, until cond holds (a key lost under load is pressed again).
meta() {
  local tries
  for tries in 1 2 3; do
    # One call for both keys: the digit must follow the meta key within its second, and starting a second
    # xdotool can take longer than that on a busy machine.
    xdotool key --window "$(window)" "ctrl+shift+$1" "$2"
    wait_for 10 "$3" && return 0
  done
  fail "Shift+Ctrl+$1 $2 did nothing"
}
prompt='grep -qx "\]" "$screen"'

# A DOS-ordered 140 KB image: its boot sector writes "BOOT MARKER OK" at the top left and loops.
python3 - "$work/boot.dsk" <<'PY'
import sys
image = bytearray(143360)
code = bytes([0x01, 0xA2, 0x00, 0xBD, 0x10, 0x08, 0xF0, 0x06, 0x9D, 0x00, 0x04, 0xE8, 0xD0, 0xF5, 0xF0, 0xFE])
text = bytes(c | 0x80 for c in b"BOOT MARKER OK") + b"\0"
image[0:len(code)] = code
image[0x10:0x10 + len(text)] = text
open(sys.argv[1], "wb").write(image)
PY

start -offline -drive1 "$work/boot.dsk"
wait_for 30 '[ -f "$screen" ] && grep -q "^BOOT MARKER OK" "$screen"' || fail "the disk's boot sector did not run"
echo "-drive1 booted the disk: its marker is on the screen"
stop

# A boot sector that writes READY on the bottom row, then puts every key it reads from $C000 on the screen from the
# top left: 40 keys to a row of the screen's first third, rows 0, 8 and 16.
python3 - "$work/keys.dsk" <<'PY'
import sys
image = bytearray(143360)
code = bytes([0x01, 0xA2, 0x00, 0xBD, 0x20, 0x08, 0xF0, 0x06, 0x9D, 0xD0, 0x07, 0xE8, 0xD0, 0xF5,
              0xA2, 0x00, 0xAD, 0x00, 0xC0, 0x10, 0xFB, 0x8D, 0x10, 0xC0, 0x9D, 0x00, 0x04, 0xE8,
              0x4C, 0x10, 0x08])
text = bytes(c | 0x80 for c in b"READY") + b"\0"
image[0:len(code)] = code
image[0x20:0x20 + len(text)] = text
open(sys.argv[1], "wb").write(image)
PY
# Two pastes of 40 letters and a key, in one event: the program reads all of them once, in the order given.
python3 -c 'print("".join(chr(65 + i % 26) for i in range(40)), end="")' >"$work/letters.txt"
set_clipboard "$work/letters.txt"
start -offline -drive1 "$work/keys.dsk"
wait_for 30 '[ -f "$screen" ] && grep -qx "READY" "$screen"' || fail "the key reader's boot sector did not run"
xdotool key --window "$(window)" ctrl+shift+v ctrl+shift+v exclam
letters=$(cat "$work/letters.txt")
pasted() { [ "$(sed -n 1p "$screen")" = "$letters" ] && [ "$(sed -n 9p "$screen")" = "$letters" ] &&
  [ "$(sed -n 17p "$screen" | cut -c1)" = "!" ]; }
wait_for 20 pasted || { cat "$screen"; fail "the booted program did not read both pastes and the key in order"; }
echo "two pastes into a booted disk and a key after them were read once each, in order"
stop

# A drive that cannot be booted: a missing file, a named pipe nobody writes (whose open to read would wait for a
# writer) and a device that never ends. path | why
mkfifo "$work/pipe.dsk" || fail "mkfifo failed"
for c in "$work/no such.dsk|No such file or directory" "$work/pipe.dsk|not a regular file" \
  "/dev/zero|not a regular file"; do
  IFS='|' read -r drive why <<<"$c"
  start -offline -drive1 "$drive"
  wait_for 30 '[ -f "$screen" ] && grep -q "Floating Point BASIC" "$screen" && '"$prompt" ||
    fail "-drive1 $drive did not leave slot 0 at the Applesoft prompt"
  grep -q "^Cannot boot" "$screen" || { cat "$screen"; fail "the screen does not say why $drive did not boot"; }
  grep -qF "Cannot boot $drive: $why" "$work/err.log" ||
    { cat "$work/err.log"; fail "standard error does not say \"$why\""; }
  type_line "PRINT 6*7"
  wait_for 10 'grep -qx "42" "$screen"' || { cat "$screen"; fail "slot 0 did not take keys"; }
  echo "-drive1 $drive: \"$why\" on the screen and on standard error; Applesoft takes keys"
  stop
done

# -verbose: the restart's diagnostic line marks when the slot takes keys again.
start -offline -verbose
wait_for 30 '[ -f "$screen" ] && '"$prompt" || fail "no Applesoft prompt"
type_line "10 PRINT 1"
type_line "A=42"
# The file is replaced through a rename, so once it is there it is whole.
meta s 1 '[ -f "$work/Kestrodyn/Saves/nodisk/kestrodyn0.frz" ]'
type_line "NEW"
type_line "A=7"
# The restore empties the key buffer: type once the slot has restarted.
meta l 1 'grep -q "After init call state" "$work/out.log"'
wait_for 10 '! grep -qx "\]A=7" "$screen"' || { cat "$screen"; fail "the saved screen did not come back"; }
type_line "PRINT A"
type_line "LIST"
wait_for 10 'grep -qx "42" "$screen" && grep -qix "10  PRINT 1" "$screen"' ||
  { cat "$screen"; fail "after the restore PRINT A and LIST did not show 42 and the program"; }
echo "a state saved at the prompt came back: PRINT A shows 42 and LIST the program"

# States that cannot be restored change nothing: the terminal and the panel say why, and the program, its
# variables and the next line are the slot's as before. The first is anchors and aliases naming each other, a
# few hundred bytes that stand for a billion tokens; the second the good state cut short.
saves="$work/Kestrodyn/Saves/nodisk"
python3 - "$saves/kestrodyn1.frz" <<'PY'
import sys
doc = "t0: &t0 {content: x, type: 1}\n"
for i in range(1, 10):
    doc += "t%d: &t%d {type: 24, list: {content: [%s]}}\n" % (i, i, ", ".join(["*t%d" % (i - 1)] * 10))
doc += "omode: true\nostate: {dalg: {c: {10: [{tokenlist: {content: [*t9]}}]}}, dialect: fp}\n"
open(sys.argv[1], "w").write(doc)
PY
head -n 2000 "$saves/kestrodyn0.frz" >"$saves/kestrodyn2.frz"
panel="$screen.panel"
refused() {
  local place=$1 why=$2 n=$3
  meta l "$place" 'grep -qF "Restore failed: '"$why"'" "$work/out.log"'
  wait_for 10 'grep -qF "Restore failed: '"$why"'" "$panel"' ||
    { cat "$panel" 2>/dev/null; fail "the panel did not say why the state of place $place was refused"; }
  type_line "PRINT A + $n"
  type_line "LIST"
  wait_for 10 'grep -qx "$((42 + n))" "$screen" && [ "$(grep -cix "10  PRINT 1" "$screen")" -ge 1 ]' ||
    { cat "$screen"; fail "after the refused restore of place $place the program or A was gone"; }
  echo "place $place was refused with \"$(cat "$panel")\"; A and the program are as they were"
}
refused 2 "save state: an alias at line 2" 1
refused 3 "save state: memory image" 2

# A program waiting at INPUT while a restore is refused still waits, and takes the line typed next.
type_line "NEW"
type_line '10 INPUT "NAME? ";N$'
type_line '20 PRINT "HELLO ";N$'
type_line "RUN"
wait_for 10 'grep -q "^NAME?" "$screen"' || { cat "$screen"; fail "the program did not ask for a name"; }
said=$(grep -c "Restore failed: save state: memory image" "$work/out.log")
meta l 3 '[ "$(grep -c "Restore failed: save state: memory image" "$work/out.log")" -gt '"$said"' ]'
xdotool type --delay 150 --window "$(window)" "WORLD"
xdotool key --window "$(window)" Return
wait_for 10 'grep -qx "HELLO WORLD" "$screen"' ||
  { cat "$screen"; fail "after the refused restore the INPUT did not take its answer"; }
echo "a refused restore left the INPUT waiting: it took WORLD"
stop
exit 0
