/*
 * Converts between Draw colour words and GDI colours under one shared pair of settings.
 * Draw_SetColourMapping replaces both, and DrawConvertColour reads them afresh with the current
 * pass's palette and DC, so a change affects only later conversions.
 */
#include "platform/gdi/gdi.h"
#include "riscos/quillon/quillon.h"
#include "riscos/quillon/render_pass.h"

namespace {
int32_t g_flags = kDrawMapNone;
COLORREF g_colour = 0;
}  // namespace

// The settings as they stand, for the render entry points.
int32_t DrawColourMappingFlags() { return g_flags; }
COLORREF DrawColourMappingColour() { return g_colour; }

COLORREF DrawConvertColour(uint32_t colour) {
  const DrawRenderPass& pass = DrawCurrentPass();
  if (g_flags & kDrawMapSingleColour) {
    COLORREF single = g_colour;
    if ((g_flags & kDrawMapNearest) && pass.dc) single = GetNearestColor(pass.dc, single);
    return single;
  }
  COLORREF c = DrawToColorRef(colour);
  // A palette takes precedence over the DC; with neither, the colour stays unmatched.
  if (g_flags & kDrawMapNearest) {
    if (pass.palette)
      c = PALETTEINDEX(static_cast<WORD>(GetNearestPaletteIndex(pass.palette, c)));
    else if (pass.dc)
      c = GetNearestColor(pass.dc, c);
  }
  return c;
}

extern "C" {

int32_t Draw_SetColourMapping(int32_t flags, COLORREF colour) {
  g_flags = flags;
  g_colour = colour;
  return flags;
}

// The low byte is dropped: 0x11223300 becomes 0x00112233.
COLORREF DrawToColorRef(uint32_t colour) { return colour >> 8; }
uint32_t ColorRefToDraw(COLORREF colour) { return colour << 8; }

}  // extern "C"
