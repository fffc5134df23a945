#!/usr/bin/env bash
# Runs one GL test program on a virtual X display with Mesa's software renderer and a throwaway
# HOME. Without xvfb-run the test fails: a GL test never passes by skipping.
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (scripts/setup installs it)" >&2
  exit 1
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
