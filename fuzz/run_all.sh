#!/bin/sh
# Builds the fuzz targets in build-fuzz/, replays the inputs of faults found
# before (fuzz/regressions/<target>/) and the seed corpora, then fuzzes each
# target for SECONDS seconds. Fails on any crash, leak, hang (10 s per input),
# memory blow-up or sanitizer report; the input that caused it is left in
# build-fuzz/artifacts/<target>/.
#
# Usage: fuzz/run_all.sh [SECONDS] [TARGET...]    (default 60 seconds, every target)
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=${JOBS:-2}

mkdir -p "$build/logs"
if ! { cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 &&
       cmake --build "$build" -j"$jobs"; } >"$build/logs/build.log" 2>&1; then
  cat "$build/logs/build.log"
  echo "fuzz: the build failed"
  exit 1
fi

targets="$*"
if [ -z "$targets" ]; then
  for source in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets="$targets ${name%_fuzz}"
  done
fi

# The targets' temporary folders go into one folder of this run (in memory
# where possible): a fuzzer that stops on a fault leaves its folder behind.
tmp=$(mktemp -d /dev/shm/remnexa-fuzz-run.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export TMPDIR="$tmp"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed=""
for target in $targets; do
  artifacts="$build/artifacts/$target"
  work="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$artifacts" "$work"
  folders=""
  for folder in "$root/fuzz/regressions/$target" "$root/fuzz/corpus/$target"; do
    [ -d "$folder" ] && folders="$folders $folder"
  done
  # shellcheck disable=SC2086
  if ! timeout 600 "$build/bin/${target}_replay" $folders >"$log" 2>&1; then
    echo "fuzz $target: a stored input fails (see $log)"
    tail -n 30 "$log"
    failed="$failed $target"
    continue
  fi
  dict=""
  [ -f "$root/fuzz/$target.dict" ] && dict="-dict=$root/fuzz/$target.dict"
  # New inputs go into the work corpus in build-fuzz, never into the tree.
  # shellcheck disable=SC2086
  if "$build/bin/${target}_fuzz" $dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$artifacts/" \
       "$work" $folders >>"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1 || true)
    echo "fuzz $target: no fault in $seconds s (${runs:-?} runs)"
  else
    echo "fuzz $target: FAULT (input in $artifacts, log $log)"
    grep -E 'ERROR|runtime error|check failed|SUMMARY|Test unit written' "$log" | head -n 20
    failed="$failed $target"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzzing failed:$failed"
  exit 1
fi
