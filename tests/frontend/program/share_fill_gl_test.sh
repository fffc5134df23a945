#!/usr/bin/env bash
# A shared slot that a user has filled, every cell a user may write holding a random word, and asked four
# snapshots of (cmake/run_gl_test.sh gives it a display and a HOME of its own): while the user rests the window
# keeps its picture instead of drawing every frame (slot 1's cameras shake, nothing of slot 1 is shown); once the
# user has left, the program's memory is back within 64 MB of where it was before the user came, within 10 s.
# Usage: share_fill_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
frames="$work/frames.txt"
log="$work/filler.log"
source "$(dirname "$0")/gl_test_lib.sh"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" KESTRODYN_FRAME_STATS="$frames" "$bin" -offline -share-1 \
  -sport-1 "$port" >"$work/out.log" 2>&1 &
pid=$!
wait_for 30 '[ -f "$screen" ] && grep -qx "\]" "$screen" && [ -f "$frames" ]' || fail "slot 0 did not come up"
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }  # kB
before=$(rss)

python3 "$(dirname "$0")/share_user.py" "$port" "$work" -fill -snapshots 4 &
user=$!
wait_for 150 'grep -qx "resting\|no welcome\|no snapshot" "$log" 2>/dev/null' || fail "the user did not get to rest"
grep -qx resting "$log" || { cat "$log"; fail "the user did not get its snapshots"; }
echo "the user filled slot 1 and got $(grep -c '^snapshot' "$log") snapshots;" \
  "memory $((before / 1024)) -> $(($(rss) / 1024)) MB"

# Frames counted, and those of them drawn, since the window opened.
counts() { sed -n 's/^frames=\([0-9]*\) drawn=\([0-9]*\) .*/\1 \2/p' "$frames"; }
read -r f0 d0 < <(counts)
wait_for 30 'read -r f d < <(counts); [ "$f" -ge $((f0 + 90)) ]' || fail "the window counted no frames"
read -r f1 d1 < <(counts)
echo "while the user rested the window drew $((d1 - d0)) of $((f1 - f0)) frames"
# Slot 0's cursor blinks now and then; a frame for each frame would be every one.
[ $(((d1 - d0) * 2)) -le $((f1 - f0)) ] ||
  fail "the window drew $((d1 - d0)) of $((f1 - f0)) frames while nothing changed"

touch "$work/filler.leave"
wait "$user" || { cat "$log"; fail "the user did not leave cleanly"; }
wait_for 10 '[ "$(rss)" -le $((before + 64 * 1024)) ]' ||
  fail "memory $((before / 1024)) MB before the user came, $(($(rss) / 1024)) MB 10 s after it left"
echo "after the user left memory is $(($(rss) / 1024)) MB (before the user came: $((before / 1024)) MB)"

kill -TERM "$pid"
wait_for 5 '! kill -0 "$pid" 2>/dev/null' || fail "still running 5 s after SIGTERM"
wait "$pid"
rc=$?
pid=""
[ "$rc" = 0 ] || fail "exit status $rc"
exit 0
