#pragma once
// Packed DIBs: a 40-byte info header, its colour table and the pixel rows in one moveable
// global block; BMP files read and written through byte streams.
#include <cstdint>

#include "base/routines/dib_stream.h"
#include "base/routines/global_memory.h"
#include "platform/gdi/gdi_types.h"

static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPFILEHEADER) == 14);

inline constexpr uint16_t kDibFileType = 0x4D42;  // "BM"

int DibNumColors(const void* header);
int DibColorTableBytes(const void* header);
bool DibInfo(HGLOBAL dib, BITMAPINFOHEADER* out);
// Palettes (version 0x300) that the caller deletes with DeleteObject.
// The header's colour table must follow it in memory.
HPALETTE DibCreatePaletteFromHeader(const BITMAPINFOHEADER* header);
HPALETTE DibCreatePalette(const BITMAPINFOHEADER* header);
// The block forms check that the colour table lies inside the block.
HPALETTE DibBlockPalette(HGLOBAL dib);
HPALETTE DibBlockCreatePalette(HGLOBAL dib);
HPALETTE DibPaletteFromBlock(HGLOBAL dib);

// Bytes of `rows` rows of `width` pixels, each row padded to 4 bytes; -1 beyond 2^31.
int64_t DibImageBytes(int64_t width, int64_t rows, int bitCount);

HGLOBAL ReadDibBitmapInfo(DibStream* stream);
HGLOBAL ReadDibStream(DibStream* stream);
HGLOBAL OpenDibFile(const char16_t* name);
bool WriteDibStream(DibStream* stream, HGLOBAL dib);
bool SaveDibFile(const char16_t* name, HGLOBAL dib);

// Device bitmaps. DibFromBitmap reads 24- and 32-bit rows (what the device keeps).
HGLOBAL DibFromBitmap(HBITMAP bitmap, unsigned compression, unsigned bitCount, HPALETTE pal);
HBITMAP BitmapFromDib(HDC dc, HGLOBAL dib, HPALETTE pal);
bool DibBlt(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int xSrc, int ySrc, unsigned rop);
int StretchDibBlt(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int xSrc, int ySrc, int wSrc,
                  int hSrc, unsigned rop);
bool DrawBitmap(HDC dc, HBITMAP bitmap, unsigned rop);
