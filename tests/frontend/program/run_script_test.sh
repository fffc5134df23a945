#!/usr/bin/env bash
# A start with nothing changed builds nothing: scripts/run's build, twice in a build folder of its own beside build/
# (so the compiler cache serves what build/ compiled), says "ninja: no work to do." the second time, and again after
# its configuration has been run once more.
# Usage: run_script_test.sh <checkout>
set -uo pipefail
root="$1"
dir="$(mktemp -d "$root/build-run-test.XXXXXX")"
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# Two jobs: other tests run beside this one.
export CMAKE_BUILD_PARALLEL_LEVEL=2

bash "$root/scripts/run" --build-only "$dir" >"$dir/first.log" 2>&1 || { tail -30 "$dir/first.log"; fail "the first build failed"; }
[ -x "$dir/kestrodyn" ] || fail "the build made no kestrodyn"
grep -qx "KESTRODYN_BUILD_TESTS:BOOL=OFF" "$dir/CMakeCache.txt" || fail "the folder was made with the tests"
bash "$root/scripts/run" --build-only "$dir" >"$dir/second.log" 2>&1 || { cat "$dir/second.log"; fail "the second build failed"; }
grep -qx "ninja: no work to do." "$dir/second.log" || { cat "$dir/second.log"; fail "the second build did work"; }
echo "the second build did nothing"

cmake -S "$root" -B "$dir" >"$dir/configure.log" 2>&1 || { tail -30 "$dir/configure.log"; fail "configuring again failed"; }
bash "$root/scripts/run" --build-only "$dir" >"$dir/third.log" 2>&1 || { cat "$dir/third.log"; fail "the third build failed"; }
grep -qx "ninja: no work to do." "$dir/third.log" || { cat "$dir/third.log"; fail "after configuring again the build did work"; }
echo "after configuring again the build did nothing"
