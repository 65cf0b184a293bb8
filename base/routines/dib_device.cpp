// The DIB routines that meet device contexts and device bitmaps.
#include <cstdlib>
#include <cstring>

#include "base/routines/dib.h"
#include "platform/gdi/gdi.h"

namespace {
// The pixel rows of a locked packed DIB, when the block holds all that its header needs.
const uint8_t* Rows(HGLOBAL dib, const BITMAPINFO** info) {
  // On success the block is left locked, because the result and `*info` point into it, and the
  // caller must unlock it. A null result leaves no lock behind.
  const size_t size = GlobalSize(dib);
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
  if (!p) return nullptr;
  const auto* bi = reinterpret_cast<const BITMAPINFO*>(p);
  const size_t start = bi->bmiHeader.biSize + static_cast<size_t>(DibColorTableBytes(p));
  const size_t need = GdiDibBitsSize(bi);
  // `start > size` has to be tested before the subtraction, which is unsigned and would wrap to a
  // huge value.
  if (bi->bmiHeader.biSize != sizeof(BITMAPINFOHEADER) || need == 0 || start > size ||
      size - start < need) {
    GlobalUnlock(dib);
    return nullptr;
  }
  *info = bi;
  return p + start;
}
}  // namespace

// Asks GetDIBits twice: first without a buffer, to learn the image size, then for the rows once
// the block has grown to hold them. The caller owns the block returned.
HGLOBAL DibFromBitmap(HBITMAP bitmap, unsigned compression, unsigned bitCount, HPALETTE pal) {
  if (!bitmap) return nullptr;
  if (!pal) pal = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  BITMAP bm{};
  if (!GetObjectW(bitmap, sizeof bm, &bm)) return nullptr;
  // A depth of 0 means the bitmap's own, planes times bits per pixel.
  if (bitCount == 0) bitCount = bm.bmPlanes * bm.bmBitsPixel;

  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = bm.bmWidth;
  info.biHeight = bm.bmHeight;
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bitCount);
  info.biCompression = compression;

  HDC dc = GetDC(nullptr);
  HPALETTE previous = SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  HGLOBAL dib = nullptr;
  // Fixed before GetDIBits touches the header, and used for both the allocation and the place of
  // the rows, so the two agree.
  const size_t headerBytes = sizeof info + static_cast<size_t>(DibColorTableBytes(&info));
  dib = GlobalAlloc(GHND, headerBytes);
  bool ok = dib != nullptr;
  if (ok) {
    auto* p = static_cast<uint8_t*>(GlobalLock(dib));
    std::memcpy(p, &info, sizeof info);
    ok = GetDIBits(dc, bitmap, 0, static_cast<UINT>(std::abs(info.biHeight)), nullptr,
                   reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS) != 0;
    // The completed header is kept outside the block, which is about to be unlocked and may move
    // when it grows.
    std::memcpy(&info, p, sizeof info);
    GlobalUnlock(dib);
  }
  if (ok && info.biSizeImage == 0) {
    const int64_t bytes =
        DibImageBytes(info.biWidth, std::abs(static_cast<int64_t>(info.biHeight)), info.biBitCount);
    ok = bytes >= 0;
    // Compressed rows get half as much again: 160 plain bytes reserve 240. With `bytes` at -1,
    // `ok` is already false and the value goes unused.
    info.biSizeImage = static_cast<uint32_t>(compression != 0 ? bytes * 3 / 2 : bytes);
  }
  if (ok) {
    HGLOBAL grown = GlobalReAlloc(dib, headerBytes + info.biSizeImage, GHND);
    ok = grown != nullptr;
    // `dib` is replaced only on success, so that after a failure the old block can still be freed
    // below.
    if (ok) dib = grown;
  }
  if (ok) {
    auto* p = static_cast<uint8_t*>(GlobalLock(dib));
    // Written again because biSizeImage may have been worked out here and not by GetDIBits.
    std::memcpy(p, &info, sizeof info);
    ok = GetDIBits(dc, bitmap, 0, static_cast<UINT>(std::abs(info.biHeight)), p + headerBytes,
                   reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS) != 0;
    GlobalUnlock(dib);
  }
  // Turns `dib` into null on failure, and control still goes on to restore the palette and release
  // the context.
  if (!ok) dib = GlobalFree(dib);
  SelectPalette(dc, previous, TRUE);
  RealizePalette(dc);
  ReleaseDC(nullptr, dc);
  return dib;
}

HBITMAP BitmapFromDib(HDC dc, HGLOBAL dib, HPALETTE pal) {
  if (!dib) return nullptr;
  const BITMAPINFO* info = nullptr;
  const uint8_t* rows = Rows(dib, &info);
  if (!rows) return nullptr;
  HDC screen = nullptr;
  // `screen` is set only when the context was obtained here, which later decides whether to
  // release it.
  if (!dc) dc = screen = GetDC(nullptr);
  HPALETTE previous = nullptr;
  if (pal) {
    previous = SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
  }
  // Top-down DIBs have a negative height, but the bitmap and the scan line count need a positive
  // one.
  const int height = std::abs(info->bmiHeader.biHeight);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, info->bmiHeader.biWidth, height);
  // Zero scan lines copied counts as failure, and the empty bitmap is deleted instead of returned.
  if (bitmap &&
      SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), rows, info, DIB_RGB_COLORS) == 0) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (pal) {
    SelectPalette(dc, previous, TRUE);
    RealizePalette(dc);
  }
  if (screen) ReleaseDC(nullptr, screen);
  // Unlocked only now, because `info` and `rows` point into the block.
  GlobalUnlock(dib);
  return bitmap;
}

bool DibBlt(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int xSrc, int ySrc, unsigned rop) {
  if (!dib) {
    // Without a DIB the area is filled with the context's current brush, combined as `rop` says.
    PatBlt(dc, x, y, w, h, rop);
    return true;
  }
  const BITMAPINFO* info = nullptr;
  const uint8_t* rows = Rows(dib, &info);
  if (!rows) return true;
  // The rows are painted as they are, one device pixel each, from the source point on.
  StretchDIBits(dc, x, y, w, h, xSrc, ySrc, w, h, rows, info, DIB_RGB_COLORS, SRCCOPY);
  GlobalUnlock(dib);
  return true;
}

// Scales the source rectangle to the target one and passes on what StretchDIBits returns. A block
// too short for its header draws nothing and gives 0; a null one is a brush fill, as in DibBlt.
int StretchDibBlt(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int xSrc, int ySrc, int wSrc,
                  int hSrc, unsigned rop) {
  if (!dib) return PatBlt(dc, x, y, w, h, rop);
  const BITMAPINFO* info = nullptr;
  const uint8_t* rows = Rows(dib, &info);
  if (!rows) return 0;
  const int result =
      StretchDIBits(dc, x, y, w, h, xSrc, ySrc, wSrc, hSrc, rows, info, DIB_RGB_COLORS, rop);
  GlobalUnlock(dib);
  return result;
}

// Paints the whole bitmap unscaled at the context's origin. True means the bitmap and memory
// context were obtained; the result of BitBlt is not passed on.
bool DrawBitmap(HDC dc, HBITMAP bitmap, unsigned rop) {
  if (!dc || !bitmap) return false;
  BITMAP bm{};
  if (!GetObjectW(bitmap, sizeof bm, &bm)) return false;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return false;
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memory, 0, 0, rop);
  // The bitmap belongs to the caller, so it is taken out of the memory context before that is
  // deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  return true;
}
