// Binding Quillon and Loomfen when Marrowick is loaded, through Hestle (which Marrowick
// links). A library constructor cannot refuse the load, so a failed binding leaves Marrowick
// unbound: Marrowick_IsBound answers FALSE and every entry point that needs them fails.
// Hestle has already reported the failure through the host's message handler.
#include "riscos/marrowick/marrowick_binding.h"

#include "platform/dynlib.h"
#include "riscos/hestle/hestle.h"
#include "riscos/marrowick/marrowick.h"

namespace {
MarrowickBindings g_bound;

template <typename Fn>
bool Bind(const char* name, void* module, Fn* out) {
  FARPROC entry = nullptr;
  if (!LoadFN(name, &entry, module)) return false;
  *out = reinterpret_cast<Fn>(entry);
  return true;
}

void Release() {
  if (g_bound.loomfen) PlatFreeLibrary(g_bound.loomfen);
  if (g_bound.quillon) PlatFreeLibrary(g_bound.quillon);
  g_bound = MarrowickBindings{};
}

__attribute__((constructor)) void MarrowickAttach() {
  MarrowickBindings& b = g_bound;
  bool ok =
      LoadDLL("Quillon.so", &b.quillon) &&
      Bind("Draw_ObjectHasBbox", b.quillon, &b.object_has_bbox) &&
      Bind("Draw_SetSpriteBbox", b.quillon, &b.set_sprite_bbox) &&
      Bind("Draw_MatrixMultiply", b.quillon, &b.matrix_multiply) &&
      Bind("Draw_TransformPath", b.quillon, &b.transform_path) &&
      Bind("round", b.quillon, &b.round) && Bind("Draw_SetTextBbox", b.quillon, &b.set_text_bbox) &&
      Bind("Draw_TransformPoint", b.quillon, &b.transform_point) &&
      Bind("Draw_PathBbox", b.quillon, &b.path_bbox) &&
      Bind("ColorRefToDraw", b.quillon, &b.colorref_to_draw) && LoadDLL("Loomfen.so", &b.loomfen) &&
      Bind("FontMap_LogFontToRiscOS", b.loomfen, &b.logfont_to_riscos);
  if (!ok) {
    Release();
    return;
  }
  b.bound = true;
}

__attribute__((destructor)) void MarrowickDetach() {
  Release();
}
}  // namespace

const MarrowickBindings& MarrowickBound() {
  return g_bound;
}

BOOL Marrowick_IsBound(void) {
  return g_bound.bound ? TRUE : FALSE;
}
