#pragma once
// Whole-file saves that never leave a half-written file in the target's place.
#include <cstdio>
#include <functional>
#include <string>

// Writes a fresh file beside `nativePath` through `write`, flushes it to the disk and
// renames it over the target. When `write` answers false or any step fails, the
// temporary file is removed, the old file stays as it was, and the answer is false.
// A new file gets the mode the umask leaves; a replaced one keeps its permission bits.
// Through a symbolic link the file it names is replaced. A device or pipe is written in
// place; a folder is refused. Temporaries that an earlier save of the same target left
// behind when it was killed are removed first.
bool PlatReplaceFile(const std::string& nativePath, const std::function<bool(FILE*)>& write);

// The part of a save's temporary name that comes before its six random letters and
// digits, for a target named `name` in a folder whose names hold at most `nameMax` bytes:
// the name, cut short where the whole temporary name would not fit, and ".korvane-".
std::string PlatSaveTempPrefix(const std::string& name, long nameMax);
