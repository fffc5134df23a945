# Shared by the program's window tests, sourced once work (their HOME) is set and before anything starts.
# fail: says why, shows the end of the program's log, kills what is still running, exits 1.
pid=""
fail() {
  echo "FAIL: $*"
  [ -f "$work/out.log" ] && tail -30 "$work/out.log"
  [ -n "$pid" ] && kill -KILL "$pid" "${program:-}" 2>/dev/null
  exit 1
}
# Polls cond (a shell snippet) every 0.1 s, at most limit seconds.
wait_for() {
  local limit=$1 cond=$2 n=0
  while ! eval "$cond"; do
    n=$((n + 1))
    [ $n -gt $((limit * 10)) ] && return 1
    sleep 0.1
  done
}
# Sets win to the program's window: fails at once when the program ($pid) has exited first, and after limit seconds
# (60 by default), where a plain wait for the window would wait for ever.
find_window() {
  local limit=${1:-60} n=0
  while :; do
    win="$(xdotool search --pid "$pid" --name '^The Kestrodyn' 2>/dev/null | head -1)"
    [ -n "$win" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program exited before its window appeared"
    n=$((n + 1))
    [ $n -gt $((limit * 10)) ] && fail "no window named The Kestrodyn after $limit s"
    sleep 0.1
  done
}
# Puts a file on the clipboard and waits until a read gives it back: the tool's own process takes the selection a
# moment after the tool returns. That process keeps running, so it gets none of the test's output.
set_clipboard() {
  local file=$1
  xclip -selection clipboard -i "$file" >/dev/null 2>&1 || fail "xclip could not set the clipboard"
  wait_for 20 'xclip -selection clipboard -o 2>/dev/null | cmp -s - "$file"' || fail "the clipboard never held $file"
}
