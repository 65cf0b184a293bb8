#!/bin/sh
# The time from a program's start to its main window on the screen, for Korvane and for a
# minimal wxWidgets program that opens one frame, measured the same way in one run on a
# private X server. Usage: bench/startup_bench.sh <build folder> [runs]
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
  sleep 1
  # milliseconds from start until a visible window with the title shows
  measure() {
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --name "$2" >/dev/null
    end=$(date +%s%N)
    kill -KILL $pid; wait $pid 2>/dev/null || true
    echo $(( (end - start) / 1000000 ))
  }
  total_k=0; total_m=0; i=0
  while [ $i -lt "$0" ]; do
    m=$(measure "$1" "minimal frame")
    k=$(measure "$2" "Pelmora Zoket")
    echo "run $i: minimal ${m} ms, korvane ${k} ms"
    total_m=$((total_m + m)); total_k=$((total_k + k)); i=$((i + 1))
  done
  echo "mean: minimal $((total_m / $0)) ms, korvane $((total_k / $0)) ms, ratio $(echo "scale=2; $total_k / $total_m" | bc)"
' "$runs" "$work/minimal_frame" "$build/bin/korvane"
