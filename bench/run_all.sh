#!/bin/sh
# Runs every benchmark of a release build and prints one table: each figure,
# its reference measured in the same run, their ratio, the goal and whether it
# is met; then how the figures grow with the item count.
#
#   bench/run_all.sh [BUILD_DIR]     (default build-release)
#
# Each bench program prints, beside its own report, rows of the form
#
#   RESULT <name> <value> <reference> <reference_value> <goal> [<aim>]
#
#   name       layer.figure, and ".N" at the end when measured at N items
#              (each figure that depends on the item count is measured at
#              1000, 10000 and 30000 items)
#   value      milliseconds; KiB when the figure's name ends in "_kib"
#              (before ".N"); "-" when the run failed
#   reference  what the figure is held against, measured in the same run,
#              and its value in the same unit ("-" for none)
#   goal, aim  "xR" (at most R times the reference), "Nms" (at most N
#              milliseconds) or "-" (none); the aim is optional. The goals are
#              those of a full database (30000 items); a figure at fewer items
#              may carry "-".
#
# A new figure is one more RESULT row printed by its program; a new program
# is one more name in the list below (and in the Makefile's bench target).
# The programs' full reports go to BUILD_DIR/bench.log.
#
# Growth: for each figure measured at 1000, 10000 and 30000 items the slopes
# between them, in ms per 1000 items: (v10000 - v1000) / 9 and
# (v30000 - v10000) / 20. The slowest three are those with the largest
# slope from 10000 to 30000. A figure grows faster than linearly when that
# slope exceeds the first one by more than half and by more than the noise
# (0.05 ms per 1000 items). A figure held against one read of the same file
# (cat, cat_rdb, element_file_read) is judged by its time beyond that read:
# the read itself grows faster than linearly once the file outgrows the
# processor's caches, and twice as fast for a command that reads it twice.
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
    if (goal == "" || goal == "-" || value == "-") return ""
    if (goal ~ /^x/) return ratio != "-" && ratio <= substr(goal, 2) + 0 ? "met" : "MISSED"
    if (goal ~ /ms$/) return value <= substr(goal, 1, length(goal) - 2) + 0 ? "met" : "MISSED"
    return "?"
}
function shown(goal) { return goal == "" || goal == "-" ? "" : goal ~ /^x/ ? "<= " substr(goal, 2) "x" : "<= " goal }
$1 == "RESULT" {
    name = $2; value = $3; reference = $4; referenceValue = $5; goal = $6; aim = NF >= 7 ? $7 : ""
    if (value == "-") { printf "%-34s %10s\n", name, "not built or failed"; next }
    ratio = "-"
    if (referenceValue != "-" && referenceValue > 0) ratio = sprintf("%.2f", value / referenceValue)
    result = verdict(goal, value, ratio)
    aimed = verdict(aim, value, ratio)
    if (aimed != "") result = result ", aim " shown(aim) " " (aimed == "met" ? "met" : "not met")
    unit = name ~ /_kib(\.[0-9]+)?$/ ? "KiB" : "ms"
    printf "%-34s %10.3f %-3s  %-22s %10.3f  %6s  %-9s %s\n", name, value, unit, reference, referenceValue, ratio,
           shown(goal), result
    # The figures measured at several item counts, for the growth.
    if (match(name, /\.[0-9]+$/) && unit == "ms") {
        figure = substr(name, 1, RSTART - 1); count = substr(name, RSTART + 1) + 0
        at[figure, count] = value
        if (reference ~ /^(cat|cat_rdb|element_file_read)$/ && referenceValue != "-") {
            read[figure, count] = referenceValue
            readRef[figure] = 1
        }
        if (!(figure in seen)) { seen[figure] = 1; order[++figures] = figure }
    }
    next
}
BEGIN {
    printf "%-34s %10s %-3s  %-22s %10s  %6s  %-9s %s\n", "figure", "value", "", "reference", "ref value", "ratio",
           "goal", ""
}
END {
    grown = 0
    for (k = 1; k <= figures; ++k) {
        f = order[k]
        if (!((f, 1000) in at) || !((f, 10000) in at) || !((f, 30000) in at)) continue
        first[f] = (at[f, 10000] - at[f, 1000]) / 9
        second[f] = (at[f, 30000] - at[f, 10000]) / 20
        ownFirst = first[f]; ownSecond = second[f]
        if ((f in readRef) && ((f, 1000) in read) && ((f, 10000) in read) && ((f, 30000) in read)) {
            ownFirst = (at[f, 10000] - read[f, 10000] - at[f, 1000] + read[f, 1000]) / 9
            ownSecond = (at[f, 30000] - read[f, 30000] - at[f, 10000] + read[f, 10000]) / 20
            beyond[f] = sprintf("%14.3f %14.3f", ownFirst, ownSecond)
        }
        faster[f] = ownSecond > 1.5 * ownFirst && ownSecond - ownFirst > 0.05
        grown++
        ranked[grown] = f
    }
    if (grown == 0) exit
    # The largest slopes from 10000 to 30000 first.
    for (i = 2; i <= grown; ++i)
        for (j = i; j > 1 && second[ranked[j]] > second[ranked[j - 1]]; --j) {
            t = ranked[j]; ranked[j] = ranked[j - 1]; ranked[j - 1] = t
        }
    printf "\ngrowth in ms per 1000 items, the slowest three (largest slope from 10000 to 30000 items):\n"
    printf "(a figure held against a read of its file is judged by its slopes beyond that read)\n"
    printf "%-34s %14s %14s %14s %14s\n", "figure", "1000->10000", "10000->30000", "beyond read", "beyond read"
    for (i = 1; i <= grown && i <= 3; ++i) {
        f = ranked[i]
        printf "%-34s %14.3f %14.3f %29s  %s\n", f, first[f], second[f], beyond[f], faster[f] ? "FASTER THAN LINEAR" : "linear"
    }
    flagged = 0
    for (i = 4; i <= grown; ++i) {
        f = ranked[i]
        if (!faster[f]) continue
        if (!flagged) printf "also growing faster than linearly:\n"
        flagged = 1
        printf "%-34s %14.3f %14.3f %29s  FASTER THAN LINEAR\n", f, first[f], second[f], beyond[f]
    }
    if (!flagged) printf "(the other %d figures measured at 1000, 10000 and 30000 items grow at most linearly)\n", grown - (grown < 3 ? grown : 3)
}
' "$log"
echo "(full reports: $log)"
[ "$status" = 0 ] || echo "a benchmark failed: see $log"
exit "$status"
