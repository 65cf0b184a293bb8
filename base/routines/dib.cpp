/*
 * Reads BMP data from a stream into a packed DIB, one global block of header, colour table and
 * rows, writes such a block back out, and makes palettes from its colours. Reading runs in two
 * stages: the header and table are checked and stored first, then the block grows as the rows
 * arrive. Older 12-byte headers are widened on reading, so blocks read here have a 40-byte header
 * and 4-byte colours. Blocks are returned unlocked and belong to the caller; a failed read frees
 * its block and gives null.
 */
#include "base/routines/dib.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/routines/file_replace.h"
#include "base/routines/native_path.h"
#include "platform/gdi/gdi.h"

namespace {
constexpr int kMaxColours = 256;
// Pixel data is read in pieces, so a header that claims more than the stream holds costs
// no more memory than the stream's own bytes.
constexpr int kReadPiece = 65536;

// Both header kinds start with their own size, which is how the functions here tell them apart.
// The copy avoids needing an aligned pointer.
uint32_t HeaderSize(const void* header) {
  uint32_t size;
  std::memcpy(&size, header, 4);
  return size;
}

int ColoursForBits(int bits) {
  switch (bits) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      // Deeper pixels hold their colour themselves and need no table.
      return 0;
  }
}

bool IsKnownBitCount(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool ReadExact(DibStream* stream, void* buf, int bytes) {
  // A length of zero succeeds without touching the stream, which lets bitmaps without a colour
  // table pass through the same calls.
  return bytes == 0 || StreamRead(stream, buf, bytes) == bytes;
}

bool WriteExact(DibStream* stream, const void* buf, int bytes) {
  return bytes == 0 || StreamWrite(stream, buf, bytes) == bytes;
}

// A LOGPALETTE with room for `count` entries.
struct PaletteRecord {
  std::vector<uint8_t> bytes;
  // `count` must fit in a WORD, because palNumEntries is one. The vector starts zeroed.
  explicit PaletteRecord(int count)
      : bytes(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * count) {
    Log()->palVersion = 0x300;
    Log()->palNumEntries = static_cast<WORD>(count);
  }
  LOGPALETTE* Log() { return reinterpret_cast<LOGPALETTE*>(bytes.data()); }
  PALETTEENTRY* Entries() {
    return reinterpret_cast<PALETTEENTRY*>(bytes.data() + offsetof(LOGPALETTE, palPalEntry));
  }
};

// Spreads 256 entries over 8 reds, 8 greens and 4 blues. Entry 77 gets red 32 * 5 = 160, green 32
// * 1 = 32 and blue 64 * 1 = 64.
HPALETTE ColourCube() {
  PaletteRecord rec(256);
  for (int i = 0; i < 256; ++i)
    rec.Entries()[i] = {static_cast<BYTE>(32 * (i % 8)), static_cast<BYTE>(32 * ((i / 8) % 8)),
                        static_cast<BYTE>(64 * (i / 64)), 0};
  return CreatePalette(rec.Log());
}

// Locked header of a block that holds at least the header and its colour table.
const BITMAPINFOHEADER* LockWholeHeader(HGLOBAL dib) {
  // On success the block stays locked and the caller must unlock it; on null there is nothing to
  // unlock.
  if (!dib || AaGlobalSize(dib) < sizeof(BITMAPINFOHEADER)) return nullptr;
  auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  if (!h) return nullptr;
  // The sum is made in 64 bits so that a huge colour count cannot wrap round and look small.
  if (h->biSize != sizeof(BITMAPINFOHEADER) ||
      sizeof(BITMAPINFOHEADER) + static_cast<uint64_t>(DibColorTableBytes(h)) > AaGlobalSize(dib)) {
    GlobalUnlock(dib);
    return nullptr;
  }
  return h;
}
}  // namespace

int DibNumColors(const void* header) {
  if (!header) return 0;
  if (HeaderSize(header) == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, header, sizeof core);
    return ColoursForBits(core.bcBitCount);
  }
  BITMAPINFOHEADER info;
  std::memcpy(&info, header, sizeof info);
  // Capped so that four bytes per colour still fit in an int: 536870911 * 4 = 2147483644.
  if (info.biClrUsed != 0) return info.biClrUsed > INT_MAX / 4 ? INT_MAX / 4 : info.biClrUsed;
  return ColoursForBits(info.biBitCount);
}

int DibColorTableBytes(const void* header) {
  if (!header) return 0;
  // Core headers are followed by 3-byte colours, info headers by 4-byte ones, so a 1-bit bitmap
  // has 6 or 8 bytes of table.
  return DibNumColors(header) * (HeaderSize(header) == sizeof(BITMAPCOREHEADER) ? 3 : 4);
}

int64_t DibImageBytes(int64_t width, int64_t rows, int bitCount) {
  if (width < 0 || rows < 0 || bitCount < 0) return -1;
  // Five pixels of 24 bits are 120 bits; (120 + 31) / 32 = 4 words, so a row takes 16 bytes and
  // three rows take 48.
  const int64_t stride = ((width * bitCount + 31) / 32) * 4;
  // Dividing the limit tests the product before it is formed; zero rows skip the division.
  if (rows != 0 && stride > INT32_MAX / rows) return -1;
  return stride * rows;
}

// Copies the header out and fills in a zero image size and colour count in the copy; the block
// keeps its own values. A header of another size is returned as it stands.
bool DibInfo(HGLOBAL dib, BITMAPINFOHEADER* out) {
  if (!dib || !out || AaGlobalSize(dib) < sizeof(BITMAPINFOHEADER)) return false;
  const void* p = GlobalLock(dib);
  if (!p) return false;
  std::memcpy(out, p, sizeof *out);
  GlobalUnlock(dib);
  if (out->biSize == sizeof(BITMAPINFOHEADER)) {
    if (out->biSizeImage == 0) {
      const int64_t bytes = DibImageBytes(
          out->biWidth, std::abs(static_cast<int64_t>(out->biHeight)), out->biBitCount);
      // An image size beyond the limit is reported as 0.
      out->biSizeImage = bytes < 0 ? 0 : static_cast<uint32_t>(bytes);
    }
    if (out->biClrUsed == 0) out->biClrUsed = static_cast<uint32_t>(DibNumColors(out));
  }
  return true;
}

HPALETTE DibCreatePaletteFromHeader(const BITMAPINFOHEADER* header) {
  if (!header || header->biSize != sizeof(BITMAPINFOHEADER)) return nullptr;
  const int colours = DibNumColors(header);
  if (colours > 0) {
    // A logical palette holds at most 65535 entries.
    const int count = colours > 0xFFFF ? 0xFFFF : colours;
    PaletteRecord rec(count);
    const auto* table = reinterpret_cast<const uint8_t*>(header) + sizeof(BITMAPINFOHEADER);
    // The table stores blue, green, red, while palette entries start with red, hence the reversed
    // indices.
    for (int i = 0; i < count; ++i)
      rec.Entries()[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
    return CreatePalette(rec.Log());
  }
  // With no table, only 24-bit bitmaps get a general palette; other depths give null.
  if (header->biBitCount == 24) return ColourCube();
  return nullptr;
}

HPALETTE DibCreatePalette(const BITMAPINFOHEADER* header) {
  return DibCreatePaletteFromHeader(header);
}

HPALETTE DibBlockPalette(HGLOBAL dib) {
  const BITMAPINFOHEADER* h = LockWholeHeader(dib);
  if (!h) return nullptr;
  // The colours are read while the block is locked; the palette is a separate object and outlives
  // the unlock.
  HPALETTE pal = DibCreatePaletteFromHeader(h);
  GlobalUnlock(dib);
  return pal;
}

HPALETTE DibBlockCreatePalette(HGLOBAL dib) {
  return DibBlockPalette(dib);
}
HPALETTE DibPaletteFromBlock(HGLOBAL dib) {
  return DibBlockPalette(dib);
}

// Accepts a stream with or without the 14-byte file header, and leaves it at the first pixel byte.
// The returned block holds only the header and colour table so far.
HGLOBAL ReadDibBitmapInfo(DibStream* stream) {
  uint8_t first[4];
  if (!ReadExact(stream, first, 4)) return nullptr;
  int64_t bytesRead = 4;
  uint32_t pixelOffset = 0;
  uint32_t headerSize;
  if (first[0] == 'B' && first[1] == 'M') {
    uint8_t rest[10];
    if (!ReadExact(stream, rest, 10) || !ReadExact(stream, &headerSize, 4)) return nullptr;
    // The pixel offset is at byte 10 of the file header, and 4 bytes were already taken, so it is
    // at 6 here.
    std::memcpy(&pixelOffset, rest + 6, 4);
    // Together with the 4 bytes counted at the start this covers the file header and the size
    // field: 18 bytes.
    bytesRead += 14;
  } else {
    std::memcpy(&headerSize, first, 4);
  }

  BITMAPINFOHEADER info{};
  bool core = false;
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER ch{};
    ch.bcSize = headerSize;
    // The size field has been read already, so 8 of the 12 bytes remain; for the longer header it
    // is 36 of 40.
    if (!ReadExact(stream, reinterpret_cast<uint8_t*>(&ch) + 4, 8)) return nullptr;
    core = true;
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = ch.bcWidth;
    info.biHeight = ch.bcHeight;
    info.biPlanes = ch.bcPlanes;
    info.biBitCount = ch.bcBitCount;
    info.biClrUsed = info.biClrImportant = static_cast<uint32_t>(DibNumColors(&ch));
  } else if (headerSize == sizeof(BITMAPINFOHEADER)) {
    info.biSize = headerSize;
    if (!ReadExact(stream, reinterpret_cast<uint8_t*>(&info) + 4, 36)) return nullptr;
  } else {
    return nullptr;
  }
  bytesRead += headerSize - 4;

  // Sizes from the file are checked before anything is allocated for them.
  if (!IsKnownBitCount(info.biBitCount) || info.biWidth < 0) return nullptr;
  const int64_t computed =
      DibImageBytes(info.biWidth, std::abs(static_cast<int64_t>(info.biHeight)), info.biBitCount);
  if (computed < 0) return nullptr;
  // Uncompressed rows need their whole size; a smaller stated size would leave readers of
  // the block running past its end.
  const bool rowsUncompressed = info.biCompression == 0 || info.biCompression == 3;
  if (info.biSizeImage == 0 || (rowsUncompressed && info.biSizeImage < computed))
    info.biSizeImage = static_cast<uint32_t>(computed);
  // The margin leaves room for the header and the largest table, 40 + 4 * 256 = 1064 bytes, so the
  // whole block's size fits in an int.
  if (info.biSizeImage > INT32_MAX - 4096) return nullptr;
  if (info.biClrUsed == 0) info.biClrUsed = static_cast<uint32_t>(DibNumColors(&info));
  if (info.biClrUsed > kMaxColours) return nullptr;
  const int colours = static_cast<int>(info.biClrUsed);

  HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours));
  auto* p = static_cast<uint8_t*>(GlobalLock(dib));
  if (!p) {
    GlobalFree(dib);
    return nullptr;
  }
  std::memcpy(p, &info, sizeof info);
  uint8_t* table = p + sizeof(BITMAPINFOHEADER);
  bool ok;
  if (core) {
    ok = ReadExact(stream, table, 3 * colours);
    // The 3-byte colours are spread to 4 bytes in place, last one first. Going forward, the zero
    // written at byte 3 for entry 0 would destroy the blue of entry 1. The three locals are needed
    // because an entry's old and new places overlap too.
    for (int i = colours - 1; ok && i >= 0; --i) {
      const uint8_t b = table[3 * i], g = table[3 * i + 1], r = table[3 * i + 2];
      table[4 * i] = b;
      table[4 * i + 1] = g;
      table[4 * i + 2] = r;
      table[4 * i + 3] = 0;
    }
    bytesRead += 3 * colours;
  } else {
    ok = ReadExact(stream, table, 4 * colours);
    bytesRead += 4 * colours;
  }
  GlobalUnlock(dib);
  // GlobalFree returns null when it succeeds, so this both releases the block and reports the
  // failure.
  if (!ok) return GlobalFree(dib);

  // Reads past a gap between table and pixels, since the stream is only read forward. With 54
  // bytes read and an offset of 70, 16 are dropped; an offset of 0 or one already passed drops
  // none.
  for (int64_t skip = static_cast<int64_t>(pixelOffset) - bytesRead; skip > 0;) {
    uint8_t scratch[4096];
    const int piece = skip < static_cast<int64_t>(sizeof scratch)
                          ? static_cast<int>(skip)
                          : static_cast<int>(sizeof scratch);
    if (!ReadExact(stream, scratch, piece)) return GlobalFree(dib);
    skip -= piece;
  }
  return dib;
}

HGLOBAL ReadDibStream(DibStream* stream) {
  HGLOBAL dib = ReadDibBitmapInfo(stream);
  if (!dib) return nullptr;
  BITMAPINFOHEADER info;
  std::memcpy(&info, GlobalLock(dib), sizeof info);
  GlobalUnlock(dib);
  // The colour count was filled in and limited to 256 by ReadDibBitmapInfo, so it gives the true
  // table length.
  const size_t pixelStart = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(info.biClrUsed);
  const size_t imageBytes = info.biSizeImage;
  for (size_t done = 0; done < imageBytes;) {
    // An image of 150000 bytes arrives as 65536, 65536 and 18928.
    const size_t piece = imageBytes - done < kReadPiece ? imageBytes - done : kReadPiece;
    // Growing may move the block, so it is unlocked between pieces and locked afresh after each
    // call. If it fails, the old block is still there and has to be freed.
    HGLOBAL grown = GlobalReAlloc(dib, pixelStart + done + piece, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return GlobalFree(dib);
    dib = grown;
    auto* p = static_cast<uint8_t*>(GlobalLock(dib));
    const bool ok = ReadExact(stream, p + pixelStart + done, static_cast<int>(piece));
    GlobalUnlock(dib);
    // A file that ends inside its pixel rows is refused, not padded.
    if (!ok) return GlobalFree(dib);
    done += piece;
  }
  return dib;
}

HGLOBAL OpenDibFile(const char16_t* name) {
  if (!name) return nullptr;
  int fd = ::open(AaNativePath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DibStream stream;
  StreamInitFile(&stream, &fd);
  HGLOBAL dib = ReadDibStream(&stream);
  ::close(fd);
  return dib;
}

bool WriteDibStream(DibStream* stream, HGLOBAL dib) {
  if (!dib) return false;
  const unsigned size = AaGlobalSize(dib);
  // Leaves room for the 14 bytes of file header, so the total still fits in a signed 32-bit size.
  if (size < 4 || size > INT32_MAX - sizeof(BITMAPFILEHEADER)) return false;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
  if (!p) return false;
  const uint32_t headerSize = HeaderSize(p);
  // For 8 bits with a full table this is 40 + 1024 + 14 = 1078. A header of neither known size
  // gives -1 and is refused.
  const int64_t pixelOffset =
      (headerSize == sizeof(BITMAPINFOHEADER) && size >= sizeof(BITMAPINFOHEADER)) ||
              (headerSize == sizeof(BITMAPCOREHEADER) && size >= sizeof(BITMAPCOREHEADER))
          ? headerSize + static_cast<int64_t>(DibColorTableBytes(p)) + sizeof(BITMAPFILEHEADER)
          : -1;
  // The offset may equal the end, for a block without pixels. A refusal comes before the first
  // write, so the stream stays untouched.
  bool ok = pixelOffset > 0 && pixelOffset <= size + static_cast<int64_t>(sizeof(BITMAPFILEHEADER));
  if (ok) {
    BITMAPFILEHEADER fh{kDibFileType, static_cast<uint32_t>(size + sizeof(BITMAPFILEHEADER)), 0, 0,
                        static_cast<uint32_t>(pixelOffset)};
    ok = WriteExact(stream, &fh, sizeof fh) && WriteExact(stream, p, static_cast<int>(size));
  }
  GlobalUnlock(dib);
  return ok;
}

bool SaveDibFile(const char16_t* name, HGLOBAL dib) {
  if (!dib || !name) return false;
  return AaReplaceFile(AaNativePath(name), [dib](FILE* file) {
    // The stream works on the descriptor beneath `file`, so the block does not pass through the
    // FILE's own buffer.
    int fd = ::fileno(file);
    DibStream stream;
    StreamInitFile(&stream, &fd);
    return WriteDibStream(&stream, dib);
  });
}
