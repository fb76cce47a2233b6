#!/bin/sh
# The window's figures on an X server, as bench/run_all.sh lines
# (RESULT <name> <ms> <reference> <reference_ms> <goal>): a grade key until
# the next question is painted, against a key echo in a minimal Qt window on
# the same display; and opening a database from the Idle screen at 1000,
# 10000 and 30000 items, against the open at 1000 items.
# Run it under tests/shell/run_under_xvfb.sh (a private Xvfb with openbox).
#
#   bench/shell/window_bench.sh BIN_DIR     (RUNS: keys per figure, default 100)
probe=${1:?usage: window_bench.sh BIN_DIR}/remnexa-window-probe
runs=${RUNS:-100}
echo_ms=$("$probe" echo "$runs") || exit 1
grade_ms=$("$probe" grade 30000 "$runs") || exit 1
echo "RESULT shell.grade_key_to_paint $grade_ms key_echo_minimal_qt $echo_ms x3"
open_1000=$("$probe" open 1000 "$((runs / 4))") || exit 1
open_10000=$("$probe" open 10000 "$((runs / 4))") || exit 1
open_30000=$("$probe" open 30000 "$((runs / 4))") || exit 1
echo "RESULT shell.open_10000_items $open_10000 open_1000_items $open_1000 x1.5"
echo "RESULT shell.open_30000_items $open_30000 open_1000_items $open_1000 x1.5"
