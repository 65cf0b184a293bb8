#include <dlfcn.h>
#include <link.h>

#include <string>

#include "platform/dynlib.h"
#include "riscos/hestle/hestle_internal.h"

std::string HestleOwnFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&HestleOwnFolder), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

namespace {
// A bare file name is taken from Hestle's own folder, never from a search path.
std::string ResolveLibrary(const char* file) {
  std::string name = file;
  if (!name.empty() && name[0] == '/') return name;
  if (name.find('/') != std::string::npos) return std::string();
  std::string folder = HestleOwnFolder();
  return folder.empty() ? std::string() : folder + "/" + name;
}

std::string ModuleFileName(HMODULE module) {
  struct link_map* map = nullptr;
  if (!module || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
    return std::string();
  return map->l_name;
}
}  // namespace

extern "C" {

BOOL LoadDLL(const char* file, HMODULE* module) {
  if (!module) return FALSE;
  *module = nullptr;
  const char* text = HestleString(0);
  if (!text || !file) return FALSE;
  std::string path = ResolveLibrary(file);
  if (path.empty()) {
    HestleSetLastError(2, "The library name must be a file in the program folder.");
  } else {
    // Kept mapped once loaded: a library that failed to bind may still have handed out
    // entry points, and its process-wide state must outlive the failure.
    *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (*module) return TRUE;
    const char* why = dlerror();
    HestleSetLastError(2, why ? why : "cannot load " + path);
  }
  ReportLastError("Error", text, file);
  return FALSE;
}

BOOL LoadFN(const char* name, FARPROC* entry, HMODULE module) {
  if (!entry) return FALSE;
  *entry = nullptr;
  const char* text = HestleString(1);
  if (!text || !name) return FALSE;
  void* address = nullptr;
  if (module) {
    // Our own libraries version their names so that one never stands in for the C
    // library's (Quillon's `round`); fall back to the plain name for everything else.
    address = dlvsym(module, name, kHestleLibraryVersion);
    if (!address) address = PlatGetProc(module, name);
  }
  if (address) {
    *entry = reinterpret_cast<FARPROC>(address);
    return TRUE;
  }
  HestleSetLastError(127, module ? PlatLibraryError() : std::string("No library was given."));
  ReportLastError("Error", text, name, ModuleFileName(module).c_str());
  return FALSE;
}

BOOL LoadFNs(HMODULE hestle, void** table) {
  if (!table) return FALSE;
  for (int32_t i = 0; i < kHestleTableSize; ++i) {
    FARPROC entry = nullptr;
    if (!LoadFN(kHestleTableNames[i], &entry, hestle)) return FALSE;
    table[i] = reinterpret_cast<void*>(entry);
  }
  return TRUE;
}

void GlobalFree0(HGLOBAL* handle) {
  if (handle && *handle) {
    GlobalFree(*handle);
    *handle = nullptr;
  }
}

}  // extern "C"
