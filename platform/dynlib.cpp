/*
 * Wraps the dynamic linker's calls and keeps the reason for a failure per thread; success does not
 * clear it, so it is meaningful only right after a failed call.
 */
#include "platform/dynlib.h"

#include <dlfcn.h>

namespace {
thread_local std::string g_error;

void* Open(const std::string& name) {
  void* lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    g_error = why ? why : "cannot load " + name;
  }
  return lib;
}
}  // namespace

PlatLibrary PlatLoadLibrary(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    g_error = "not an absolute path: " + path;
    return nullptr;
  }
  return Open(path);
}

PlatLibrary PlatLoadSystemLibrary(const std::string& soname) {
  // A slash would make dlopen take the name as a path instead of searching for it.
  if (soname.empty() || soname.find('/') != std::string::npos) {
    g_error = "not a library name: " + soname;
    return nullptr;
  }
  return Open(soname);
}

void* PlatGetProc(PlatLibrary lib, const char* name) {
  if (!lib || !name) {
    g_error = "no library";
    return nullptr;
  }
  // Clears any older error, so the text read below belongs to this lookup.
  dlerror();
  void* sym = dlsym(lib, name);
  if (!sym) {
    const char* why = dlerror();
    g_error = why ? why : std::string("no entry point ") + name;
  }
  return sym;
}

void PlatFreeLibrary(PlatLibrary lib) {
  if (lib) dlclose(lib);
}

std::string PlatLibraryError() { return g_error; }
