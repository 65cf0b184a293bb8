#!/bin/sh
# Runs one window test program on a private X server with openbox managing its windows.
# Usage: run_window_test.sh <program> [arguments...]
set -eu
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # wait (bounded) for the window manager to take the screen; a loaded machine may take a
  # while to start it
  i=0
  while [ $i -lt 600 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do
    sleep 0.1; i=$((i + 1))
  done
  "$@"
  rc=$?
  kill $wm 2>/dev/null || true
  exit $rc
' sh "$@"
