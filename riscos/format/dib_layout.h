#pragma once
// Packed DIBs: strides, pixel packing and a bounded reader of the headers. Header-only, as
// Quillon reads its DIB objects with the same checks.
#include <cstddef>
#include <cstdint>

#include <cstring>

#include "platform/gdi/gdi_types.h"

// Bytes of one DIB row: whole 32-bit words.
inline uint32_t DibRowBytes(int32_t width, int32_t depth) {
  return static_cast<uint32_t>(((int64_t{width} * depth + 31) >> 5) * 4);
}

// Stores a pixel of depth 1, 4 or 8 in DIB order (the first pixel in the high bits).
inline void DibPutPixel(uint8_t* row, int32_t x, int32_t depth, uint32_t value) {
  if (depth == 8) {
    row[x] = static_cast<uint8_t>(value);
    return;
  }
  int64_t bit = int64_t{x} * depth;
  int shift = 8 - depth - static_cast<int>(bit % 8);
  uint8_t mask = static_cast<uint8_t>(((1u << depth) - 1) << shift);
  row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | ((value << shift) & mask));
}

// A checked view of a packed DIB (info or core header, colour table, rows), every part
// inside `size` bytes.
struct DibView {
  const uint8_t* header = nullptr;  // BITMAPINFOHEADER or BITMAPCOREHEADER
  uint32_t header_size = 0;
  int32_t width = 0;
  int32_t height = 0;  // as stored: negative for top-down rows
  int32_t depth = 0;
  uint32_t compression = 0;
  const uint8_t* colours = nullptr;
  uint32_t colour_count = 0;
  uint32_t colour_bytes = 0;  // 4 after an info header, 3 after a core header
  const uint8_t* bits = nullptr;
  uint32_t row_bytes = 0;

  int32_t Rows() const { return height < 0 ? -height : height; }
  // The colour of pixel (x, y), y counted from the top; 0 for an index beyond the table.
  COLORREF Colour(int32_t x, int32_t y) const;
};

// Bitmaps larger than this are refused.
inline constexpr int64_t kDibMaxPixels = int64_t{1} << 26;

namespace dib_layout_detail {
inline uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint16_t U16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline constexpr int32_t kDibMaxSide = 1 << 16;

// Position of the lowest set bit and the width of a colour mask, for BI_BITFIELDS.
inline void MaskShape(uint32_t mask, int* shift, int* bits) {
  *shift = 0;
  *bits = 0;
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++*bits;
  }
}

inline uint8_t Channel(uint32_t value, uint32_t mask) {
  int shift, bits;
  MaskShape(mask, &shift, &bits);
  if (bits == 0) return 0;
  uint32_t v = (value & mask) >> shift;
  uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return static_cast<uint8_t>((uint64_t{v} * 255 + max / 2) / max);
}
}  // namespace dib_layout_detail

// A packed DIB without a file header. Only uncompressed layouts (BI_RGB, and BI_BITFIELDS
// at 16 and 32 bits) are read; anything that reaches past `size` is refused.
inline bool DibReadPacked(const void* data, size_t size, DibView* out) {
  using namespace dib_layout_detail;
  if (!data || !out || size < 12) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  DibView v;
  v.header = p;
  v.header_size = U32(p);
  uint32_t masks_bytes = 0;
  if (v.header_size == 12) {
    v.width = U16(p + 4);
    v.height = U16(p + 6);
    v.depth = U16(p + 10);
    v.colour_bytes = 3;
  } else if (v.header_size >= 40 && v.header_size <= 124) {
    if (size < v.header_size) return false;
    v.width = static_cast<int32_t>(U32(p + 4));
    v.height = static_cast<int32_t>(U32(p + 8));
    v.depth = U16(p + 14);
    v.compression = U32(p + 16);
    v.colour_bytes = 4;
    if (v.compression == BI_BITFIELDS && v.header_size == 40) masks_bytes = 12;
  } else {
    return false;
  }
  if (v.width <= 0 || v.width > kDibMaxSide) return false;
  if (v.height == 0 || v.height < -kDibMaxSide || v.height > kDibMaxSide) return false;
  if (int64_t{v.width} * v.Rows() > kDibMaxPixels) return false;
  bool fields = v.compression == BI_BITFIELDS && (v.depth == 16 || v.depth == 32);
  if (v.compression != BI_RGB && !fields) return false;
  if (v.depth != 1 && v.depth != 4 && v.depth != 8 && v.depth != 16 && v.depth != 24 &&
      v.depth != 32)
    return false;

  uint32_t used = v.header_size == 12 ? 0 : U32(p + 32);
  uint32_t table = used;
  if (used == 0 && v.depth <= 8) table = 1u << v.depth;
  if (table > 256 && v.depth <= 8) return false;  // more colours than any index reaches
  if (table > (1u << 16)) return false;
  uint64_t at = uint64_t{v.header_size} + masks_bytes;
  uint64_t colours_end = at + uint64_t{table} * v.colour_bytes;
  v.row_bytes = DibRowBytes(v.width, v.depth);
  uint64_t bits_end = colours_end + uint64_t{v.row_bytes} * static_cast<uint32_t>(v.Rows());
  if (bits_end > size) return false;
  v.colours = p + at;
  v.colour_count = v.depth <= 8 ? table : 0;
  v.bits = p + colours_end;
  *out = v;
  return true;
}

// A DIB that starts with a BITMAPFILEHEADER, bounded by the file header's own size.
inline bool DibReadWithFileHeader(const void* data, DibView* out) {
  using namespace dib_layout_detail;
  if (!data) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (p[0] != 0x42 || p[1] != 0x4D) return false;
  uint32_t file_size = U32(p + 2);
  uint32_t bits_at = U32(p + 10);
  if (file_size < 14 + 12 || file_size > (1u << 30)) return false;
  DibView v;
  if (!DibReadPacked(p + 14, file_size - 14, &v)) return false;
  // The file header says where the rows start; they must still fit inside the file.
  if (bits_at >= 14 && bits_at <= file_size &&
      uint64_t{v.row_bytes} * static_cast<uint32_t>(v.Rows()) <= file_size - bits_at &&
      p + bits_at >= v.colours)
    v.bits = p + bits_at;
  *out = v;
  return true;
}

inline COLORREF DibView::Colour(int32_t x, int32_t y) const {
  using namespace dib_layout_detail;
  int32_t row = height < 0 ? y : Rows() - 1 - y;
  const uint8_t* r = bits + uint64_t{row_bytes} * static_cast<uint32_t>(row);
  uint32_t index = 0;
  switch (depth) {
    case 1:
      index = (r[x >> 3] >> (7 - (x & 7))) & 1;
      break;
    case 4:
      index = (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
      break;
    case 8:
      index = r[x];
      break;
    case 16: {
      uint32_t v = U16(r + 2 * x);
      if (compression == BI_BITFIELDS) {
        const uint8_t* m = header + 40;
        return RGB(Channel(v, U32(m)), Channel(v, U32(m + 4)), Channel(v, U32(m + 8)));
      }
      return RGB(Channel(v, 0x7C00), Channel(v, 0x03E0), Channel(v, 0x001F));
    }
    case 24:
      return RGB(r[3 * x + 2], r[3 * x + 1], r[3 * x]);
    case 32: {
      uint32_t v = U32(r + 4 * x);
      if (compression == BI_BITFIELDS) {
        const uint8_t* m = header + 40;
        return RGB(Channel(v, U32(m)), Channel(v, U32(m + 4)), Channel(v, U32(m + 8)));
      }
      return RGB(r[4 * x + 2], r[4 * x + 1], r[4 * x]);
    }
    default:
      return 0;
  }
  if (index >= colour_count) return 0;
  const uint8_t* c = colours + index * colour_bytes;
  return RGB(c[2], c[1], c[0]);
}
