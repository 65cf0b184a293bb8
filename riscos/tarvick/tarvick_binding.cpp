// Binding Quillon and Marrowick when Tarvick is loaded, from Tarvick's own folder. A library
// constructor cannot refuse the load, so a failure leaves Tarvick unbound and keeps the
// message the original showed (texts 301 and 302) for the host.
#include "riscos/tarvick/tarvick_binding.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/dynlib.h"
#include "riscos/tarvick/tarvick.h"

namespace {
TarvickBindings g_bound;
// Plain storage: the load-time constructor runs before any dynamic initialiser of this file
// would, so a std::string here could be reset after the message was written.
char g_message[512];

// The Windows error numbers the texts carry: module not found, procedure not found.
constexpr int kErrorModNotFound = 126;
constexpr int kErrorProcNotFound = 127;

std::string OwnFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Keeps the first failure's message only.
void Keep(const char* text, const char* file, int code) {
  if (!g_message[0]) std::snprintf(g_message, sizeof g_message, text, file, code);
}

bool Load(const std::string& folder, const char* file, void** module) {
  *module = folder.empty() ? nullptr : PlatLoadLibrary(folder + "/" + file);
  if (*module) return true;
  Keep("Error loading library \"%s\", error code %d", file, kErrorModNotFound);
  return false;
}

template <typename Fn>
bool Bind(void* module, const char* file, const char* name, Fn* out) {
  // Our libraries version their names; `round` exists only in that form.
  void* entry = dlvsym(module, name, "RISCOS_1");
  if (!entry) entry = PlatGetProc(module, name);
  if (!entry) {
    Keep("Error loading function from library \"%s\", error code %d", file, kErrorProcNotFound);
    return false;
  }
  *out = reinterpret_cast<Fn>(entry);
  return true;
}

void Release() {
  if (g_bound.marrowick) PlatFreeLibrary(g_bound.marrowick);
  if (g_bound.quillon) PlatFreeLibrary(g_bound.quillon);
  g_bound = TarvickBindings{};
}

__attribute__((constructor)) void TarvickAttach() {
  std::string folder = OwnFolder();
  TarvickBindings& b = g_bound;
  const char* q = "Quillon.so";
  const char* m = "Marrowick.so";
  bool ok = Load(folder, q, &b.quillon) && Load(folder, m, &b.marrowick) &&
            Bind(b.quillon, q, "Draw_AllocBuffer", &b.alloc_buffer) &&
            Bind(b.quillon, q, "Draw_LockBuffer", &b.lock_buffer) &&
            Bind(b.quillon, q, "Draw_UnlockBuffer", &b.unlock_buffer) &&
            Bind(b.quillon, q, "Draw_FreeBuffer", &b.free_buffer) &&
            Bind(b.quillon, q, "Draw_ExtendBuffer", &b.extend_buffer) &&
            Bind(b.quillon, q, "Draw_TransformPoint", &b.transform_point) &&
            Bind(b.quillon, q, "Draw_MatrixMultiply", &b.matrix_multiply) &&
            Bind(b.quillon, q, "Draw_InverseTransform", &b.inverse_transform) &&
            Bind(b.quillon, q, "DrawText_SetFontTablePointers", &b.set_font_table_pointers) &&
            Bind(b.quillon, q, "Draw_GetLogFont", &b.get_logfont) &&
            Bind(b.quillon, q, "Draw_GetRiscOSToWindowsTextWidthFactor", &b.width_factor) &&
            Bind(b.quillon, q, "Draw_TransformPoints", &b.transform_points) &&
            Bind(b.quillon, q, "Draw_SetLogFontSize", &b.set_logfont_size) &&
            Bind(b.quillon, q, "Draw_SetPathBbox", &b.set_path_bbox) &&
            Bind(b.quillon, q, "Draw_SetFontTables", &b.set_font_tables) &&
            Bind(b.quillon, q, "round", &b.round) &&
            Bind(b.marrowick, m, "DrawObj_RebindGroup", &b.rebind_group) &&
            Bind(b.marrowick, m, "DrawObj_Transform", &b.transform) &&
            Bind(b.marrowick, m, "DrawObj_Add", &b.add) &&
            Bind(b.marrowick, m, "DrawObj_Delete", &b.remove);
  if (!ok) {
    Release();
    return;
  }
  b.bound = true;
}

__attribute__((destructor)) void TarvickDetach() {
  Release();
}
}  // namespace

const TarvickBindings& TarvickBound() {
  return g_bound;
}

BOOL Tarvick_IsBound(void) {
  return g_bound.bound ? TRUE : FALSE;
}

BOOL Tarvick_LoadMessage(char* caption, int32_t caption_size, char* text, int32_t text_size) {
  if (g_bound.bound || !g_message[0]) return FALSE;
  if (caption && caption_size > 0)
    std::snprintf(caption, static_cast<size_t>(caption_size), "%s", "Tarvick.DLL");
  if (text && text_size > 0) std::snprintf(text, static_cast<size_t>(text_size), "%s", g_message);
  return TRUE;
}
