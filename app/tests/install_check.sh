#!/bin/sh
# `cmake --install` into a staging folder: the desktop entry and the ".wqs" type land in the
# data folders, and the type database built there knows the type.
# Usage: install_check.sh <cmake> <build folder>
set -eu
cmake=$1
build=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage "$cmake" --install "$build" >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
share=$stage$prefix/share
fail() { echo "install_check: $*" >&2; exit 1; }
[ -f "$share/applications/korvane.desktop" ] || fail "no desktop entry in $share/applications"
desktop-file-validate "$share/applications/korvane.desktop" || fail "the installed entry is not valid"
[ -f "$share/mime/packages/korvane-wqs.xml" ] || fail "no .wqs type in $share/mime/packages"
grep -q 'application/x-pelmora-zoket:\*\.wqs' "$share/mime/globs2" 2>/dev/null ||
  fail "the type database in $share/mime does not know *.wqs"
grep -q "x-pelmora-zoket" "$share/applications/mimeinfo.cache" 2>/dev/null || fail "the desktop database in $share/applications does not name the type"
