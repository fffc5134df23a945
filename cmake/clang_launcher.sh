#!/usr/bin/env bash
# Compiler launcher wherever clang compiles with the shared precompiled headers (cmake/KestrodynPch.cmake): runs
# clang, in a gcc build in place of gcc for the tests' own code, through the compiler cache when there is one.
# CMake calls it as
#   clang_launcher.sh <clang++> [<cache launcher words>...] -- <the build's compiler> <arguments>...
set -euo pipefail
clang=$1
shift
launcher=()
while [ "$1" != -- ]; do
  launcher+=("$1")
  shift
done
shift 2
# A precompiled header is made from a file that includes its header: clang would take the old one beside it
# for that include, and refuse it once the headers changed.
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
  # The header names its source by absolute path: cached for another checkout, it points into that checkout and
  # every user of it fails there. The cache keys by folder only with debug information, so it is not cached.
  exec "$clang" "$@"
fi
exec "${launcher[@]}" "$clang" "$@"
