#!/bin/sh
# Runs every benchmark program of a bench build, then the open growth and start-up benches.
# Usage: bench/run_all.sh <bench build folder>
set -eu
build=$(cd "${1:?usage: run_all.sh <bench build folder>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
export KORVANE_PROGRAM_DIR="$build/bin" KORVANE_TESTDATA="$source/testdata" \
  KORVANE_LOOMFEN_INI="$source/riscos/loomfen/Loomfen.ini" SDL_AUDIODRIVER=dummy
status=0
for program in "$build"/bench/*_bench; do
  echo "== $(basename "$program")"
  case "$program" in
    *_window_bench)
      # the program's windows on a private X server
      NO_AT_BRIDGE=1 "$source/cmake/run_window_test.sh" "$program" \
        --benchmark_counters_tabular=true || status=1 ;;
    *) "$program" --benchmark_counters_tabular=true || status=1 ;;
  esac
done
echo "== open growth"
"$here/open_growth.sh" "$build" || status=1
echo "== start-up"
"$here/startup_bench.sh" "$build" || status=1
exit $status
