#pragma once
// What Marrowick binds of Quillon and Loomfen when it is loaded; code inside Marrowick calls
// them only through these pointers.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "riscos/format/draw_format.h"

struct DrawJoinCap;

struct MarrowickBindings {
  bool bound = false;
  void* quillon = nullptr;
  void* loomfen = nullptr;
  BOOL (*object_has_bbox)(int32_t type) = nullptr;
  BOOL (*set_sprite_bbox)(DrawDiag*, int32_t) = nullptr;
  void (*matrix_multiply)(const DrawTransform*, const DrawTransform*, DrawTransform*) = nullptr;
  int32_t (*transform_path)(const int32_t*, int32_t*, const DrawTransform*) = nullptr;
  int32_t (*round)(double) = nullptr;
  BOOL (*set_text_bbox)(DrawDiag*, int32_t) = nullptr;
  void (*transform_point)(const int32_t*, int32_t*, const DrawTransform*) = nullptr;
  BOOL (*path_bbox)
  (const int32_t*, uint32_t, int32_t, const int32_t*, const DrawJoinCap*, int32_t*,
   DrawError*) = nullptr;
  uint32_t (*colorref_to_draw)(COLORREF) = nullptr;
  void (*logfont_to_riscos)(const LOGFONTA*, char*) = nullptr;
};

const MarrowickBindings& MarrowickBound();
