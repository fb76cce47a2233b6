#!/bin/sh
# Runs every benchmark of a release build and prints one table: each figure,
# its reference measured in the same run, their ratio and the goal.
#
#   bench/run_all.sh [BUILD_DIR]     (default build-release)
#
# Each bench program prints, beside its own report, lines of the form
#   RESULT <name> <ms> <reference> <reference_ms> <goal>
# where the goal is "xR" (at most R times the reference), "Nms" (at most N
# milliseconds) or "-" (none). The programs' full reports go to
# BUILD_DIR/bench.log.
set -u
build=${1:-build-release}
bin=$build/bin
log=$build/bench.log
: >"$log" || exit 1

status=0
for program in store_bench learning_bench exchange_bench platform_bench sync_bench cli_check_bench cli_list_bench statistics_bench swap_all_bench \
    remnexa-startup-bench; do
    if [ ! -x "$bin/$program" ]; then
        echo "RESULT $program.missing - - - -" >>"$log"
        continue
    fi
    echo "== $program" >>"$log"
    # The start-up bench takes its number of runs; the others need none.
    if [ "$program" = remnexa-startup-bench ]; then
        "$bin/$program" 20 >>"$log" 2>&1 || status=1
    else
        "$bin/$program" >>"$log" 2>&1 || status=1
    fi
done

# The window's figures need an X server: a private Xvfb with openbox.
here=$(dirname "$0")
echo "== window_bench" >>"$log"
if [ ! -x "$bin/remnexa-window-probe" ]; then
    echo "RESULT shell.window.missing - - - -" >>"$log"
else
    "$here/../tests/shell/run_under_xvfb.sh" "$here/shell/window_bench.sh" "$bin" >>"$log" 2>&1
    case $? in
    0) ;;
    77) echo "RESULT shell.window.no_xvfb - - - -" >>"$log" ;;
    *) status=1 ;;
    esac
fi

# The figures move with the machine's other work: say how busy it was.
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk '
function verdict(goal, value, ratio) {
    if (goal == "-" || value == "-") return ""
    if (goal ~ /^x/) return ratio <= substr(goal, 2) + 0 ? "met" : "MISSED"
    if (goal ~ /ms$/) return value <= substr(goal, 1, length(goal) - 2) + 0 ? "met" : "MISSED"
    return "?"
}
$1 == "RESULT" {
    name = $2; value = $3; reference = $4; referenceMs = $5; goal = $6
    ratio = "-"
    if (value != "-" && referenceMs != "-" && referenceMs > 0) ratio = sprintf("%.2f", value / referenceMs)
    shown = goal == "-" ? "" : goal ~ /^x/ ? "<= " substr(goal, 2) "x" : "<= " goal
    if (value == "-") { printf "%-32s %10s\n", name, "not built"; next }
    printf "%-32s %10.3f  %-18s %10.3f  %6s  %-9s %s\n", name, value, reference, referenceMs, ratio, shown,
           verdict(goal, value, ratio)
    next
}
BEGIN {
    printf "%-32s %10s  %-18s %10s  %6s  %-9s %s\n", "figure", "ms", "reference", "ref ms", "ratio", "goal", ""
}
' "$log"
echo "(full reports: $log)"
[ "$status" = 0 ] || echo "a benchmark failed: see $log"
exit "$status"
