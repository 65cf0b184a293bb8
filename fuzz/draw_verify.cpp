// Fuzzes Draw diagram verification and rendering: any bytes are verified as a file just
// read, then drawn, verified or not, on a small image surface.
#include <cairo.h>

#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "riscos/quillon/quillon.h"

namespace {
// A view that fits the header box into the surface, or the identity for silly boxes.
DrawTransform ViewFor(const int32_t box[4], int size) {
  double w = static_cast<double>(box[2]) - box[0], h = static_cast<double>(box[3]) - box[1];
  if (!(w > 0 && h > 0 && w < 1e9 && h < 1e9)) return kDrawIdentity;
  double scale = size / (w > h ? w : h) * 256.0;
  int32_t a = static_cast<int32_t>(scale * 65536.0);
  if (a == 0) a = 1;
  return {a, 0, 0, -a, static_cast<int32_t>(-box[0] * scale),
          static_cast<int32_t>(box[3] * scale)};
}
}  // namespace

// fontconfig, pango and cairo keep process-wide caches that live until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libglib\n"
         "leak:libgobject\nleak:libpixman\nleak:libfreetype\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20) || !Quillon_IsBound()) return 0;
  DrawDiag diagram{GlobalAlloc(GMEM_MOVEABLE, size), static_cast<int32_t>(size)};
  if (!diagram.handle) return 0;
  if (size) std::memcpy(GlobalLock(diagram.handle), data, size), GlobalUnlock(diagram.handle);

  constexpr int kSize = 48;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  const int32_t clip[4] = {0, 0, kSize, kSize};
  DrawError error{};

  // Unverified bytes first: the renderer must bound itself too.
  int32_t box[4] = {0, 0, 0, 0};
  if (size >= 40) std::memcpy(box, data + 24, sizeof box);
  DrawTransform view = ViewFor(box, kSize);
  Draw_Render(dc, data, static_cast<uint32_t>(size), clip, &view, &error);

  if (Draw_VerifyDiag(nullptr, &diagram, 0, TRUE, TRUE, 0)) {
    char name[64];
    while (Draw_TakeUnknownFont(name, sizeof name)) {
    }
    int32_t offset = 0;
    Draw_FirstRenderable(&diagram, &offset);
    Draw_SetFontTables(&diagram);
    Draw_RenderDiag(&diagram, dc, clip, &view, &error);
    Draw_RenderRange(&diagram, dc, clip, &view, -1, -2, &error);
  }
  DeleteDC(dc);
  cairo_surface_destroy(surface);
  GlobalFree(diagram.handle);
  return 0;
}
