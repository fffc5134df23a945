#!/usr/bin/env bash
# A fault in the running program's producer (KESTRODYN_TEST_FAULT=1): the report is written under the user
# folder, nothing is sent, slot 0 boots again and the program still ends cleanly.
# Usage: fault_gl_test.sh <kestrodyn>   (on the display and HOME of cmake/run_gl_test.sh)
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
source "$(dirname "$0")/gl_test_lib.sh"
env -u KESTRODYN_SERVICE -u KESTRODYN_SEND_CRASH_REPORTS KESTRODYN_TEXT_DUMP="$screen" KESTRODYN_TEST_FAULT=1 \
  "$bin" -offline >"$work/out.log" 2>&1 &
pid=$!
wait_for 30 'ls "$work"/Kestrodyn/Crashes/crash-*.txt >/dev/null 2>&1' || fail "no crash report written"
report="$(ls "$work"/Kestrodyn/Crashes/crash-*.txt | head -1)"
grep -q "System crash  occurred in Slot#" "$report" || fail "report: $(cat "$report")"
grep -q "injected fault" "$report" || fail "report names no fault: $(cat "$report")"
rm -f "$screen"
wait_for 20 '[ -f "$screen" ] && grep -q "Floating Point BASIC" "$screen" && grep -qx "\]" "$screen"' ||
  fail "slot 0 did not boot again"
echo "report written, slot 0 booted again"
grep -q "Crash report not sent" "$work/out.log" && fail "a report was sent"
kill -TERM "$pid"
wait_for 3 '! kill -0 "$pid" 2>/dev/null' || fail "still running after SIGTERM"
wait "$pid"
rc=$?
[ "$rc" = 0 ] || fail "exit status $rc"
exit 0
