#!/usr/bin/env bash
# Runs one GL test program on a virtual X display with Mesa's software renderer and a throwaway
# HOME. Without Xvfb the test fails: a GL test never passes by skipping.
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed (scripts/setup installs it)" >&2
  exit 1
fi
home="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
# The server picks a free display itself and names it once it accepts clients, so runs that start
# at once on one machine never share a display. It stays up between the test's windows (-noreset):
# a server that resets when its last client leaves refuses the next one for a moment.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$home/display" 2>"$home/xvfb.log" &
server=$!
for _ in $(seq 200); do
  [ -s "$home/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$home/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$home/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$home/display")" HOME="$home" LIBGL_ALWAYS_SOFTWARE=1
"$@"
