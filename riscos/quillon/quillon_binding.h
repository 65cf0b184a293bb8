#pragma once
// What Quillon binds of Hestle, Spindrel and Loomfen when it is loaded. Code inside Quillon
// calls the other libraries only through these pointers.
#include "riscos/hestle/hestle.h"
#include "riscos/loomfen/loomfen.h"
#include "riscos/spindrel/spindrel.h"

struct QuillonBindings {
  bool bound = false;
  HMODULE hestle = nullptr;
  HMODULE spindrel = nullptr;
  HMODULE loomfen = nullptr;
  void* hestle_table[kHestleTableSize] = {};

  void (*sprite_put_icon)(const HGLOBAL*, HDC, int32_t, int32_t) = nullptr;
  SpriteToTransformedIconFn sprite_to_transformed_icon = nullptr;
  Sprite_ModeEigenValuesFn sprite_mode_eigen_values = nullptr;
  SpriteBPPFn sprite_bpp = nullptr;
  SpriteRenderTransformedFn sprite_render_transformed = nullptr;

  FontMapRiscOSToLogFontFn font_map_riscos_to_logfont = nullptr;
  FontMapAddFn font_map_add = nullptr;
  FontMapGetEquivalentLogFontFn font_map_get_equivalent_logfont = nullptr;
};

const QuillonBindings& QuillonBound();
