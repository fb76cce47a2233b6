#!/bin/sh
# Formats with the style of .clang-format the lines of the C++ files that
# differ from BASE (default HEAD: the changes not yet committed; files git
# does not know yet count once added). With --check it changes nothing,
# shows the changes it would make and exits 1 when there are any.
# Only changed lines: much of the tree predates the style file.
# usage: tools/format.sh [--check] [BASE]
cd "$(dirname "$0")/.." || exit 1
check=false
if [ "${1:-}" = --check ]; then check=true; shift; fi
set -- "${1:-HEAD}" -- platform store learning exchange app cli shell tests bench fuzz resources
if ! $check; then exec git clang-format-14 --binary clang-format-14 --extensions cpp,h --force "$@"; fi
changes=$(git clang-format-14 --binary clang-format-14 --extensions cpp,h --diff "$@") || exit 2
case "$changes" in
  diff*) printf '%s\n' "$changes"; echo "format-check: these lines differ from .clang-format (make format fixes them)"; exit 1 ;;
  *) echo "format-check: the changed lines follow .clang-format" ;;
esac
