/*
 * Keeps a table of strings and named resources for each module and finds entries in them or
 * through the entry points of a loaded library. A string id is tried in the module asked for, then
 * in the current resource module, then in the program module; a named resource is sought in one
 * module alone. The three module globals steer this: loading a resource library makes it the
 * resource module, and freeing it hands that role back to the program module. The load routines
 * for strings return pointers into shared rotating buffers, while resource data is handed out as a
 * global memory block that the caller frees.
 */
#include "base/routines/modules.h"

#include <unistd.h>

#include <climits>
#include <map>
#include <new>
#include <utility>

#include "base/routines/native_path.h"
#include "base/routines/text_convert.h"
#include "platform/dynlib.h"
#include "platform/folders.h"

struct AaModuleInfo {
  std::u16string path;
  std::map<unsigned, std::u16string> strings;
  // Keys are the name and type in upper case, as AaModuleSetResource stores them; a lookup must
  // fold its key the same way.
  std::map<std::pair<std::u16string, std::u16string>, std::vector<uint8_t>> resources;
  PlatLibrary library = nullptr;
  AaResourceStringEntry stringEntry = nullptr;
  AaResourceDataEntry dataEntry = nullptr;
};

namespace {
HMODULE g_programModule = nullptr;
HMODULE g_resourceModule = nullptr;
// The record made by AaLoadResourceDll. It is owned here and destroyed by AaFreeResourceModule,
// whereas the program module is only referred to.
HMODULE g_resourceLibrary = nullptr;
bool g_resourceModulesSet = false;

constexpr char16_t kMissingString[] = u"Missing string resource";
char16_t g_wideBuffers[4][256];
int g_nextWide = 0;
char g_narrowBuffers[4][256];
int g_nextNarrow = 0;

std::u16string Upper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

std::u16string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminator, so the string is built from the returned length. On failure the
  // name is empty and the result is just the program folder with its separator.
  std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  // Without a "/" the search gives npos, and npos + 1 wraps to 0, which keeps the whole text.
  std::string name = exe.substr(exe.find_last_of('/') + 1);
  return AaSystemPath(PlatProgramDir() + "/" + name);
}

// Up to 255 characters of the id's text.
bool FindString(HMODULE module, unsigned id, char16_t* dst) {
  std::u16string text;
  if (!AaFindStringRes(module, id, &text)) return false;
  AaStrCopyN(dst, text.c_str(), 255);
  return true;
}
}  // namespace

bool AaFindStringRes(HMODULE module, unsigned id, std::u16string* out) {
  // Id 0 counts as no id and is refused before any module is asked.
  if (id == 0 || !out) return false;
  return (module && AaModuleFindString(module, id, out)) ||
         (g_resourceModule && AaModuleFindString(g_resourceModule, id, out)) ||
         (g_programModule && AaModuleFindString(g_programModule, id, out));
}

void AaResetModulesForTesting() {
  // The library goes first, because freeing it can set g_resourceModule to the program module; the
  // assignments below then clear both. The program module's record is forgotten, not destroyed.
  AaFreeResourceModule();
  g_programModule = nullptr;
  g_resourceModule = nullptr;
  g_resourceModulesSet = false;
}

HMODULE AaModuleCreate(std::u16string_view path) {
  auto* m = new (std::nothrow) AaModuleInfo;
  if (m) m->path = path;
  return m;
}

void AaModuleDestroy(HMODULE module) {
  if (!module) return;
  // The record owns its library. The entry pointers lead into that library, so neither may be used
  // after this.
  if (module->library) PlatFreeLibrary(module->library);
  delete module;
}

void AaModuleSetString(HMODULE module, unsigned id, std::u16string_view text) {
  if (module) module->strings[id] = std::u16string(text);
}

void AaModuleSetResource(HMODULE module, std::u16string_view name, std::u16string_view type,
                         std::vector<uint8_t> bytes) {
  if (module) module->resources[{Upper(name), Upper(type)}] = std::move(bytes);
}

std::u16string AaModuleFileName(HMODULE module) {
  return module ? module->path : ExecutablePath();
}

bool AaModuleFindString(HMODULE module, unsigned id, std::u16string* out) {
  if (!module) return false;
  auto it = module->strings.find(id);
  // The module's own table wins over the library entry. A stored empty text counts as found and
  // ends the search.
  if (it != module->strings.end()) {
    *out = it->second;
    return true;
  }
  if (module->stringEntry) {
    const char16_t* text = module->stringEntry(id);
    if (text) {
      *out = text;
      return true;
    }
  }
  return false;
}

std::u16string AaResourceId(unsigned id) {
  std::u16string out = u"#";
  for (char c : std::to_string(id)) out += static_cast<char16_t>(c);
  return out;
}

bool AaSetResourceModule(HMODULE h) {
  if (!h) return false;
  // The first successful call decides; later ones report true but leave both modules as they are.
  // Only AaResetModulesForTesting lifts this.
  if (g_resourceModulesSet) return true;
  g_resourceModulesSet = true;
  g_programModule = h;
  g_resourceModule = h;
  return true;
}

void AaSetProgramInstance(HMODULE h) {
  g_programModule = h;
}
void AaSetResourceInstance(HMODULE h) {
  g_resourceModule = h;
}
HMODULE AaGetProgramInstance() {
  return g_programModule;
}
HMODULE AaGetResourceInstance() {
  return g_resourceModule;
}

bool AaLoadResourceDll(const char16_t* file) {
  // The previous library is released before the new one is tried, so after a failed load the old
  // one is gone too.
  AaFreeResourceModule();
  std::u16string name;
  if (file) {
    name = file;
  } else {
    name = AaModuleFileName(g_programModule).substr(0, 1024);
    const size_t dot = name.find_last_of(u'.');
    const size_t sep = name.find_last_of(u"\\/:");
    // A dot counts only after the last separator. "\opt\v1.2\tool" has its last dot in the folder,
    // so nothing is cut and the name becomes "\opt\v1.2\toolR" plus the extension.
    if (dot != std::u16string::npos && (sep == std::u16string::npos || dot > sep)) name.resize(dot);
    name += u"R";
    for (const char* p = kPlatLibraryExtension; *p; ++p) name += static_cast<char16_t>(*p);
  }
  PlatLibrary lib = PlatLoadLibrary(AaNativePath(name));
  if (!lib) return false;
  HMODULE m = AaModuleCreate(name);
  if (!m) {
    // No record exists to own the library yet, so it must be released by hand here.
    PlatFreeLibrary(lib);
    return false;
  }
  m->library = lib;
  // A library may export just one of the two entry points; the find routines test each pointer
  // before calling it.
  m->stringEntry = reinterpret_cast<AaResourceStringEntry>(PlatGetProc(lib, "AaResourceString"));
  m->dataEntry = reinterpret_cast<AaResourceDataEntry>(PlatGetProc(lib, "AaResourceData"));
  g_resourceLibrary = m;
  g_resourceModule = m;
  return true;
}

void AaFreeResourceModule() {
  // The role is handed back only if the library still holds it; a module chosen since through
  // AaSetResourceInstance stays in place.
  if (g_resourceLibrary && g_resourceModule == g_resourceLibrary)
    g_resourceModule = g_programModule;
  AaModuleDestroy(g_resourceLibrary);
  g_resourceLibrary = nullptr;
}

const char16_t* AaLoadStringRes(HMODULE module, unsigned id) {
  char16_t* buf = g_wideBuffers[g_nextWide];
  // Slots are used in the order 0, 1, 2, 3, 0, so the fifth call overwrites the first result. An
  // id found nowhere yields the placeholder text, never null.
  g_nextWide = (g_nextWide + 1) % 4;
  if (!FindString(module, id, buf)) AaStrCopyN(buf, kMissingString, 255);
  return buf;
}

const char* AaLoadStringResA(HMODULE module, unsigned id) {
  char16_t scratch[256];
  char* buf = g_narrowBuffers[g_nextNarrow];
  g_nextNarrow = (g_nextNarrow + 1) % 4;
  if (FindString(module, id, scratch))
    AaToAnsi(buf, scratch, 256);
  else
    AaToAnsi(buf, kMissingString, 256);
  return buf;
}

namespace {
// Gives a pointer into the module's table or the library's data, so it holds only while that entry
// and module do. An empty resource is found with size 0.
bool FindResource(HMODULE module, const char16_t* name, const char16_t* type, const void** data,
                  size_t* size) {
  if (!module || !name || !type) return false;
  auto it = module->resources.find({Upper(name), Upper(type)});
  if (it != module->resources.end()) {
    *data = it->second.data();
    *size = it->second.size();
    return true;
  }
  if (module->dataEntry) {
    uint32_t n = 0;
    // The library gets the name and type as the caller wrote them, not in upper case.
    const void* p = module->dataEntry(name, type, &n);
    if (p) {
      *data = p;
      *size = n;
      return true;
    }
  }
  return false;
}
}  // namespace

const void* AaLoadResourceData(HMODULE module, const char16_t* name, const char16_t* type,
                               HGLOBAL* out, int* size) {
  // Both results are cleared first, so every failure below leaves a null handle and size 0.
  if (out) *out = nullptr;
  if (size) *size = 0;
  if (!module) module = g_resourceModule;
  const void* data = nullptr;
  size_t bytes = 0;
  // The size is reported as an int, so a larger resource is treated as a failure.
  if (!out || !FindResource(module, name, type, &data, &bytes) || bytes > INT_MAX) return nullptr;
  HGLOBAL block = AaGlobalFromBytes(data, static_cast<int>(bytes));
  if (!block) return nullptr;
  const void* p = GlobalLock(block);
  *out = block;
  if (size) *size = static_cast<int>(bytes);
  return p;
}

void AaFreeResource(HGLOBAL resource) {
  GlobalFree(resource);
}

int AaResourceSize(HMODULE module, const char16_t* name, const char16_t* type) {
  const void* data = nullptr;
  size_t bytes = 0;
  // Unlike in AaLoadResourceData, a null module is not replaced by the resource module here and
  // gives 0.
  if (!FindResource(module, name, type, &data, &bytes) || bytes > INT_MAX) return 0;
  return static_cast<int>(bytes);
}
