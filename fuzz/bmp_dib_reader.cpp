// BMP and packed-DIB bytes through the DIB picture's reader (later headers, bit-field
// masks, run-length rows, exactly the bytes given), then drawn and written back.
#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "base/files/mem_file.h"
#include "media/picture/drawing_context.h"
#include "media/picture/picture_dib.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  CaaMFPicDIB pic;
  if (!pic.LoadBytes(data, static_cast<uint32_t>(size))) return 0;
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
  static HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC wrapper(dc);
  pic.Draw(wrapper, RECT{0, 0, 32, 32}, false, true);
  pic.DrawBlended(wrapper, RECT{0, 0, 32, 32}, false, false);
  CxxMemFile out;
  if (pic.SaveToMemFile(out)) {
    CaaMFPicDIB back;
    out.Seek(0);
    back.LoadFromMemFile(out, out.Length());
  }
  return 0;
}
