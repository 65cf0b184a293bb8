#!/bin/sh
# The time from a program's start to its main window's first paint, for Korvane and for a
# minimal wxWidgets program that opens one frame, measured the same way in one run on a
# private X server: each program writes the wall clock of its first paint into the file
# that KORVANE_FIRST_PAINT_FILE names. Usage: bench/startup_bench.sh <build folder> [runs]
set -eu
build=${1:?usage: startup_bench.sh <build folder> [runs]}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The minimal program, built with the same wxWidgets.
c++ -O2 -o "$work/minimal_frame" "$here/minimal_frame.cpp" $(wx-config --cxxflags --libs)
export KORVANE_PROGRAM_DIR="$build/bin" HOME="$work" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" ASAN_OPTIONS=detect_leaks=0 NO_AT_BRIDGE=1
exec xvfb-run -a -e /dev/stderr -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  i=0
  while [ $i -lt 50 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do
    sleep 0.1; i=$((i + 1))
  done
  mark=$HOME/first-paint
  # milliseconds from the start until the program says it painted its main window
  measure() {
    rm -f "$mark"
    start=$(date +%s%N)
    KORVANE_FIRST_PAINT_FILE=$mark "$1" >/dev/null 2>&1 &
    pid=$!
    n=0
    while [ ! -s "$mark" ] && [ $n -lt 6000 ]; do sleep 0.01; n=$((n + 1)); done
    kill -KILL $pid; wait $pid 2>/dev/null || true
    [ -s "$mark" ] || { echo "$1 did not paint within a minute" >&2; exit 1; }
    echo $(( ($(cat "$mark") - start) / 1000000 ))
  }
  # a first start of each fills the caches the later ones find
  measure "$1" >/dev/null; measure "$2" >/dev/null
  total_k=0; total_m=0; i=0
  while [ $i -lt "$0" ]; do
    m=$(measure "$1")
    k=$(measure "$2")
    echo "run $i: minimal ${m} ms, korvane ${k} ms"
    total_m=$((total_m + m)); total_k=$((total_k + k)); i=$((i + 1))
  done
  echo "first paint, mean of $0: minimal $((total_m / $0)) ms, korvane $((total_k / $0)) ms, ratio $(awk "BEGIN { printf \"%.2f\", $total_k / $total_m }")"
' "$runs" "$work/minimal_frame" "$build/bin/korvane"
