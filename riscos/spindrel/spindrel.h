#pragma once
// Spindrel: RISC OS sprites. Knows the screen modes and default palettes ("RO.INI"), reads
// and writes sprite pixels, turns sprites into DIBs (an image and, when the sprite has one,
// a mask) and draws sprites, DIBs and image-and-mask pairs through a 16.16 matrix.
//
// A sprite is passed as a pointer to its first word; its own size word bounds every read.
// DIBs and palette tables made for a caller are moveable global blocks the caller frees.
// In the transformed entry points a to d scale source pixels to device pixels (16.16) and
// e, f give the position in 1/256 device pixel.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "platform/global_memory.h"
#include "riscos/format/draw_format.h"

#define SPINDREL_EXPORT extern "C" __attribute__((visibility("default")))

SPINDREL_EXPORT int32_t SpriteBPP(int32_t mode);
SPINDREL_EXPORT BOOL Sprite_ModeEigenValues(int32_t mode, int32_t* xeig, int32_t* yeig);
SPINDREL_EXPORT COLORREF** Sprite_DefPal2(COLORREF** out);
SPINDREL_EXPORT COLORREF** Sprite_DefPal4(COLORREF** out);
SPINDREL_EXPORT COLORREF** Sprite_DefPal16(COLORREF** out);
SPINDREL_EXPORT COLORREF** Sprite_DefPal256(COLORREF** out);

SPINDREL_EXPORT HGLOBAL SpriteBuildPaletteTable(const void* sprite, HDC dc, int32_t* count,
                                                BOOL mask);
SPINDREL_EXPORT int32_t SpriteGetBits(const void* sprite, int32_t x, int32_t y, int32_t bpp,
                                      int32_t row_words, BOOL mask);
SPINDREL_EXPORT void SpriteSetBits(void* sprite, int32_t x, int32_t y, int32_t bpp,
                                   int32_t row_words, BOOL mask, int32_t value);
SPINDREL_EXPORT COLORREF SpriteGetPixel(const void* sprite, int32_t x, int32_t y, HGLOBAL palette,
                                        int32_t* count, int32_t bpp);
SPINDREL_EXPORT void SpritePut(HDC dc, const void* sprite, int32_t x, int32_t y);

SPINDREL_EXPORT HGLOBAL SpriteToDIB(const void* sprite, HDC dc, BOOL mask);
SPINDREL_EXPORT BOOL SpriteToIcon(const void* sprite, HDC dc, HGLOBAL pair[2]);
SPINDREL_EXPORT void SpritePutIcon(const HGLOBAL pair[2], HDC dc, int32_t x, int32_t y);

SPINDREL_EXPORT BOOL SpriteRenderTransformed(const void* sprite, HDC dc, const DrawTransform* m);
SPINDREL_EXPORT BOOL BmpRenderTransformed(const void* dib, HDC dc, const DrawTransform* m);
SPINDREL_EXPORT BOOL IconRenderTransformed(const HGLOBAL pair[2], HDC dc, const DrawTransform* m);
SPINDREL_EXPORT BOOL SpriteToTransformedIcon(const void* sprite, HDC dc, const DrawTransform* m,
                                             HGLOBAL pair[2]);

// Entry-point types, for libraries that bind Spindrel by name.
typedef int32_t (*SpriteBPPFn)(int32_t);
typedef BOOL (*Sprite_ModeEigenValuesFn)(int32_t, int32_t*, int32_t*);
typedef void (*SpritePutIconFn)(const HGLOBAL*, HDC, int32_t, int32_t);
typedef BOOL (*SpriteRenderTransformedFn)(const void*, HDC, const DrawTransform*);
typedef BOOL (*SpriteToTransformedIconFn)(const void*, HDC, const DrawTransform*, HGLOBAL*);
typedef HGLOBAL (*SpriteBuildPaletteTableFn)(const void*, HDC, int32_t*, BOOL);
