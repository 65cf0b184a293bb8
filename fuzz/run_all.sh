#!/bin/sh
# Runs every libFuzzer program in a folder for a while each, keeps going past one that finds
# something, and fails at the end naming all that did.
#   run_all.sh <folder of fuzz programs> <seconds> <seeds folder> <crashers folder> <corpus folder>
# A program counts as having found something when it fails, and also when its log holds a
# sanitizer report: a report that did not stop the program must not pass as nothing found.
set -u
bin_dir=$1 seconds=$2 seeds=$3 crashers=$4 corpus=$5
found=""
ran=0
for f in "$bin_dir"/*; do
  # The folder also holds the build's own files and folders: run only the programs.
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  mkdir -p "$crashers/$name" "$corpus/$name"
  log="$corpus/$name.log"
  echo "fuzzing $name for $seconds s (log: $log)"
  ran=$((ran + 1))
  seed_dir=""
  [ -d "$seeds/$name" ] && seed_dir="$seeds/$name"
  status=0
  "$f" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$crashers/$name/" "$corpus/$name" $seed_dir > "$log" 2>&1 || status=$?
  tail -n 3 "$log"
  if [ "$status" -ne 0 ] ||
      grep -q -E 'runtime error:|==[0-9]+==ERROR:|ERROR: libFuzzer' "$log"; then
    found="$found $name"
    grep -m 1 -E 'runtime error:|==[0-9]+==ERROR:|ERROR: libFuzzer' "$log" >&2
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "no fuzz programs in $bin_dir" >&2
  exit 1
fi
if [ -n "$found" ]; then
  echo "fuzzing found something in:$found (inputs under $crashers/<name>/, logs under $corpus/)" >&2
  exit 1
fi
echo "fuzzed $ran programs, nothing found"
