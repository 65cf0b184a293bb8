#!/bin/sh
# Runs one window test program on an X server of its own, with openbox managing its windows
# and a home folder of its own, so that several programs run side by side and none sees
# another's windows or settings. Temporary files stay in the usual folder: the tests name
# theirs uniquely, and some windows show such a path.
# Usage: run_window_test.sh <program> [arguments...]
# KORVANE_TEST_SCREEN gives the screen's size and depth (1280x1024x24 unless set), so that a
# program can run on a small laptop's screen too.
set -eu
own=$(mktemp -d "${TMPDIR:-/tmp}/korvane-window-test.XXXXXX")
xvfb=
wm=
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$wm" ] && wait "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && wait "$xvfb" 2>/dev/null || true
  rm -rf "$own"
}
trap finish EXIT
trap 'exit 130' INT TERM

# The server picks a free display itself and writes its number once it takes connections, so
# programs started together never race for one.
Xvfb -displayfd 3 -screen 0 "${KORVANE_TEST_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$own/display" 2>"$own/xvfb.log" &
xvfb=$!
i=0
while ! grep -q '^[0-9][0-9]*$' "$own/display" 2>/dev/null; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ $i -ge 1200 ]; then
    echo "run_window_test: the X server did not start" >&2
    cat "$own/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
  i=$((i + 1))
done
DISPLAY=":$(cat "$own/display")"
export DISPLAY
unset XAUTHORITY WAYLAND_DISPLAY

mkdir -p "$own/home" "$own/runtime"
chmod 700 "$own/runtime"
HOME="$own/home"
XDG_CONFIG_HOME="$own/home/.config"
XDG_DATA_HOME="$own/home/.local/share"
XDG_CACHE_HOME="$own/home/.cache"
XDG_RUNTIME_DIR="$own/runtime"
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR

openbox --sm-disable >"$own/openbox.log" 2>&1 &
wm=$!
# Bounded: a loaded machine may take a while to start the window manager.
i=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do
  if [ $i -ge 1200 ]; then
    echo "run_window_test: the window manager did not take the screen" >&2
    exit 1
  fi
  sleep 0.05
  i=$((i + 1))
done

rc=0
"$@" || rc=$?
# A window manager that went part-way leaves the tests after it without focus or frames.
if [ $rc -ne 0 ] && ! kill -0 "$wm" 2>/dev/null; then
  echo "run_window_test: the window manager ended during the run" >&2
  cat "$own/openbox.log" >&2
fi
exit $rc
