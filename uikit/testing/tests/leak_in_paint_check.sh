#!/bin/sh
# Runs the program that leaks while painting with the window tests' leak settings: the leak
# of its own must be reported, and it alone.
#   leak_in_paint_check.sh <window test runner> <program> <suppressions file>
set -u
runner=$1 program=$2 supp=$3
out=$(ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$supp:print_suppressions=0 \
  NO_AT_BRIDGE=1 GTK_A11Y=none "$runner" "$program" 2>&1)
status=$?
fail() { echo "FAIL: $*" >&2; echo "$out" >&2; exit 1; }
[ "$status" -ne 0 ] || fail "a leak made while painting went unreported"
echo "$out" | grep -q "LeakOneBlockWhilePainting" || fail "the report does not name the leaking function"
echo "$out" | grep -q "SUMMARY: AddressSanitizer: 4321 byte(s) leaked in 1 allocation(s)" ||
  fail "the report holds more than the program's own leak"
echo "leak check: the program's own leak is reported, and nothing of the toolkit's"
