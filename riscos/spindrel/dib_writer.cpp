/*
 * Builds a bitmap file image in one zeroed block: file header, info header, colour table, then
 * pixel rows. DibCreate leaves the block locked so the caller can fill the rows through the
 * writer; DibFinish unlocks it, clears the writer and returns the handle, after which the pixel
 * pointer must not be used.
 */
#include "riscos/spindrel/dib_writer.h"

#include <cstring>

#include "riscos/format/dib_layout.h"

bool DibCreate(int32_t width, int32_t rows, int32_t depth, const std::vector<COLORREF>& table,
               DibWriter* out) {
  if (width <= 0 || rows <= 0 || int64_t{width} * rows > kDibMaxPixels) return false;
  if ((depth != 1 && depth != 4 && depth != 8) || table.size() > (size_t{1} << depth)) return false;
  uint32_t row_bytes = DibRowBytes(width, depth);
  uint32_t image_bytes = row_bytes * static_cast<uint32_t>(rows);
  // The two headers take 14 + 40 bytes, so 16 colours put the pixels at 54 + 64 = 118.
  uint32_t offset = 54 + 4 * static_cast<uint32_t>(table.size());
  HGLOBAL h = GlobalAlloc(GHND, size_t{offset} + image_bytes);
  if (!h) return false;
  uint8_t* d = static_cast<uint8_t*>(GlobalLock(h));
  if (!d) {
    GlobalFree(h);
    return false;
  }
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = offset + image_bytes;
  file.bfOffBits = offset;
  std::memcpy(d, &file, sizeof file);
  BITMAPINFOHEADER info{};
  info.biSize = 40;
  info.biWidth = width;
  info.biHeight = rows;
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(depth);
  info.biSizeImage = image_bytes;
  // A short palette is declared, so the colour table's length is never guessed wrong.
  if (table.size() != (size_t{1} << depth)) info.biClrUsed = static_cast<DWORD>(table.size());
  // Offset 14 is not word aligned, hence a copy rather than a write through a struct pointer.
  std::memcpy(d + 14, &info, sizeof info);
  for (size_t i = 0; i < table.size(); ++i) {
    // COLORREF keeps red in its low byte while RGBQUAD starts with blue, so the bytes swap ends.
    RGBQUAD q{static_cast<BYTE>(table[i] >> 16), static_cast<BYTE>(table[i] >> 8),
              static_cast<BYTE>(table[i]), 0};
    std::memcpy(d + 54 + 4 * i, &q, 4);
  }
  out->handle = h;
  out->bits = d + offset;
  out->row_bytes = row_bytes;
  return true;
}

HGLOBAL DibFinish(DibWriter* writer) {
  HGLOBAL h = writer->handle;
  if (h) GlobalUnlock(h);
  *writer = {};
  return h;
}
