// ".ico" bytes through the icon maker (directory, DIB and PNG entries, the AND mask, the
// largest entry chosen), then the icon drawn as the icon picture draws it.
#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "media/picture/drawing_context.h"
#include "media/picture/picture_ico.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  HICON icon = CaaCreateIconFromFileBytes(data, static_cast<uint32_t>(size));
  if (!icon) return 0;
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  static HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  int32_t width = 0, height = 0;
  CaaGetIconSize(icon, width, height);
  CaaDrawIcon(dc, 2, 2, icon, 36, 20);
  {
    CaaMFPicICO pic;
    if (pic.AttachIcon(icon)) {
      CaaDC wrapper(dc);
      pic.Draw(wrapper, RECT{0, 0, 40, 30}, false, true);
    }
  }
  CaaDestroyIcon(icon);
  return 0;
}
