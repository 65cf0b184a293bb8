#pragma once
// Dynamic libraries over dlopen/dlsym, in place of LoadLibrary/GetProcAddress.
#include <string>

using PlatLibrary = void*;

// Loads by absolute path (never a search); nullptr on failure, PlatLibraryError() says why.
PlatLibrary PlatLoadLibrary(const std::string& path);
void* PlatGetProc(PlatLibrary lib, const char* name);
void PlatFreeLibrary(PlatLibrary lib);
std::string PlatLibraryError();
// ".so" here, where the original used ".dll".
inline constexpr const char* kPlatLibraryExtension = ".so";
