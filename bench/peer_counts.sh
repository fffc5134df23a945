# Sourced by the bench scripts that count a peer's run beside ours: the count of a program file run by ucblogo or
# bwbasic under callgrind, and the start-up count of each. Needs $out, an empty folder the caller removes.

# The total of a callgrind output file.
total() { awk '/^(summary|totals):/ {print $2; exit}' "$1"; }

# The count of the peer's run of a program file: ucblogo writes into a file, which goes to $2. ucblogo forks, and
# each process writes a file of its own (%p, its pid): the count is the main process's, the one valgrind started as.
ucblogo_count() {
  local file="$1" printed="$2" name
  name="$(basename "$file" .lg)"
  rm -f "$out/$name".*.cg
  (cd "$out" && rm -f peer_out.txt &&
    timeout 1800 xvfb-run -a sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$out/$name.pid" \
      valgrind --tool=callgrind --callgrind-out-file="$out/$name.%p.cg" ucblogo "$file" \
      </dev/null >"$out/$name.log" 2>&1) || { cat "$out/$name.log" >&2; return 1; }
  cat "$out/peer_out.txt" >"$printed" 2>/dev/null || true
  total "$out/$name.$(cat "$out/$name.pid").cg"
}
bwbasic_count() {
  local file="$1" printed="$2" name
  name="$(basename "$file" .bas)"
  (cd "$out" && timeout 1800 valgrind --tool=callgrind --callgrind-out-file="$out/$name.cg" bwbasic "$file" \
    </dev/null >"$printed" 2>"$out/$name.log") || { cat "$out/$name.log" >&2; return 1; }
  total "$out/$name.cg"
}
# A Logo program whose output goes to a file, ending with BYE.
logo_file() {
  { echo 'openwrite "peer_out.txt'; echo 'setwrite "peer_out.txt'; cat "$2"; echo 'setwrite []'
    echo 'close "peer_out.txt'; echo 'bye'; } >"$1"
}

declare -A startup=()
peer_start() {
  local peer="$1"
  if [ -z "${startup[$peer]:-}" ]; then
    if [ "$peer" = ucblogo ]; then
      : >"$out/empty.txt"
      logo_file "$out/start.lg" "$out/empty.txt"
      startup[$peer]="$(ucblogo_count "$out/start.lg" "$out/start.printed")"
    else
      echo "10 SYSTEM" >"$out/start.bas"
      startup[$peer]="$(bwbasic_count "$out/start.bas" "$out/start.printed")"
    fi
  fi
  echo "${startup[$peer]}"
}
