/*
 * Draws pictures into 32-bit DIB sections in memory and turns the pixels into something a caller
 * can keep. CdwPictureRegion fills its surface with a key colour, draws the picture over it and
 * joins the runs of other pixels into a region. CdwOffscreen lends its drawer a memory context
 * between CreateSurface and Finish, and Finish packs the pixels into a new picture with an alpha
 * byte. In both classes the section owns the pixel memory, and the context has to let go of the
 * section before that is deleted.
 */
#include "drawing/draw/offscreen.h"

#include <cstring>

#include "base/routines/global_memory.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "platform/gdi/gdi.h"

namespace {

// The surfaces are top-down 32-bit sections, whose bits are the pixels the context
// draws on; a packed picture is bottom-up, as a DIB's rows are stored.
BITMAPINFOHEADER Header(int32_t width, int32_t height, int32_t bits, bool topDown) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  // A negative height is how a DIB header says that the first row in memory is the top one.
  h.biHeight = topDown ? -height : height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<uint16_t>(bits);
  h.biCompression = BI_RGB;
  return h;
}

// The caller deletes the returned context. A new memory context holds only a one-pixel bitmap, so
// a section has to be selected before drawing shows anywhere.
HDC MemoryContext() {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  return memory;
}

// The context draws on the colour bytes alone: the fourth byte of a pixel it touches
// is rewritten, of one it leaves alone kept. An untouched pixel is told by this mark.
constexpr uint32_t kUntouched = 0x00000000u;
constexpr uint32_t kAlphaMask = 0xFF000000u;

}  // namespace

COLORREF CdwRegionKeyColour() {
  return PALETTERGB(254, 1, 254);
}

// --- CdwPictureRegion -------------------------------------------------------------------

CdwPictureRegion::~CdwPictureRegion() {
  // The context goes first: a bitmap that is still selected into a context cannot be deleted.
  EndDrawing();
  DeleteSurface();
}

bool CdwPictureRegion::CreateSurface(int32_t bitsPerPixel) {
  EndDrawing();
  DeleteSurface();
  // The size comes from the members, so RegionFromPicture sets them before it calls this.
  if (m_width < 1 || m_height < 1) return false;
  // Rows are scanned as 32-bit pixels: other depths are drawn at 32 bits all the same.
  (void)bitsPerPixel;
  // Rows are rounded up to whole 4-byte units. A width of 286 gives (9152 + 7) / 8 = 1144 bytes,
  // which is already a multiple of 4.
  m_stride = ((32 * m_width + 7) / 8 + 3) / 4 * 4;
  m_byteSize = static_cast<uint32_t>(m_stride) * static_cast<uint32_t>(m_height);
  BITMAPINFO info{};
  info.bmiHeader = Header(m_width, m_height, 32, true);
  void* bits = nullptr;
  m_section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_bits = static_cast<uint8_t*>(bits);
  if (!m_section || !m_bits) {
    DeleteSurface();
    return false;
  }
  GdiFlush();
  m_memory = MemoryContext();
  if (!m_memory) {
    DeleteSurface();
    return false;
  }
  m_previous = SelectObject(m_memory, m_section);
  return true;
}

void CdwPictureRegion::EndDrawing() {
  if (!m_memory) return;
  if (m_previous) SelectObject(m_memory, m_previous);
  DeleteDC(m_memory);
  m_memory = nullptr;
  m_previous = nullptr;
}

void CdwPictureRegion::DeleteSurface() {
  if (m_section) DeleteObject(m_section);
  m_section = nullptr;
  // The pixels belonged to the section, so the pointer is dead once the section is deleted.
  m_bits = nullptr;
}

void CdwPictureRegion::FillSurface(COLORREF colour) {
  if (m_memory) CaaDC(m_memory).FillRect(RECT{0, 0, m_width, m_height}, colour);
}

// A picture that is entirely key-coloured gives an empty region, not null.
HRGN CdwPictureRegion::RegionFromPicture(int32_t width, int32_t height, CaaMedia* picture,
                                         COLORREF key) {
  if (!picture || !picture->GetFormat()) return nullptr;
  m_width = width;
  m_height = height;
  if (!CreateSurface(32)) return nullptr;
  FillSurface(key);
  CaaDC dc(m_memory);
  picture->GetFormat()->Draw(dc, RECT{0, 0, m_width, m_height}, false, true);
  // GDI may batch its calls, so they are flushed before the pixels are read directly.
  GdiFlush();
  // A COLORREF keeps red in its lowest byte, a section pixel keeps blue there. The key is rebuilt
  // in pixel order, and its flag byte drops out.
  const uint32_t keyPixel =
      uint32_t(GetRValue(key)) << 16 | uint32_t(GetGValue(key)) << 8 | uint32_t(GetBValue(key));
  // CombineRgn needs an existing region as its target, so the union starts from an empty one.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (int32_t y = 0; y < m_height && region; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(m_bits + size_t(y) * m_stride);
    int32_t x = 0;
    while (x < m_width) {
      while (x < m_width && (row[x] & 0x00FFFFFFu) == keyPixel) ++x;
      const int32_t start = x;
      while (x < m_width && (row[x] & 0x00FFFFFFu) != keyPixel) ++x;
      // False when the row ended in key pixels. With pixels 2 and 3 drawn in a row of five, the
      // run is the rectangle from 2 to 4, one row high.
      if (x > start) {
        HRGN run = CreateRectRgn(start, y, x, y + 1);
        CombineRgn(region, region, run, RGN_OR);
        DeleteObject(run);
      }
    }
  }
  EndDrawing();
  DeleteSurface();
  return region;
}

// --- CdwOffscreen -----------------------------------------------------------------------

CdwOffscreen::~CdwOffscreen() {
  Release();
}

void CdwOffscreen::Release() {
  // The drawer lets go of the context before it is deleted, so it never holds a dead handle.
  m_drawer.GetDC().SetHDC(nullptr);
  if (m_memory) {
    if (m_previous) SelectObject(m_memory, m_previous);
    DeleteDC(m_memory);
  }
  if (m_section) DeleteObject(m_section);
  m_memory = nullptr;
  m_previous = nullptr;
  m_section = nullptr;
  m_bits = nullptr;
}

bool CdwOffscreen::CreateSurface(int32_t width, int32_t height) {
  Release();
  if (width < 1 || height < 1) return false;
  m_width = width;
  m_height = height;
  // At 32 bits a row needs no padding, which is why pixels can be indexed by y * width.
  m_byteSize = static_cast<uint32_t>(height) * static_cast<uint32_t>(width) * 4;
  BITMAPINFO info{};
  info.bmiHeader = Header(width, height, 32, true);
  void* bits = nullptr;
  GdiFlush();
  m_section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_bits = static_cast<uint32_t*>(bits);
  if (!m_section || !m_bits) {
    Release();
    return false;
  }
  const size_t n = size_t(width) * size_t(height);
  for (size_t i = 0; i < n; ++i) m_bits[i] = (m_bits[i] & ~kAlphaMask) | kUntouched;
  GdiFlush();
  m_memory = MemoryContext();
  if (!m_memory) {
    Release();
    return false;
  }
  m_previous = SelectObject(m_memory, m_section);
  m_drawer.GetDC().SetHDC(m_memory);
  return true;
}

// Success releases the surface too, so another picture needs a new CreateSurface.
bool CdwOffscreen::Finish(CaaMedia*& out) {
  out = nullptr;
  if (!m_section || !m_bits) return false;
  m_drawer.GetDC().SetHDC(nullptr);
  if (m_memory) {
    if (m_previous) SelectObject(m_memory, m_previous);
    DeleteDC(m_memory);
    m_memory = nullptr;
    m_previous = nullptr;
  }
  GdiFlush();
  const BITMAPINFOHEADER header = Header(m_width, m_height, 32, false);
  HGLOBAL block = GlobalAlloc(GHND, sizeof header + m_byteSize);
  auto* p = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    Release();
    return false;
  }
  // At 32 bits with BI_RGB no colour table follows the header, so the pixels start right behind
  // it.
  std::memcpy(p, &header, sizeof header);
  auto* packed = reinterpret_cast<uint32_t*>(p + sizeof header);
  for (int32_t y = 0; y < m_height; ++y) {
    const uint32_t* row = m_bits + size_t(y) * m_width;
    // Flips the rows: with a height of 3, row 0 goes to row 2.
    uint32_t* to = packed + size_t(m_height - 1 - y) * m_width;
    for (int32_t x = 0; x < m_width; ++x) {
      const bool drawn = (row[x] & kAlphaMask) != kUntouched;
      to[x] = (row[x] & ~kAlphaMask) | (drawn ? kAlphaMask : 0);
    }
  }
  GlobalUnlock(block);
  Release();
  auto* media = new CaaMedia;
  if (!media->SetKind(kCaaKindDIB) || !media->GetFormat() || !media->GetFormat()->AttachDIB(block)) {
    if (!media->GetFormat()) GlobalFree(block);
    delete media;
    return false;
  }
  // Set only here, so a false return leaves the caller with null.
  out = media;
  return true;
}
