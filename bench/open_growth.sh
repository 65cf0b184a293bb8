#!/bin/sh
# How the work of File > Open over an open document grows with the document: callgrind
# counts the instructions of the one open that document_bench --open-once makes, at 200 to
# 6400 objects (the files are written once beforehand, outside callgrind). Per doubling of
# the objects the count may grow at most 2.1 times (linear, with room for the sort of the
# pins); the script fails when it grows more. Usage: bench/open_growth.sh <bench build> [sizes]
set -eu
build=$(cd "${1:?usage: open_growth.sh <bench build folder> [sizes]}" && pwd)
sizes=${2:-"201 402 801 1602 3201 6402"}
limit=2.1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVANE_PROGRAM_DIR="$build/bin" SDL_AUDIODRIVER=dummy
export KORVANE_BENCH_DOCUMENTS=${KORVANE_BENCH_DOCUMENTS:-$work}
program="$build/bench/document_bench"
status=0
previous=""
previousSize=""
for n in $sizes; do
  "$program" --write-document="$n"
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/open.$n" \
    "$program" --open-once="$n" >/dev/null 2>"$work/valgrind.$n" || {
    echo "open of $n objects failed under callgrind"; cat "$work/valgrind.$n"; exit 1; }
  count=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$work/open.$n")
  if [ -n "$previous" ]; then
    # the growth per doubling: (count / previous) ^ (1 / log2(n / previousSize))
    growth=$(awk -v a="$previous" -v b="$count" -v m="$previousSize" -v n="$n" \
      'BEGIN { printf "%.2f", exp(log(b / a) / (log(n / m) / log(2))) }')
    verdict=$(awk -v g="$growth" -v l="$limit" 'BEGIN { print (g <= l) ? "" : " MISSED" }')
    [ -z "$verdict" ] || status=1
    echo "open of $n objects: $count instructions, ${growth}x per doubling (limit ${limit}x)$verdict"
  else
    echo "open of $n objects: $count instructions"
  fi
  previous=$count
  previousSize=$n
done
exit $status
