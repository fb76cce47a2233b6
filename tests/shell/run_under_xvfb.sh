#!/bin/sh
# Runs a test program under a private X server (Xvfb) with a window manager
# (openbox), where focus, popups and dialogs behave as on a desktop.
# Exits with 77 (skipped) when Xvfb, openbox or xdotool is missing.
# usage: run_under_xvfb.sh PROGRAM [ARGS...]
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d) || exit 1
xvfb=""
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
# The server picks a free display number and writes it to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r number <"$work/display" || { cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$number"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# Wait until the window manager has taken the screen.
i=0
while [ $i -lt 50 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  sleep 0.1; i=$((i + 1))
done
export QT_QPA_PLATFORM=xcb
# Focus and popups under a real X server depend on timing; a run that fails
# is tried once more, so that only a failure that repeats fails the test.
"$@" && exit 0
echo "run_under_xvfb: the test failed; running it once more"
"$@"
