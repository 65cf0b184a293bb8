#pragma once
// Whole-file saves that never leave a half-written file in the target's place.
#include <cstdio>
#include <functional>
#include <string>

// The platform's replacing save (platform/file_replace.h): a fresh file beside the target,
// renamed over it once it is whole; false, with the old file as it was, on any failure.
bool AaReplaceFile(const std::string& nativePath, const std::function<bool(FILE*)>& write);
