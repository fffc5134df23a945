#!/usr/bin/env bash
# Compiler launcher for the tests' own code in a gcc build: runs the compile with clang instead, through the
# compiler cache when there is one. CMake calls it as
#   test_compiler.sh <clang++> [<cache launcher words>...] -- <the build's compiler> <arguments>...
set -euo pipefail
clang=$1
shift
launcher=()
while [ "$1" != -- ]; do
  launcher+=("$1")
  shift
done
shift 2
# CMake makes a precompiled header as it does for gcc, from a file that includes the header: clang would take
# the old one beside it for that include, and refuse it once the headers changed.
header=
out=
prev=
for a in "$@"; do
  [ "$prev" = -x ] && [ "$a" = c++-header ] && header=1
  [ "$prev" = -o ] && out=$a
  prev=$a
done
if [ -n "$header" ] && [ -n "$out" ]; then
  rm -f "$out"
fi
exec "${launcher[@]}" "$clang" "$@"
