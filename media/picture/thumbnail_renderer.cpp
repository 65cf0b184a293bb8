/*
 * Paints an item or a callback's drawing into an off-screen bitmap and turns the result into a
 * JPEG item. The pixels are copied behind their header into a global block, attached to a
 * temporary DIB item, written out as stream bytes, decoded again and encoded as JPEG. The helper
 * functions for that conversion also work alone on other items. Returned items and blocks belong
 * to the caller.
 */
#include "media/picture/thumbnail_renderer.h"

#include <cstring>
#include <new>
#include <vector>

#include "base/files/mem_file.h"
#include "media/items/media.h"
#include "media/picture/dib_pixels.h"
#include "media/picture/drawing_context.h"
#include "media/picture/image_codec.h"
#include "media/picture/picture_jpg.h"
#include "platform/gdi/gdi.h"

namespace {
constexpr int32_t kThumbQuality = 90;
}  // namespace

HGLOBAL CaaMediaToGlobal(CaaMedia* media, uint32_t& size) {
  // The size stays 0 on every failure, so it is nonzero only together with a returned block, which
  // the caller must free.
  size = 0;
  if (!media || !media->GetFormat()) return nullptr;
  CxxMemFile file;
  if (!media->GetFormat()->SaveToMemFile(file) || file.Length() == 0) return nullptr;
  HGLOBAL block = AaGlobalFromBytes(file.Data(), static_cast<int>(file.Length()));
  if (block) size = file.Length();
  return block;
}

CaaMedia* CaaMediaFromJpegBlock(HGLOBAL block) {
  const unsigned n = AaGlobalSize(block);
  if (!block || n == 0) return nullptr;
  CaaMedia* media = nullptr;
  try {
    media = new CaaMedia;
    // Every failure inside the try is thrown as an exception, so the one handler below deletes the
    // partly built item.
    if (!media->SetKind(kCaaKindJPG)) throw std::bad_alloc();
    CxxMemFile file;
    const void* p = GlobalLock(block);
    const bool written = p && file.Write(p, n) == n;
    if (p) GlobalUnlock(block);
    // Writing left the file position at the end; loading has to start from the first byte.
    file.Seek(0);
    if (!written || !media->GetFormat()->LoadFromMemFile(file, n)) throw std::bad_alloc();
    return media;
  } catch (...) {
    delete media;
    return nullptr;
  }
}

CaaMedia* CaaMediaToJpeg(CaaMedia* media, int32_t quality) {
  uint32_t size = 0;
  HGLOBAL bytes = CaaMediaToGlobal(media, size);
  if (!bytes) return nullptr;
  CaaImagePixels image;
  bool decoded = false;
  if (const auto* p = static_cast<const uint8_t*>(GlobalLock(bytes))) {
    CaaImageInfo info;
    // Encoded image bytes are tried first; bytes the decoder refuses are then read as a DIB, which
    // is how a bitmap item gets through.
    decoded = CaaDecodeImage(p, size, info, &image);
    if (!decoded) {
      HGLOBAL dib = CaaReadDibBytes(p, size);
      decoded = dib && CaaDibToPixels(dib, image, false);
      if (dib) GlobalFree(dib);
    }
    GlobalUnlock(bytes);
  }
  GlobalFree(bytes);
  if (!decoded) return nullptr;
  HGLOBAL jpeg = CaaMFPicJPG::EncodeJpeg(image, quality);
  if (!jpeg) return nullptr;
  CaaMedia* result = CaaMediaFromJpegBlock(jpeg);
  // The item was loaded from a copy of these bytes, so the block is freed whether or not that
  // worked.
  GlobalFree(jpeg);
  return result;
}

CaaMedia* CaaMediaFromMetafile(HGLOBAL block) {
  auto* media = new (std::nothrow) CaaMedia;
  if (media) media->SetKind(kCaaKindWMF);
  return media;
}

bool CaaMediaThumbRenderer::Render(CaaMedia*& out, int32_t width, int32_t height, CaaMedia* media) {
  out = nullptr;
  if (!media) return false;
  return Paint(out, width, height, media, nullptr, 0, 0);
}

bool CaaMediaThumbRenderer::RenderWithCallback(CaaMedia*& out, int32_t width, int32_t height,
                                               Painter painter, intptr_t user1, intptr_t user2) {
  out = nullptr;
  return Paint(out, width, height, nullptr, painter, user1, user2);
}

bool CaaMediaThumbRenderer::RenderWithCallbackFwd(CaaMediaThumbRenderer& renderer, CaaMedia*& out,
                                                  int32_t width, int32_t height, Painter painter,
                                                  intptr_t user1, intptr_t user2) {
  return renderer.RenderWithCallback(out, width, height, painter, user1, user2);
}

bool CaaMediaThumbRenderer::Paint(CaaMedia*& out, int32_t width, int32_t height, CaaMedia* media,
                                  Painter painter, intptr_t user1, intptr_t user2) {
  // Each side falls back separately: a width of 0 with a height of 100 gives 285 x 100.
  m_width = width < 1 ? kDefaultWidth : width;
  m_height = height < 1 ? kDefaultHeight : height;
  BITMAPINFO bmi{};
  BITMAPINFOHEADER& h = bmi.bmiHeader;
  h.biSize = sizeof h;
  h.biWidth = m_width;
  h.biHeight = m_height;
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biCompression = BI_RGB;
  // Rows of 32-bit pixels are already multiples of four bytes and need no padding: the default
  // size takes 285 * 4 * 178 = 202920 bytes.
  h.biSizeImage = static_cast<uint32_t>(m_width) * 4 * static_cast<uint32_t>(m_height);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return false;
  }
  GdiFlush();
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!mem) {
    DeleteObject(section);
    return false;
  }
  HGDIOBJ old = SelectObject(mem, section);
  CaaDC dc(mem);
  // The fill gives a white background wherever the drawing leaves pixels untouched. An item
  // without a format, or a null painter, therefore still yields a plain white picture.
  dc.FillRect(RECT{0, 0, m_width, m_height}, RGB(255, 255, 255));
  if (media && media->GetFormat()) {
    media->GetFormat()->DrawSimple(dc, RECT{0, 0, m_width, m_height}, false);
  } else if (painter) {
    // The painter receives user2 first and user1 last, the reverse of the order in which callers
    // pass them.
    painter(user2, mem, m_width, m_height, user1);
  }
  // GDI may batch drawing calls; the flush completes them before the bitmap's memory is read
  // directly. The section is then selected out of the DC, since a bitmap still selected cannot be
  // deleted.
  GdiFlush();
  SelectObject(mem, old);
  DeleteDC(mem);
  // The block is a packed DIB: the header with the pixels straight after it, and no colour table
  // because 32-bit BI_RGB has none.
  HGLOBAL dib = GlobalAlloc(GHND, sizeof h + h.biSizeImage);
  auto* p = static_cast<uint8_t*>(GlobalLock(dib));
  if (!p) {
    if (dib) GlobalFree(dib);
    DeleteObject(section);
    return false;
  }
  std::memcpy(p, &h, sizeof h);
  std::memcpy(p + sizeof h, bits, h.biSizeImage);
  GlobalUnlock(dib);
  DeleteObject(section);
  CaaMedia item;
  if (!item.SetKind(kCaaKindDIB) || !item.GetFormat()->AttachDIB(dib)) {
    if (!item.GetFormat()) GlobalFree(dib);
    return false;
  }
  out = CaaMediaToJpeg(&item, kThumbQuality);
  return out != nullptr;
}
