#!/bin/sh
# Runs clang-tidy with the checks of .clang-tidy over the sources of the core,
# the command-line companion and the window program (not the tests, not the
# files the build generates), using the build folder's compile_commands.json.
# Exits 1 on any finding.
# usage: tools/run_clang_tidy.sh [BUILD_FOLDER]   (JOBS: parallel runs, default 6)
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd) || { echo "run_clang_tidy: no build folder ${1:-$root/build}"; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "run_clang_tidy: no $build/compile_commands.json; configure first"; exit 1; }
folders='(platform|store|learning|exchange|app|cli|shell|resources)'
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
run-clang-tidy-14 -p "$build" -j "${JOBS:-6}" -quiet -header-filter="^$root/$folders/" "^$root/$folders/[^/]+\.cpp\$" \
  >"$log" 2>&1
status=$?
# Keep the findings (without colours); drop the commands and the per-file
# counts of suppressed warnings.
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -e '^clang-tidy-14 ' -e '^[0-9]* warnings\{0,1\} generated\.$' -e '^[0-9]* warnings\{0,1\} and [0-9]* errors\{0,1\} generated\.$' \
  -e '^Suppressed [0-9]* warnings' -e '^Use -header-filter'
[ $status = 0 ] && echo "clang-tidy: no findings"
exit $status
