/*
 * Brings BMP files and packed DIBs into a form the DIB reader accepts, then into 32-bit top-down
 * pixels or onto a device context. Loading runs Normalise, feeds the result to ReadDibStream
 * through a memory-backed callback, puts bit-field masks back behind the header and keeps the
 * block only if Layout accepts it. The pixel conversion goes through Layout too, so a block is
 * judged by the same rules when loaded and when drawn. Run-length data is decoded here, other rows
 * by GdiDibDecodeRow.
 */
#include "media/picture/dib_pixels.h"

#include <cstring>

#include "base/routines/dib.h"
#include "media/picture/image_codec.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_dib.h"

namespace {
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kInfoHeader = sizeof(BITMAPINFOHEADER);
constexpr uint32_t kMaxInfoHeader = 124;  // BITMAPV5HEADER

uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

struct ByteSource {
  const uint8_t* data;
  size_t size, pos;
};

// Hands out at most what is left, so a request past the end gets a short count and then 0. pos
// never passes size, which keeps the subtraction from wrapping.
int ReadBytes(intptr_t context, void* buffer, int bytes) {
  auto* in = reinterpret_cast<ByteSource*>(context);
  if (bytes <= 0) return 0;
  size_t take = in->size - in->pos;
  if (take > static_cast<size_t>(bytes)) take = static_cast<size_t>(bytes);
  std::memcpy(buffer, in->data + in->pos, take);
  in->pos += take;
  return static_cast<int>(take);
}

// Later info headers become the 40-byte one, and bit-field masks leave the stream (the
// reader would take them for pixels); `masks` gets them.
bool Normalise(const uint8_t* bytes, uint32_t size, std::vector<uint8_t>& out, uint8_t masks[12],
               bool& hasMasks) {
  hasMasks = false;
  const uint32_t pos = size >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? 14 : 0;
  if (size < pos + 4) return false;
  const uint32_t hs = Word(bytes + pos);
  if (hs < kInfoHeader || hs > kMaxInfoHeader) {
    out.assign(bytes, bytes + size);  // core headers and the rest: the reader decides
    return true;
  }
  if (size < pos + hs) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, bytes + pos, sizeof h);
  uint32_t after = pos + hs;
  if (h.biCompression == BI_BITFIELDS) {
    hasMasks = true;
    if (hs == kInfoHeader) {
      if (size < after + 12) return false;
      std::memcpy(masks, bytes + after, 12);
      after += 12;
    } else {
      if (hs < kInfoHeader + 12) return false;
      std::memcpy(masks, bytes + pos + kInfoHeader, 12);
      // A packed DIB with a later header (the clipboard's form) repeats the masks after it.
      if (pos == 0) after += 12;
    }
  }
  if (after > size) return false;
  h.biSize = kInfoHeader;
  out.assign(bytes, bytes + pos);
  const auto* hp = reinterpret_cast<const uint8_t*>(&h);
  out.insert(out.end(), hp, hp + sizeof h);
  out.insert(out.end(), bytes + after, bytes + size);
  if (pos == 14) {
    // The pixel offset in the file header must shrink by the bytes dropped. With a 108-byte info
    // header, after is 122 and removed is 68, so an offset of 122 becomes 54. An offset below 122
    // also becomes 54, the first byte past the new header.
    const uint32_t removed = after - (pos + kInfoHeader);
    uint32_t offset = Word(bytes + 10);
    offset = offset >= removed + pos + kInfoHeader ? offset - removed : pos + kInfoHeader;
    std::memcpy(out.data() + 10, &offset, 4);
  }
  return true;
}

// Fails unless the rows or run data end inside size. The length is compared with size -
// bits_offset, after bits_offset is known to fit, so a large length cannot wrap a sum.
bool Layout(const uint8_t* p, size_t size, GdiDibFormat& f, bool& rle) {
  if (size < kInfoHeader) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  if (h.biSize != kInfoHeader) return false;
  rle = (h.biCompression == kRle8 && h.biBitCount == 8) ||
        (h.biCompression == kRle4 && h.biBitCount == 4);
  if (!rle) {
    if (!GdiDibLayout(reinterpret_cast<const BITMAPINFO*>(p), &f)) return false;
    return f.bits_offset <= size && f.image_bytes <= size - f.bits_offset;
  }
  // Run-length rows are laid out as the same DIB uncompressed, with the runs in place
  // of the rows; they are upside down by definition.
  if (h.biHeight <= 0) return false;
  std::vector<uint8_t> copy(p, p + kInfoHeader);
  reinterpret_cast<BITMAPINFOHEADER*>(copy.data())->biCompression = BI_RGB;
  const size_t table = static_cast<size_t>(DibColorTableBytes(p));
  if (kInfoHeader + table > size) return false;
  copy.insert(copy.end(), p + kInfoHeader, p + kInfoHeader + table);
  if (!GdiDibLayout(reinterpret_cast<const BITMAPINFO*>(copy.data()), &f)) return false;
  // GdiDibLayout saw the local copy, which is gone on return, so the table pointer is moved to the
  // caller's block. It is valid only while that block stays locked.
  f.table = p + kInfoHeader;
  return f.bits_offset <= size && h.biSizeImage <= size - f.bits_offset;
}

uint32_t TableColour(const GdiDibFormat& f, uint32_t index) {
  if (index >= f.colours) return 0;
  const uint8_t* e = f.table + f.table_extra + index * f.entry_size;
  return (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
}

// Runs that leave the picture are clipped; the data end or an end-of-picture code stops.
void DecodeRle(const GdiDibFormat& f, bool four, const uint8_t* p, size_t n, uint32_t* out) {
  int64_t x = 0, y = 0;
  size_t i = 0;
  // x advances even when the pixel is clipped, so later runs on the row still land where the data
  // puts them. y counts from the bottom, so row 0 goes to the last output line.
  auto put = [&](uint32_t index) {
    if (x >= 0 && x < f.width && y >= 0 && y < f.height)
      out[size_t(f.height - 1 - y) * f.width + size_t(x)] = TableColour(f, index);
    ++x;
  };
  while (i + 1 < n && y < f.height) {
    const uint8_t count = p[i], code = p[i + 1];
    i += 2;
    if (count > 0) {
      // In 4-bit data the two halves of the code alternate, high half first: count 3 with code
      // 0x12 gives indexes 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? code & 0xF : code >> 4) : code);
    } else if (code == 0) {
      x = 0;
      ++y;
    } else if (code == 1) {
      break;
    } else if (code == 2) {
      if (i + 1 >= n) break;
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {
      // Literal pixels are padded to an even byte count: five 4-bit pixels take 3 bytes and i
      // moves on by 4. A run cut off by the data end is dropped whole.
      const size_t bytes = four ? (code + 1u) / 2 : code;
      if (i + bytes > n) break;
      for (int k = 0; k < code; ++k)
        put(four ? ((k & 1) ? p[i + k / 2] & 0xF : p[i + k / 2] >> 4) : p[i + k]);
      i += bytes + (bytes & 1);
    }
  }
}
}  // namespace

HGLOBAL CaaReadDibBytes(const uint8_t* bytes, uint32_t size) {
  if (!bytes || size == 0) return nullptr;
  std::vector<uint8_t> normal;
  uint8_t masks[12] = {};
  bool hasMasks = false;
  if (!Normalise(bytes, size, normal, masks, hasMasks)) return nullptr;
  ByteSource source{normal.data(), normal.size(), 0};
  DibStream stream;
  stream.context = reinterpret_cast<intptr_t>(&source);
  stream.read = ReadBytes;
  HGLOBAL dib = ReadDibStream(&stream);
  if (!dib) return nullptr;
  if (hasMasks) {
    const unsigned n = AaGlobalSize(dib);
    // With BI_BITFIELDS and a 40-byte header, GDI expects the masks straight after the header, so
    // the block is rebuilt 12 bytes longer. A failed allocation locks to null, which makes ok
    // false below.
    HGLOBAL withMasks = GlobalAlloc(GHND, n + 12);
    auto* dst = static_cast<uint8_t*>(GlobalLock(withMasks));
    const auto* src = static_cast<const uint8_t*>(GlobalLock(dib));
    if (dst && src && n >= kInfoHeader) {
      std::memcpy(dst, src, kInfoHeader);
      std::memcpy(dst + kInfoHeader, masks, 12);
      std::memcpy(dst + kInfoHeader + 12, src + kInfoHeader, n - kInfoHeader);
    }
    const bool ok = dst && src && n >= kInfoHeader;
    if (src) GlobalUnlock(dib);
    if (dst) GlobalUnlock(withMasks);
    GlobalFree(dib);
    if (!ok) {
      GlobalFree(withMasks);
      return nullptr;
    }
    dib = withMasks;
  }
  // GlobalFree returns null on success, so a rejected block is released and reported as null in
  // one step.
  if (!CaaDibDrawable(dib)) return GlobalFree(dib);
  return dib;
}

bool CaaDibDrawable(HGLOBAL dib) {
  const size_t size = AaGlobalSize(dib);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
  if (!p) return false;
  GdiDibFormat f;
  bool rle = false;
  const bool ok = Layout(p, size, f, rle);
  GlobalUnlock(dib);
  return ok;
}

bool CaaDibToPixels(HGLOBAL dib, CaaImagePixels& out, bool keepAlpha) {
  const size_t size = AaGlobalSize(dib);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
  if (!p) return false;
  GdiDibFormat f;
  bool rle = false;
  if (!Layout(p, size, f, rle)) {
    GlobalUnlock(dib);
    return false;
  }
  out.width = f.width;
  out.height = f.height;
  out.pixels.assign(size_t(f.width) * f.height, 0);
  if (rle) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    DecodeRle(f, h.biCompression == kRle4, p + f.bits_offset, h.biSizeImage, out.pixels.data());
  } else {
    for (int r = 0; r < f.height; ++r) {
      const int top = f.top_down ? r : f.height - 1 - r;
      GdiDibDecodeRow(f, p + f.bits_offset + size_t(r) * f.stride,
                      out.pixels.data() + size_t(top) * f.width);
    }
  }
  // Only uncompressed 32-bit rows can keep their fourth byte. Elsewhere it is forced to 255, which
  // also turns pixels that run-length data skipped into opaque black.
  const bool alpha = keepAlpha && f.bpp == 32 && f.compression == BI_RGB;
  for (uint32_t& px : out.pixels) {
    if (!alpha) px = (px & 0xFFFFFF) | 0xFF000000u;
  }
  GlobalUnlock(dib);
  return true;
}

bool CaaStretchDib(HDC dc, HGLOBAL dib, const RECT& device) {
  CaaImagePixels image;
  if (!dc || !CaaDibToPixels(dib, image, false)) return false;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = kInfoHeader;
  bmi.bmiHeader.biWidth = image.width;
  // A negative height marks the rows as top-down, the order CaaDibToPixels writes; a positive one
  // would draw the picture upside down.
  bmi.bmiHeader.biHeight = -image.height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return StretchDIBits(dc, device.left, device.top, device.right - device.left,
                       device.bottom - device.top, 0, 0, image.width, image.height,
                       image.pixels.data(), &bmi, DIB_RGB_COLORS, SRCCOPY) != 0;
}
