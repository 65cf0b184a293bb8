// Binding Hestle, Spindrel and Loomfen when Quillon is loaded. A library constructor cannot
// refuse the load here, so a failed binding leaves Quillon unbound: Quillon_IsBound answers
// FALSE, every entry point that needs the others fails, and the message that the original
// showed at load is kept for the host (Quillon_LoadMessage).
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/dynlib.h"
#include "riscos/quillon/quillon.h"
#include "riscos/quillon/quillon_binding.h"
#include "riscos/quillon/quillon_strings.h"

namespace {
// The load-time constructor may run before this file's static objects are constructed, so
// everything it touches is built on first use.
struct BindingState {
  QuillonBindings bound;
  std::string caption;
  std::string text;
};
// Never destroyed: the unload-time destructor still needs it.
BindingState& State() {
  static BindingState* state = new BindingState;
  return *state;
}

typedef void (*SetHandlerFn)(HestleMessageHandler);

// Hestle's boxes during the load come here: there is no host to show them yet.
int32_t KeepMessage(int32_t kind, const char* caption, const char* text) {
  if (kind == kHestleTrace) return 0;
  if (State().text.empty()) {
    State().caption = caption ? caption : "";
    State().text = text ? text : "";
  }
  return kind == kHestleQuestion ? IDYES : 0;
}

std::string OwnFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

template <typename Fn>
bool Bind(HestleLoadFNFn load_fn, const char* name, HMODULE module, Fn* out) {
  FARPROC entry = nullptr;
  if (!load_fn(name, &entry, module)) return false;
  *out = reinterpret_cast<Fn>(entry);
  return true;
}

void Release() {
  if (State().bound.loomfen) PlatFreeLibrary(State().bound.loomfen);
  if (State().bound.spindrel) PlatFreeLibrary(State().bound.spindrel);
  if (State().bound.hestle) PlatFreeLibrary(State().bound.hestle);
  State().bound = QuillonBindings{};
}

bool BindAll(const std::string& folder) {
  // Kept mapped once loaded (as Hestle keeps what it loads): process-wide state and entry
  // points handed out during a failed bind must stay valid.
  State().bound.hestle =
      dlopen((folder + "/Hestle.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!State().bound.hestle) {
    const char* why = dlerror();
    State().caption.clear();
    State().text = why ? why : "cannot load " + folder + "/Hestle.so";  // no box in the original
    return false;
  }
  auto set_handler = reinterpret_cast<SetHandlerFn>(
      dlvsym(State().bound.hestle, "Hestle_SetMessageHandler", kHestleLibraryVersion));
  if (set_handler) set_handler(&KeepMessage);

  auto load_fns = reinterpret_cast<HestleLoadFNsFn>(
      dlvsym(State().bound.hestle, "LoadFNs", kHestleLibraryVersion));
  if (!load_fns || !load_fns(State().bound.hestle, State().bound.hestle_table)) {
    State().text.clear();
    State().caption = "Quillon.DLL";
    State().text = QuillonString(4);
    if (set_handler) set_handler(nullptr);
    return false;
  }
  auto load_dll = reinterpret_cast<HestleLoadDLLFn>(State().bound.hestle_table[kHestleLoadDLL]);
  auto load_fn = reinterpret_cast<HestleLoadFNFn>(State().bound.hestle_table[kHestleLoadFN]);
  bool ok = load_dll((folder + "/Spindrel.so").c_str(), &State().bound.spindrel) &&
            Bind(load_fn, "SpritePutIcon", State().bound.spindrel, &State().bound.sprite_put_icon) &&
            Bind(load_fn, "SpriteToTransformedIcon", State().bound.spindrel,
                 &State().bound.sprite_to_transformed_icon) &&
            Bind(load_fn, "Sprite_ModeEigenValues", State().bound.spindrel,
                 &State().bound.sprite_mode_eigen_values) &&
            Bind(load_fn, "SpriteBPP", State().bound.spindrel, &State().bound.sprite_bpp) &&
            Bind(load_fn, "SpriteRenderTransformed", State().bound.spindrel,
                 &State().bound.sprite_render_transformed) &&
            load_dll((folder + "/Loomfen.so").c_str(), &State().bound.loomfen) &&
            Bind(load_fn, "FontMap_RiscOSToLogFont", State().bound.loomfen,
                 &State().bound.font_map_riscos_to_logfont) &&
            Bind(load_fn, "FontMap_Add", State().bound.loomfen, &State().bound.font_map_add) &&
            Bind(load_fn, "FontMap_GetEquivalentLogFont", State().bound.loomfen,
                 &State().bound.font_map_get_equivalent_logfont);
  if (set_handler) set_handler(nullptr);
  return ok;
}

__attribute__((constructor)) void QuillonAttach() {
  std::string folder = OwnFolder();
  if (folder.empty() || !BindAll(folder)) {
    Release();
    return;
  }
  State().bound.bound = true;
}

__attribute__((destructor)) void QuillonDetach() { Release(); }
}  // namespace

const QuillonBindings& QuillonBound() { return State().bound; }

extern "C" {

BOOL Quillon_IsBound(void) { return State().bound.bound ? TRUE : FALSE; }

BOOL Quillon_LoadMessage(char* caption, int32_t caption_size, char* text, int32_t text_size) {
  if (State().bound.bound || State().text.empty()) return FALSE;
  if (caption && caption_size > 0)
    std::snprintf(caption, static_cast<size_t>(caption_size), "%s", State().caption.c_str());
  if (text && text_size > 0)
    std::snprintf(text, static_cast<size_t>(text_size), "%s", State().text.c_str());
  return TRUE;
}

BOOL LoadFNs(void* quillon, void** table) {
  if (!State().bound.bound || !table) return FALSE;
  static const char* const kNames[] = {
      "Draw_RenderDiag", "Draw_GetDiagBbox", "Draw_TransformPoint", "Draw_AllocBuffer",
      "Draw_LockBuffer", "Draw_UnlockBuffer", "Draw_FreeBuffer", "Draw_ExtendBuffer",
      "Draw_Stroke", "DrawPath_Init", "DrawPath_End", "Draw_SetColourMapping",
      "Draw_MatrixMultiply", "Draw_TransformPath", "Draw_PathBbox", "Draw_FirstRenderable",
      "Draw_SetPathBbox", "ColorRefToDraw", "Path_HeaderSize", "Draw_RenderDiagInMetaFile",
      "Draw_TransformX", "Draw_TransformY", "DrawToColorRef", "IsValidMemmove",
      "Draw_VerifyDiag", "Draw_ObjectHasBbox", "Draw_SetLogFontSize", "Draw_SetTextBbox",
      "Draw_TextDescent", "Draw_SetFontTables", "Draw_GetLogFont", "Draw_RenderRange",
      "Draw_InverseTransform", "Draw_SetAccurateTextBbox",
      "Draw_GetRiscOSToWindowsTextWidthFactor", "Draw_GetAccurateTextBbox",
      "Draw_SetSpriteBbox", "Draw_FlattenPath", "Draw_SetMetaFileDPI", "Draw_GetTextSlab",
      "Draw_GetTextBaseline", "Draw_GetSpriteSlab", "Draw_TransformPoints",
      "DrawText_SetFontTablePointers", "round", "Draw_Render", "Draw_DoubleToFptyp",
      "Draw_FptypToDouble", "DrawText_Init"};
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == 49);
  auto load_fn = reinterpret_cast<HestleLoadFNFn>(State().bound.hestle_table[kHestleLoadFN]);
  for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
    FARPROC entry = nullptr;
    if (!load_fn(kNames[i], &entry, quillon)) return FALSE;
    table[i] = reinterpret_cast<void*>(entry);
  }
  return TRUE;
}

}  // extern "C"
