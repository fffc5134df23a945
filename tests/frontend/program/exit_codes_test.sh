#!/usr/bin/env bash
# The options that end the program before any window: their exit status and what they print.
# Usage: exit_codes_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
failed=0
# args | status | text the output must hold
cases=(
  "-version|0|Kestrodyn version"
  "-arch|0|Platform: linux/amd64"
  "-cache-extract $home/missing.cache|1|Extract failed"
  "-fps 0|2|-fps must be from 1 to 60"
  "-fps 61|2|-fps must be from 1 to 60"
  "-no-such-option|2|Usage of kestrodyn"
  "-help|0|Don't check for updates."
  "-help|0|README.md under \"Hot keys\""
)
for c in "${cases[@]}"; do
  IFS='|' read -r args want text <<<"$c"
  # shellcheck disable=SC2086
  out="$(env -u DISPLAY HOME="$home" "$bin" $args 2>&1)"
  got=$?
  if [ "$got" != "$want" ] || [[ "$out" != *"$text"* ]]; then
    echo "FAIL: kestrodyn $args: status $got (want $want), output: $out"
    failed=1
  else
    echo "ok: kestrodyn $args -> $got"
  fi
done
exit $failed
