#!/bin/sh
# with_service_double.sh DOUBLE "DOUBLE-ARGS" TOOL ARGS...: starts the service double on a free port of 127.0.0.1,
# runs TOOL -service 127.0.0.1:PORT ARGS..., stops the double and exits with TOOL's status (2 when the double did
# not start). DOUBLE-ARGS are split at blanks.
set -u
double=$1
double_args=$2
shift 2
dir=$(mktemp -d) || exit 2
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi; rm -rf "$dir"' EXIT
mkfifo "$dir/out" || exit 2
# shellcheck disable=SC2086
"$double" -port 0 $double_args >"$dir/out" &
pid=$!
exec 3<"$dir/out"
# The double's first line names its port; the read waits for it, or for the double's end.
read -r first <&3 || exit 2
case $first in
  "listening on 127.0.0.1:"*) ;;
  *) exit 2 ;;
esac
# The rest of what it prints is not wanted, but must be read for it to go on.
cat <&3 >/dev/null &
exec 3<&-
tool=$1
shift
"$tool" -service "127.0.0.1:${first##*:}" "$@"
