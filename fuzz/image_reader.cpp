// JPEG or PNG bytes (the target's kind; others are skipped so that each target keeps to its
// own decoder) through the picture that holds them: the check at load, the EXIF orientation,
// drawing whole and in part, turning upright, and the stored form read back.
#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "base/files/mem_file.h"
#include "media/picture/drawing_context.h"
#include "media/picture/image_codec.h"
#include "media/picture/picture_jpg.h"
#include "platform/gdi/gdi.h"

#if !defined(IMAGE_READER_PNG) && !defined(IMAGE_READER_JPEG)
#error "define IMAGE_READER_PNG or IMAGE_READER_JPEG"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
#ifdef IMAGE_READER_PNG
  if (!CaaIsPngData(data, size)) return 0;
#else
  if (!CaaIsJpegData(data, size)) return 0;
  CaaExifWithoutOrientation(data, size);
#endif
  CxxMemFile file;
  file.Write(data, static_cast<uint32_t>(size));
  file.Seek(0);
  CaaMFPicJPG pic;
  if (!pic.LoadFromMemFile(file, static_cast<uint32_t>(size))) return 0;
  // Large pictures decode correctly but slowly; the fuzzer learns nothing more from them.
  if (static_cast<uint64_t>(pic.GetWidth()) * static_cast<uint64_t>(pic.GetHeight()) > (1u << 20))
    return 0;
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
  static HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC wrapper(dc);
  pic.Draw(wrapper, RECT{0, 0, 32, 32}, false, true);
  pic.DrawPart(wrapper, RECT{0, 0, 16, 16}, RECT{0, 0, pic.GetWidth() / 2 + 1, 1}, false);
  pic.Reencode(true);
  CxxMemFile out;
  if (pic.SaveToMemFile(out)) {
    out.Seek(0);
    CaaMFPicJPG back;
    back.LoadFromMemFile(out, out.Length());
  }
  return 0;
}
