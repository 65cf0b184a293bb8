#pragma once
// Whole-file saves that never leave a half-written file in the target's place.
#include <cstdio>
#include <functional>
#include <string>

// Writes a fresh file beside `nativePath` through `write`, flushes it to the disk and
// renames it over the target. When `write` answers false or any step fails, the
// temporary file is removed, the old file stays as it was, and the answer is false.
// A new file gets mode 0644; a replaced one keeps its permission bits. A device or pipe
// is written in place; a folder is refused.
bool AaReplaceFile(const std::string& nativePath, const std::function<bool(FILE*)>& write);
