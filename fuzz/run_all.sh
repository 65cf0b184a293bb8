#!/bin/sh
# Runs every libFuzzer program in a folder for a while each, keeps going past one that finds
# something, and fails at the end naming all that did.
#   run_all.sh <folder of fuzz programs> <seconds> <seeds folder> <crashers folder> <corpus folder>
set -u
bin_dir=$1 seconds=$2 seeds=$3 crashers=$4 corpus=$5
found=""
ran=0
for f in "$bin_dir"/*; do
  # The folder also holds the build's own files and folders: run only the programs.
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  mkdir -p "$crashers/$name" "$corpus/$name"
  echo "fuzzing $name for $seconds s"
  ran=$((ran + 1))
  seed_dir=""
  [ -d "$seeds/$name" ] && seed_dir="$seeds/$name"
  if ! "$f" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -artifact_prefix="$crashers/$name/" "$corpus/$name" $seed_dir; then
    found="$found $name"
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "no fuzz programs in $bin_dir" >&2
  exit 1
fi
if [ -n "$found" ]; then
  echo "fuzzing found something in:$found (inputs under $crashers/<name>/)" >&2
  exit 1
fi
echo "fuzzed $ran programs, nothing found"
