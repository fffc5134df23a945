# Sourced by .ci/run: times each phase of a run against its budget and prints the run's total.
#   phase <name> <budget group> <command...>   runs the command and prints the phase's wall and CPU time
#   phase_budget <group> <wall seconds>        what the phases of a group may spend together
#   phase_total <wall seconds> <CPU seconds>   the one-line total, against the whole run's budget
# CPU time is the user and system time of every process the phase ran (children the shell has waited for). A phase
# or group over its budget is named on a line of its own; it does not fail the run, since a loaded machine can slow
# any phase, but the next change sees it before the run meets CI's limit.

declare -A phase_budgets=() phase_spent=()
phase_start_wall=$EPOCHREALTIME
phase_start_cpu=

# The user + system seconds of this shell's waited-for children, read without a subshell (a subshell has its own).
phase_cpu_now() {
  local file
  file=$(mktemp)
  times >"$file"
  phase_cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] }; printf "%.1f", t }' "$file")
  rm -f "$file"
}
phase_cpu_now
phase_start_cpu=$phase_cpu

phase_budget() {
  phase_budgets[$1]=$2
  phase_spent[$1]=0
}

phase() {
  local name=$1 group=$2
  shift 2
  local wall0=$EPOCHREALTIME cpu0 status=0
  phase_cpu_now
  cpu0=$phase_cpu
  "$@" || status=$?
  phase_cpu_now
  local wall cpu
  wall=$(awk -v a="$wall0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
  cpu=$(awk -v a="$cpu0" -v b="$phase_cpu" 'BEGIN { printf "%.0f", b - a }')
  phase_spent[$group]=$((phase_spent[$group] + wall))
  printf '== phase %-14s wall %5d s  CPU %5d s  (%s)\n' "$name" "$wall" "$cpu" "$(phase_load)"
  local budget=${phase_budgets[$group]:-}
  if [ -n "$budget" ] && [ "${phase_spent[$group]}" -gt "$budget" ]; then
    printf '== OVER BUDGET: %s: %d s of wall time against %d s\n' "$group" "${phase_spent[$group]}" "$budget"
  fi
  if [ "$status" -ne 0 ]; then
    printf '== phase %s failed (status %d)\n' "$name" "$status"
    phase_total "" ""
    exit "$status"
  fi
}

phase_load() {
  local one rest
  read -r one rest </proc/loadavg
  echo "load $one on $(nproc) cores"
}

phase_total() {
  local wall_budget=$1 cpu_budget=$2 wall cpu
  phase_cpu_now
  wall=$(awk -v a="$phase_start_wall" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
  cpu=$(awk -v a="$phase_start_cpu" -v b="$phase_cpu" 'BEGIN { printf "%.0f", b - a }')
  printf '== total: wall %d s (%.1f min), CPU %d s (%.1f min), %s\n' "$wall" "$(awk -v s="$wall" 'BEGIN { print s / 60 }')" \
    "$cpu" "$(awk -v s="$cpu" 'BEGIN { print s / 60 }')" "$(phase_load)"
  if [ -n "$wall_budget" ] && [ "$wall" -gt "$wall_budget" ]; then
    printf '== OVER BUDGET: the whole run: %d s of wall time against %d s\n' "$wall" "$wall_budget"
  fi
  if [ -n "$cpu_budget" ] && [ "$cpu" -gt "$cpu_budget" ]; then
    printf '== OVER BUDGET: the whole run: %d s of CPU time against %d s\n' "$cpu" "$cpu_budget"
  fi
}
