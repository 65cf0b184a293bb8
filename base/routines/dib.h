#pragma once
// Packed DIBs: a 40-byte info header, its colour table and the pixel rows in one moveable
// global block; BMP files read and written through byte streams.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/routines/dib_stream.h"
#include "base/routines/global_memory.h"
#include "platform/gdi/gdi_types.h"

static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPFILEHEADER) == 14);

inline constexpr uint16_t kDibFileType = 0x4D42;  // "BM"

struct DibPaletteEntry {
  uint8_t red, green, blue, flags;
};
// A logical palette: version 0x300 and its entries in order.
struct DibPalette {
  uint16_t version = 0x300;
  std::vector<DibPaletteEntry> entries;
};
using DibPaletteHandle = std::unique_ptr<DibPalette>;

int DibNumColors(const void* header);
int DibColorTableBytes(const void* header);
bool DibInfo(HGLOBAL dib, BITMAPINFOHEADER* out);
// The header's colour table must follow it in memory.
DibPaletteHandle DibCreatePaletteFromHeader(const BITMAPINFOHEADER* header);
DibPaletteHandle DibCreatePalette(const BITMAPINFOHEADER* header);
// The block forms check that the colour table lies inside the block.
DibPaletteHandle DibBlockPalette(HGLOBAL dib);
DibPaletteHandle DibBlockCreatePalette(HGLOBAL dib);
DibPaletteHandle DibPaletteFromBlock(HGLOBAL dib);

// Bytes of `rows` rows of `width` pixels, each row padded to 4 bytes; -1 beyond 2^31.
int64_t DibImageBytes(int64_t width, int64_t rows, int bitCount);

HGLOBAL ReadDibBitmapInfo(DibStream* stream);
HGLOBAL ReadDibStream(DibStream* stream);
HGLOBAL OpenDibFile(const char16_t* name);
bool WriteDibStream(DibStream* stream, HGLOBAL dib);
bool SaveDibFile(const char16_t* name, HGLOBAL dib);
