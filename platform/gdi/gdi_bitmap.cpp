// Bitmaps: pixels as cairo image data, DIB sections with their own bits, DIB decoding.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_internal.h"

namespace {

// Never destroyed: DIB sections may outlive static destruction.
std::set<GdiBitmap*>& DibSections() {
  // The set doesn't own its entries: CreateDIBSection adds a finished section and the destructor
  // of GdiBitmap takes it out.
  static auto* sections = new std::set<GdiBitmap*>;
  return *sections;
}

uint32_t StrideFor(int width, int bpp) {
  // Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, which round up to 8 words or 32
  // bytes.
  return ((uint32_t(width) * bpp + 31) / 32) * 4;
}

bool SizeOk(int64_t w, int64_t h) {
  // The 64-bit parameters keep w * h from overflowing before it is compared with the limit.
  return w > 0 && h > 0 && w <= 32768 && h <= 32768 && w * h <= kGdiMaxPixels;
}

// Picks the entry with the smallest squared distance in red, green and blue. On a tie the lower
// index wins, and an empty table gives 0.
int NearestIndex(const std::vector<RGBQUAD>& table, uint32_t pixel) {
  int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  int best = 0;
  long best_distance = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    long dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best = int(i);
      best_distance = d;
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace

// --- DIB layout ------------------------------------------------------------------------

bool GdiDibLayout(const BITMAPINFO* info, GdiDibFormat* out) {
  // The result is built in a local and copied out only at the end, so a refused header leaves
  // `out` untouched.
  if (!info) return false;
  GdiDibFormat f;
  DWORD header = info->bmiHeader.biSize;
  const uint8_t* base = reinterpret_cast<const uint8_t*>(info);
  // A core header has 3-byte colour entries, no compression field and rows that run from the
  // bottom up.
  if (header == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, info, sizeof core);
    f.width = core.bcWidth;
    f.height = core.bcHeight;
    f.bpp = core.bcBitCount;
    f.top_down = false;
    f.entry_size = 3;
    f.colours = f.bpp <= 8 ? (1u << f.bpp) : 0;
  } else if (header >= sizeof(BITMAPINFOHEADER) && header <= 1024) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // INT32_MIN is refused because the negation below would overflow.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    f.width = h.biWidth;
    f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    f.top_down = h.biHeight < 0;
    f.bpp = h.biBitCount;
    f.entry_size = 4;
    f.compression = h.biCompression;
    if (f.bpp <= 8) {
      // A count of 0 stands for the full table, 16 entries at 4 bits per pixel.
      f.colours = h.biClrUsed ? h.biClrUsed : (1u << f.bpp);
      if (f.colours > 256) return false;
    } else {
      // Deeper DIBs may still carry a table of used colours before their rows.
      f.colours = 0;
      if (h.biClrUsed > 256) return false;
      f.skipped_entries = h.biClrUsed;
    }
    if (f.compression == BI_BITFIELDS) {
      if (f.bpp != 16 && f.bpp != 32) return false;
      // The masks follow a plain info header; later headers hold them inside.
      const uint8_t* masks = header == sizeof(BITMAPINFOHEADER) ? base + header : base + 40;
      std::memcpy(f.masks, masks, 12);
      // Masks inside a longer header are already counted in biSize; only those behind a plain one
      // push the colour table back by 12 bytes.
      if (header == sizeof(BITMAPINFOHEADER)) f.table_extra = 12;
    } else if (f.compression != BI_RGB) {
      return false;
    } else if (f.bpp == 16) {
      f.masks[0] = 0x7C00;
      f.masks[1] = 0x03E0;
      f.masks[2] = 0x001F;
    } else if (f.bpp == 32) {
      f.masks[0] = 0xFF0000;
      f.masks[1] = 0xFF00;
      f.masks[2] = 0xFF;
    }
  } else {
    return false;
  }
  if (f.bpp != 1 && f.bpp != 4 && f.bpp != 8 && f.bpp != 16 && f.bpp != 24 && f.bpp != 32)
    return false;
  if (!SizeOk(f.width, f.height)) return false;
  f.header_size = header;
  f.stride = StrideFor(f.width, f.bpp);
  f.table = base + header;
  // For an 8-bit DIB with a 40-byte header and a full table this is 40 + 0 + 256 * 4 = 1064.
  f.bits_offset = header + f.table_extra + (f.colours + f.skipped_entries) * f.entry_size;
  f.image_bytes = size_t(f.stride) * f.height;
  *out = f;
  return true;
}

size_t GdiDibBitsSize(const BITMAPINFO* info) {
  GdiDibFormat f;
  return GdiDibLayout(info, &f) ? f.image_bytes : 0;
}

// Counts the zero bits below the mask: 0x03E0 gives 5. An empty mask gives 0 instead of looping
// forever.
static int MaskShift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Scales a masked channel to 0..255, rounding to the nearest: a 5-bit 16 becomes (16 * 255 + 15) /
// 31 = 132, and 31 becomes 255.
static uint32_t MaskValue(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int shift = MaskShift(mask);
  uint32_t m = mask >> shift;
  uint32_t x = (v & mask) >> shift;
  return m ? (x * 255 + m / 2) / m : 0;
}

// Turns one stored row into f.width pixels with red in bits 16 to 23, green in 8 to 15 and blue in
// 0 to 7. The caller picks the row, so top-down or bottom-up order plays no part here.
void GdiDibDecodeRow(const GdiDibFormat& f, const uint8_t* row, uint32_t* out) {
  auto colour = [&](uint32_t index) -> uint32_t {
    // Pixels may name an entry beyond a short table; they become black instead of reading past its
    // end.
    if (index >= f.colours) return 0;
    const uint8_t* e = f.table + f.table_extra + index * f.entry_size;
    return (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
  };
  for (int x = 0; x < f.width; ++x) {
    uint32_t v;
    switch (f.bpp) {
      case 1:
        // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
        v = colour((row[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        v = colour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
        break;
      case 8:
        v = colour(row[x]);
        break;
      case 16: {
        uint32_t w = row[2 * x] | (uint32_t(row[2 * x + 1]) << 8);
        v = (MaskValue(w, f.masks[0]) << 16) | (MaskValue(w, f.masks[1]) << 8) |
            MaskValue(w, f.masks[2]);
        break;
      }
      case 24:
        v = (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
        break;
      default: {
        uint32_t w;
        std::memcpy(&w, row + 4 * x, 4);
        if (f.compression == BI_BITFIELDS) {
          v = (MaskValue(w, f.masks[0]) << 16) | (MaskValue(w, f.masks[1]) << 8) |
              MaskValue(w, f.masks[2]);
        } else {
          v = w;  // keeps the alpha byte for AlphaBlend
        }
        break;
      }
    }
    out[x] = v;
  }
}

void GdiDibEncodeRow(const GdiDibFormat& f, const std::vector<RGBQUAD>& table, const uint32_t* in,
                     uint8_t* row) {
  for (int x = 0; x < f.width; ++x) {
    uint32_t p = in[x];
    switch (f.bpp) {
      case 1: {
        int i = NearestIndex(table, p) & 1;
        // Only this pixel's bit is replaced, so its seven neighbours in the byte survive. The & 1
        // above keeps an index from a longer table out of their bits.
        row[x >> 3] = uint8_t((row[x >> 3] & ~(0x80 >> (x & 7))) | (i << (7 - (x & 7))));
        break;
      }
      case 4: {
        int i = NearestIndex(table, p) & 0xF;
        int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = uint8_t((row[x >> 1] & ~(0xF << shift)) | (i << shift));
        break;
      }
      case 8:
        row[x] = uint8_t(NearestIndex(table, p));
        break;
      case 16: {
        // The low three bits of each channel are dropped: 128 is stored as 16 and decodes to 132,
        // which is stored as 16 again.
        uint32_t w = (((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F);
        row[2 * x] = uint8_t(w);
        row[2 * x + 1] = uint8_t(w >> 8);
        break;
      }
      case 24:
        row[3 * x] = uint8_t(p);
        row[3 * x + 1] = uint8_t(p >> 8);
        row[3 * x + 2] = uint8_t(p >> 16);
        break;
      default:
        std::memcpy(row + 4 * x, &p, 4);
        break;
    }
  }
}

// --- GdiBitmap -------------------------------------------------------------------------

bool GdiBitmap::Allocate(int w, int h) {
  if (!SizeOk(w, h)) return false;
  width = w;
  height = h;
  // calloc makes a new bitmap black. Rows are exactly w pixels long without padding, which the y *
  // width indexing elsewhere relies on.
  pixels = static_cast<uint32_t*>(std::calloc(size_t(w) * h, 4));
  if (!pixels) return false;
  // Set before the surface is made, so that the destructor frees the pixels even when cairo fails.
  owns_pixels = true;
  surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                CAIRO_FORMAT_RGB24, w, h, w * 4);
  return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

// The surface goes before the memory it draws on. When a section's pixels are its dib_bits,
// owns_pixels is false and the block is freed once, by the last line.
GdiBitmap::~GdiBitmap() {
  if (dib_section) DibSections().erase(this);
  if (surface) cairo_surface_destroy(surface);
  if (owns_pixels) std::free(pixels);
  std::free(dib_bits);
}

// True for 32-bit top-down sections, whose surface lies directly over the caller's bits; importing
// and exporting then have nothing to copy.
static bool SharesBits(const GdiBitmap* b) {
  return b->dib_section && !b->owns_pixels;
}

// Brings the surface up to date with what the caller wrote into the bits; called before the pixels
// are read or partly changed.
void GdiBitmap::ImportBits() {
  if (!dib_section || SharesBits(this)) return;
  // With dirty set the surface is the newer side, and decoding would wipe out the drawing, so the
  // copy goes the other way. Bits the caller wrote since that drawing are overwritten, which is
  // why GdiFlush has to come before direct access.
  if (dirty) {
    ExportBits();
    return;
  }
  GdiDibFormat f;
  f.width = width;
  f.height = height;
  f.bpp = dib_bpp;
  f.stride = dib_stride;
  f.colours = uint32_t(dib_colours.size());
  f.entry_size = 4;
  // The entries are stored blue, green, red, zero, the byte order GdiDibDecodeRow reads.
  f.table = reinterpret_cast<const uint8_t*>(dib_colours.data());
  if (dib_bpp == 16) {
    f.masks[0] = 0x7C00;
    f.masks[1] = 0x03E0;
    f.masks[2] = 0x001F;
  }
  // Cairo wants a flush before its pixels are touched directly and mark_dirty after they are
  // changed.
  cairo_surface_flush(surface);
  for (int y = 0; y < height; ++y) {
    // In a bottom-up section of height 3, surface row 0 is stored row 2.
    int row = dib_top_down ? y : height - 1 - y;
    GdiDibDecodeRow(f, dib_bits + size_t(row) * dib_stride, pixels + size_t(y) * width);
  }
  cairo_surface_mark_dirty(surface);
}

// Writes the whole surface back to the caller's bits, but only after drawing has set dirty.
// Without that test a flush would overwrite bits the caller has just written.
void GdiBitmap::ExportBits() {
  if (!dib_section || SharesBits(this) || !dirty) return;
  GdiDibFormat f;
  f.width = width;
  f.height = height;
  f.bpp = dib_bpp;
  f.stride = dib_stride;
  cairo_surface_flush(surface);
  for (int y = 0; y < height; ++y) {
    int row = dib_top_down ? y : height - 1 - y;
    GdiDibEncodeRow(f, dib_colours, pixels + size_t(y) * width,
                    dib_bits + size_t(row) * dib_stride);
  }
  dirty = false;
}

void GdiFlushAllBitmaps() {
  for (GdiBitmap* b : DibSections()) b->ExportBits();
}

cairo_surface_t* GdiGetBitmapSurface(HBITMAP handle) {
  auto* b = static_cast<GdiBitmap*>(GdiCheck(handle, OBJ_BITMAP));
  if (!b) return nullptr;
  // Imported first, so that the surface shows what the caller last wrote into the bits.
  b->ImportBits();
  return b->surface;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD) {
  // Cleared up front, so each failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  GdiDibFormat f;
  if (usage != DIB_RGB_COLORS || section || !GdiDibLayout(info, &f)) return nullptr;
  if (f.compression == BI_BITFIELDS) return nullptr;
  // Until release() the unique_ptr frees a half-built section on each early return; it joins
  // DibSections only after the last check.
  auto b = std::make_unique<GdiBitmap>();
  b->dib_section = true;
  b->dib_bpp = f.bpp;
  b->dib_top_down = f.top_down;
  b->dib_stride = f.stride;
  for (uint32_t i = 0; i < f.colours; ++i) {
    // No table_extra is needed here, as it is set only for the bit-field DIBs refused above.
    const uint8_t* e = f.table + i * f.entry_size;
    b->dib_colours.push_back({e[0], e[1], e[2], 0});
  }
  b->dib_bits = static_cast<uint8_t*>(std::calloc(f.image_bytes ? f.image_bytes : 1, 1));
  if (!b->dib_bits) return nullptr;
  b->width = f.width;
  b->height = f.height;
  if (f.bpp == 32 && f.top_down) {
    // The caller's bits are the pixels themselves: nothing to keep in step.
    b->pixels = reinterpret_cast<uint32_t*>(b->dib_bits);
    b->owns_pixels = false;
    b->surface = cairo_image_surface_create_for_data(b->dib_bits, CAIRO_FORMAT_RGB24, f.width,
                                                     f.height, int(f.stride));
  } else if (!b->Allocate(f.width, f.height)) {
    return nullptr;
  }
  if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  if (f.bpp == 1 && f.colours == 2) {
    // Only black at index 0 and white at index 1 count as monochrome; another pair of colours
    // makes an ordinary coloured section.
    const RGBQUAD& c0 = b->dib_colours[0];
    const RGBQUAD& c1 = b->dib_colours[1];
    b->mono = c0.rgbRed == 0 && c0.rgbGreen == 0 && c0.rgbBlue == 0 && c1.rgbRed == 255 &&
              c1.rgbGreen == 255 && c1.rgbBlue == 255;
  }
  if (bits) *bits = b->dib_bits;
  DibSections().insert(b.get());
  return b.release();
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return nullptr;
  auto b = std::make_unique<GdiBitmap>();
  // A zero in either size gives a 1x1 bitmap; negative sizes are left for Allocate to refuse.
  if (width == 0 || height == 0) width = height = 1;
  if (!b->Allocate(width, height)) return nullptr;
  // A memory DC that still holds a monochrome bitmap makes monochrome bitmaps, as in GDI.
  b->mono = dc->kind == GdiDC::Kind::kMemory && dc->bitmap && dc->bitmap->mono;
  return b.release();
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (planes != 1 || (bpp != 1 && bpp != 32)) return nullptr;
  auto b = std::make_unique<GdiBitmap>();
  if (!b->Allocate(width, height)) return nullptr;
  b->mono = bpp == 1;
  if (bits) {
    // Device-dependent rows are padded to 16 bits.
    const auto* src = static_cast<const uint8_t*>(bits);
    // Ten monochrome pixels take 2 bytes here, where a DIB row would take 4.
    size_t stride = bpp == 1 ? size_t((width + 15) / 16) * 2 : size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = src + y * stride;
      for (int x = 0; x < width; ++x) {
        uint32_t v;
        if (bpp == 1) {
          v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0;
        } else {
          std::memcpy(&v, row + 4 * x, 4);
        }
        b->pixels[size_t(y) * width + x] = v;
      }
    }
    cairo_surface_mark_dirty(b->surface);
  }
  return b.release();
}

int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  auto* b = static_cast<GdiBitmap*>(GdiCheck(handle, OBJ_BITMAP));
  GdiDibFormat f;
  if (!b || !bits || usage != DIB_RGB_COLORS || !GdiDibLayout(info, &f)) return 0;
  if (start >= UINT(f.height)) return 0;
  // start is below the height by now, so the subtraction cannot wrap.
  lines = std::min<UINT>(lines, UINT(f.height) - start);
  // dirty is set at the end and the next export rewrites all the bits, so what the caller wrote
  // there must reach the pixels first.
  b->ImportBits();
  cairo_surface_flush(b->surface);
  std::vector<uint32_t> row(size_t(f.width));
  const auto* src = static_cast<const uint8_t*>(bits);
  for (UINT i = 0; i < lines; ++i) {
    // Scan line start + i counts from the bottom of a bottom-up DIB.
    UINT line = start + i;
    // With a bottom-up DIB of height 10 and start 2, the first line lands on y = 10 - 1 - 2 = 7.
    int y = f.top_down ? int(line) : f.height - 1 - int(line);
    // The DIB may be taller or wider than the bitmap; what sticks out at the bottom or right is
    // dropped.
    if (y >= b->height) continue;
    GdiDibDecodeRow(f, src + size_t(i) * f.stride, row.data());
    int n = std::min(f.width, b->width);
    for (int x = 0; x < n; ++x) {
      uint32_t v = row[size_t(x)];
      if (b->mono) v = GdiMonoPixel(v);
      b->pixels[size_t(y) * b->width + x] = v;
    }
  }
  cairo_surface_mark_dirty(b->surface);
  b->dirty = true;
  return int(lines);
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
  auto* b = static_cast<GdiBitmap*>(GdiCheck(handle, OBJ_BITMAP));
  if (!b || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (!bits) {
    // Asked for the format: report the bitmap as a 32-bit bottom-up DIB.
    if (h.biBitCount == 0) {
      h.biWidth = b->width;
      h.biHeight = b->height;
      h.biPlanes = 1;
      h.biBitCount = 32;
      h.biCompression = BI_RGB;
      h.biSizeImage = uint32_t(b->width) * b->height * 4;
      h.biClrUsed = 0;
      return 1;
    }
    // The caller has chosen a depth, so only the size of the padded rows is filled in.
    h.biSizeImage = StrideFor(b->width, h.biBitCount) * uint32_t(b->height);
    return 1;
  }
  if (h.biBitCount != 24 && h.biBitCount != 32) return 0;
  // No scaling or cropping: the sizes must match, and a negative height asks for top-down rows.
  if (h.biWidth != b->width || (h.biHeight != b->height && h.biHeight != -b->height)) return 0;
  GdiDibFormat f;
  if (!GdiDibLayout(info, &f)) return 0;
  if (start >= UINT(f.height)) return 0;
  lines = std::min<UINT>(lines, UINT(f.height) - start);
  b->ImportBits();
  cairo_surface_flush(b->surface);
  auto* dst = static_cast<uint8_t*>(bits);
  for (UINT i = 0; i < lines; ++i) {
    UINT line = start + i;
    int y = f.top_down ? int(line) : f.height - 1 - int(line);
    // The empty table is enough because only 24 and 32 bits get this far, and neither looks up a
    // colour. Padding at the end of 24-bit rows is left as the caller had it.
    GdiDibEncodeRow(f, {}, b->pixels + size_t(y) * b->width, dst + size_t(i) * f.stride);
  }
  return int(lines);
}
