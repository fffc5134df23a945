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
