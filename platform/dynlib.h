#pragma once
// Dynamic libraries over dlopen/dlsym, in place of LoadLibrary/GetProcAddress.
#include <string>

using PlatLibrary = void*;

// Loads by absolute path (never a search); nullptr on failure, PlatLibraryError() says why.
PlatLibrary PlatLoadLibrary(const std::string& path);
// A system library by its soname ("libfoo.so.1"), found as the dynamic linker finds the
// libraries a program is linked with; a name with a folder part is refused.
PlatLibrary PlatLoadSystemLibrary(const std::string& soname);
void* PlatGetProc(PlatLibrary lib, const char* name);
// The entry point as a function of the given type; false when missing.
template <typename Fn>
bool PlatGetProc(PlatLibrary lib, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(PlatGetProc(lib, name));
  return out != nullptr;
}
void PlatFreeLibrary(PlatLibrary lib);
std::string PlatLibraryError();
// ".so" here, where the original used ".dll".
inline constexpr const char* kPlatLibraryExtension = ".so";
