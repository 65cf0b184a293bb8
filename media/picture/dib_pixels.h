#pragma once
// Packed DIBs of the picture formats: the header forms the DIB reader does not take
// (later info headers, bit-field masks) brought into its form, and the pixels of a DIB,
// run-length encoded ones included, for drawing.
#include <cstdint>
#include <vector>

#include "base/routines/global_memory.h"
#include "platform/gdi/gdi_types.h"

struct CaaImagePixels;

// BMP or packed-DIB bytes to a packed DIB (40-byte header, masks, colour table, rows);
// null when they hold no DIB that can be drawn whole.
HGLOBAL CaaReadDibBytes(const uint8_t* bytes, uint32_t size);
// True when the block's rows (or run-length data) lie inside it and GDI can lay it out.
bool CaaDibDrawable(HGLOBAL dib);
// Top-down pixels; `keepAlpha` keeps the fourth byte of 32-bit rows, else alpha is 255.
bool CaaDibToPixels(HGLOBAL dib, CaaImagePixels& out, bool keepAlpha);
// Stretches the whole DIB into a rectangle of a DC that is in device pixels.
bool CaaStretchDib(HDC dc, HGLOBAL dib, const RECT& device);
