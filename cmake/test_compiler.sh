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
exec "${launcher[@]}" "$clang" "$@"
