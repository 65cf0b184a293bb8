/*
 * Turns the bytes of an .ico file into premultiplied pixels behind an HICON and draws such a
 * handle as a picture. CaaCreateIconFromFileBytes picks a directory entry and DecodeEntry unpacks
 * it; the size, draw and destroy functions reach the result through FromHandle, which checks its
 * magic. CaaMFPicICO only borrows a handle: AttachIcon notes its size and the screen resolution,
 * and Draw and GetDrawRect both place it through Square. The handle's creator must keep it alive
 * while it is attached and destroy it afterwards.
 */
#include "media/picture/picture_ico.h"

#include <cstring>
#include <new>
#include <vector>

#include "media/items/media.h"
#include "media/picture/dib_pixels.h"
#include "media/picture/drawing_context.h"
#include "media/picture/image_codec.h"
#include "media/picture/picture_jpg.h"
#include "platform/gdi/gdi.h"

namespace {
CaaMediaFormatRegistrar<CaaMFPicICO> s_register(kCaaKindICO);

constexpr uint32_t kIconMagic = 0x4E4F4349;  // "ICON"

struct IconImage {
  uint32_t magic = kIconMagic;
  CaaImagePixels image;
};

IconImage* FromHandle(HICON icon) {
  auto* p = static_cast<IconImage*>(icon);
  return p && p->magic == kIconMagic ? p : nullptr;
}

// Assembled byte by byte, low byte first: 20 01 reads as 0x0120.
uint16_t Half(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// One image of the file: a PNG, or a DIB whose height counts the colour rows and the
// 1-bit AND mask below them. Its bytes must hold exactly what its header needs.
bool DecodeEntry(const uint8_t* p, uint32_t n, CaaImagePixels& out) {
  CaaImageInfo info;
  if (CaaIsPngData(p, n)) return CaaDecodeImage(p, n, info, &out);
  if (n < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  // The height must be even because it counts colour and mask rows together: 64 means a 32-row
  // icon.
  if (h.biSize != sizeof h || h.biHeight <= 0 || (h.biHeight & 1) || h.biWidth <= 0 ||
      h.biWidth > 1024 || h.biHeight > 2048 || h.biCompression != BI_RGB)
    return false;
  const int32_t w = h.biWidth, rows = h.biHeight / 2;
  std::vector<uint8_t> dib(p, p + sizeof h);
  auto* dh = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  // The copied DIB carries the colour rows alone, so its header must state half the stored height.
  dh->biHeight = rows;
  dh->biSizeImage = 0;
  // Rows are padded to 32 bits. A width of 33 at 24 bits gives (792 + 31) / 32 = 25 words, or 100
  // bytes; its mask row takes 8.
  const uint64_t stride = ((uint64_t(w) * h.biBitCount + 31) / 32) * 4;
  const uint64_t table =
      h.biBitCount <= 8 ? 4ull * (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) : 0;
  const uint64_t maskStride = ((uint64_t(w) + 31) / 32) * 4;
  const uint64_t need = sizeof h + table + stride * rows + maskStride * rows;
  // The colour count comes from the file, so the table is limited to 256 entries of 4 bytes, and
  // everything must fit in n before it is copied.
  if (h.biBitCount > 32 || table > 1024 || need > n) return false;
  dib.insert(dib.end(), p + sizeof h, p + sizeof h + table + stride * rows);
  HGLOBAL block = CaaReadDibBytes(dib.data(), static_cast<uint32_t>(dib.size()));
  if (!block) return false;
  const bool ok = CaaDibToPixels(block, out, h.biBitCount == 32);
  GlobalFree(block);
  if (!ok) return false;
  // A 32-bit image whose alpha bytes are all zero is taken to have no alpha; the mask then
  // decides, or the icon would vanish.
  bool anyAlpha = false;
  if (h.biBitCount == 32)
    for (uint32_t px : out.pixels) anyAlpha = anyAlpha || (px >> 24) != 0;
  const uint8_t* mask = p + sizeof h + table + stride * rows;
  for (int32_t y = 0; y < rows; ++y) {
    // The mask is stored bottom row first while out.pixels runs from the top.
    const uint8_t* row = mask + size_t(rows - 1 - y) * maskStride;
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& px = out.pixels[size_t(y) * w + x];
      if (anyAlpha) {
        const uint32_t a = px >> 24;  // premultiply the icon's own alpha
        px = (a << 24) | ((((px >> 16) & 0xFF) * a / 255) << 16) |
             ((((px >> 8) & 0xFF) * a / 255) << 8) | ((px & 0xFF) * a / 255);
      } else {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted by 5. A set bit
        // means transparent.
        const bool transparent = (row[x >> 3] >> (7 - (x & 7))) & 1;
        px = transparent ? 0 : (px | 0xFF000000u);
      }
    }
  }
  return true;
}
}  // namespace

HICON CaaCreateIconFromFileBytes(const uint8_t* bytes, uint32_t size) {
  if (!bytes || size < 6 || Half(bytes) != 0 || Half(bytes + 2) != 1) return nullptr;
  const uint32_t count = Half(bytes + 4);
  // The directory is a 6-byte header and 16 bytes per entry, so three images need at least 54
  // bytes.
  if (count == 0 || 6 + 16ull * count > size) return nullptr;
  // The largest image, the deepest of equal sizes.
  int best = -1;
  uint64_t bestArea = 0;
  uint32_t bestBits = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes + 6 + 16 * i;
    // A stored 0 stands for 256, which does not fit in a byte.
    const uint64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const uint32_t bits = Half(e + 6);
    if (best < 0 || w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
      best = static_cast<int>(i);
      bestArea = w * h;
      bestBits = bits;
    }
  }
  const uint8_t* e = bytes + 6 + 16 * best;
  const uint32_t length = Word(e + 8), offset = Word(e + 12);
  // Testing the offset first keeps size - offset from wrapping below zero.
  if (offset > size || length > size - offset || length == 0) return nullptr;
  auto* icon = new (std::nothrow) IconImage;
  if (!icon) return nullptr;
  if (!DecodeEntry(bytes + offset, length, icon->image)) {
    delete icon;
    return nullptr;
  }
  return icon;
}

void CaaDestroyIcon(HICON icon) {
  IconImage* p = FromHandle(icon);
  if (!p) return;
  p->magic = 0;
  delete p;
}

bool CaaGetIconSize(HICON icon, int32_t& width, int32_t& height) {
  const IconImage* p = FromHandle(icon);
  if (!p) return false;
  width = p->image.width;
  height = p->image.height;
  return true;
}

bool CaaDrawIcon(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height) {
  const IconImage* p = FromHandle(icon);
  if (!p || !dc) return false;
  return CaaDrawImagePixels(dc, p->image, RECT{x, y, x + width, y + height},
                            RECT{0, 0, p->image.width, p->image.height});
}

CaaMFPicICO::~CaaMFPicICO() {
  Clear();
}

void CaaMFPicICO::Clear() {
  AttachIcon(nullptr);
}

// Replaces the handle without destroying the previous one. Null leaves an empty picture and
// succeeds; a handle whose size cannot be read stays attached at 48 x 48, but the answer is false.
bool CaaMFPicICO::AttachIcon(HICON icon) {
  m_icon = nullptr;
  m_box = m_box2 = RECT{0, 0, 0, 0};
  m_width = m_height = 0;
  m_resX = m_resY = 96.0;
  if (!icon) return true;
  m_width = m_height = 48;
  m_icon = icon;
  int32_t w = 0, h = 0;
  if (!CaaGetIconSize(icon, w, h)) return false;
  m_width = w;
  m_height = h;
  m_box = m_box2 = RECT{0, 0, m_width, m_height};
  HDC screen = GetDC(nullptr);
  const int dx = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int dy = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  m_resX = dx < 96 ? 96 : dx;
  m_resY = dy < 96 ? 96 : dy;
  return true;
}

bool CaaMFPicICO::IsSameMedia(const CaaMedia* other) {
  if (!other || other->GetKind() != kCaaKindICO) return false;
  auto* pic = dynamic_cast<CaaMFPicICO*>(other->GetFormat());
  // Compares handles, not pixels: two icons made from the same bytes differ.
  return pic && pic->m_icon == m_icon;
}

// Centres the icon unscaled in the device target, taking its width for both sides. A 32-pixel icon
// in a 100-pixel target starts at 34; one larger than the target overhangs it evenly.
RECT CaaMFPicICO::Square(HDC dc, const RECT& target) const {
  const RECT d = TargetInDevice(dc, target);
  const int32_t side = m_width;
  const int32_t x = d.left + (d.right - d.left - side) / 2;
  const int32_t y = d.top + (d.bottom - d.top - side) / 2;
  return RECT{x, y, x + side, y + side};
}

bool CaaMFPicICO::GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  out = target;
  if (!dc.GetHDC()) return true;
  out = DeviceToLogical(dc.GetHDC(), Square(dc.GetHDC(), target));
  return true;
}

bool CaaMFPicICO::Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  HDC hdc = dc.GetHDC();
  if (!hdc) return false;
  // With no icon the target is filled with the brush selected in the DC.
  if (!m_icon) {
    return PatBlt(hdc, target.left, target.top, target.right - target.left,
                  target.bottom - target.top, PATCOPY) != 0;
  }
  // Must come before BeginDevicePixels, because the target is still in the caller's logical units.
  const RECT sq = Square(hdc, target);
  const int saved = BeginDevicePixels(hdc);
  CaaDrawIcon(hdc, sq.left, sq.top, m_icon, m_width, m_width);
  RestoreDC(hdc, saved);
  return true;
}
