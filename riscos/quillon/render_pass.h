#pragma once
// The render pass: the process-wide state of one render call, which the object renderers
// (paths, text, sprites) read while the diagram's objects are dispatched.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "riscos/format/draw_format.h"

struct DrawRenderPass {
  HDC dc = nullptr;
  // Draw units to 1/256 of a device pixel, after any mapping-mode adjustment.
  DrawTransform transform = kDrawIdentity;
  int32_t flatness = 720;
  // Colour mapping as applied at the start of the render.
  BOOL no_fill = FALSE;
  BOOL no_outline = FALSE;
  BOOL draw_transparent = FALSE;
  BOOL thin_outline = FALSE;
  BOOL group_dash = FALSE;     // flag 64: paths inside groups use the built-in dash
  BOOL in_dash_group = FALSE;  // a group is being drawn while group_dash is on
  HPALETTE palette = nullptr;  // the DC's palette on palette devices
  // The clip box in draw units (x0, y0, x1, y1).
  DrawBox clip{kDrawEmptyLow, kDrawEmptyLow, kDrawEmptyHigh, kDrawEmptyHigh};
  // The diagram's font table (type 0) and Windows font table (type 784), each the whole
  // object; empty when the diagram has none. Set as the objects are met, or from the
  // offsets recorded by Draw_SetFontTables.
  DrawBytes font_table;
  DrawBytes win_font_table;
};

DrawRenderPass& DrawCurrentPass();

// A colour word as the current colour mapping shows it (-1 gives white, or the single
// colour).
COLORREF DrawConvertColour(uint32_t colour);

// The built-in dash pattern of paths inside groups: start 0, elements 3000 and 4000.
inline constexpr int32_t kDrawGroupDash[4] = {0, 2, 3000, 4000};

// Object renderers of the other Quillon files; each gets the whole object, bounded, and
// must not read outside it. FALSE ends the render (with the message in error).
BOOL DrawPath_RenderObject(DrawBytes object, DrawError* error);
BOOL DrawText_RenderObject(DrawBytes object, DrawError* error);             // type 1
BOOL DrawText_RenderTransformedObject(DrawBytes object, DrawError* error);  // type 12
// Restores the text alignment and background mode DrawText_Init saved.
void DrawText_End(void);
