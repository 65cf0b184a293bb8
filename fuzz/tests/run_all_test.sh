#!/bin/sh
# The fuzz runner against stand-in programs: it skips what is not a program, runs every
# program even after one finds something, and fails naming each that did.
set -u
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make_program() {  # name exit-status [what it prints]
  printf '#!/bin/sh\necho "%s $*" >> "%s/ran.log"\necho "%s" >&2\nexit %s\n' \
    "$1" "$work" "${3:-}" "$2" > "$work/bin/$1"
  chmod +x "$work/bin/$1"
}

mkdir -p "$work/bin/CMakeFiles" "$work/seeds/b_finds"
echo "not a program" > "$work/bin/cmake_install.cmake"

# name, exit status of the stand-in
make_program a_clean 0
make_program b_finds 1
make_program c_clean 0
make_program d_finds 77
# Reports that did not stop the program: undefined behaviour, and a sanitizer's error.
make_program e_reports 0 "image.cpp:12:5: runtime error: signed integer overflow"
make_program f_reports 0 "==123==ERROR: AddressSanitizer: heap-buffer-overflow"

"$runner" "$work/bin" 3 "$work/seeds" "$work/crashers" "$work/corpus" > "$work/out" 2> "$work/err"
status=$?
[ "$status" -ne 0 ] || fail "a run with finds ended with success"
for name in a_clean b_finds c_clean d_finds e_reports f_reports; do
  grep -q "^$name " "$work/ran.log" || fail "$name did not run"
done
grep -q "CMakeFiles\|cmake_install" "$work/ran.log" && fail "ran something that is not a program"
grep -q "b_finds" "$work/err" || fail "b_finds not reported"
grep -q "d_finds" "$work/err" || fail "d_finds not reported"
grep -q "e_reports" "$work/err" || fail "undefined behaviour that did not stop e_reports not reported"
grep -q "f_reports" "$work/err" || fail "f_reports' sanitizer error not reported"
grep -q "a_clean\|c_clean" "$work/err" && fail "a clean program reported"
grep -q "^b_finds .*-max_total_time=3 .*$work/seeds/b_finds" "$work/ran.log" || fail "b_finds missed its seeds"

rm "$work/bin/b_finds" "$work/bin/d_finds" "$work/bin/e_reports" "$work/bin/f_reports" "$work/ran.log"
"$runner" "$work/bin" 3 "$work/seeds" "$work/crashers" "$work/corpus" > "$work/out" 2> "$work/err" ||
  fail "a clean run failed: $(cat "$work/err")"

rm "$work/bin/a_clean" "$work/bin/c_clean"
"$runner" "$work/bin" 3 "$work/seeds" "$work/crashers" "$work/corpus" > /dev/null 2>&1 &&
  fail "a folder without programs passed"
echo "fuzz runner: all cases pass"
