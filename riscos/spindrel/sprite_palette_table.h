#pragma once
// Building a sprite's palette table, shared by the palette export and the DIB conversion.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "riscos/spindrel/sprite_geometry.h"

// The colours a sprite's pixel values stand for (only depths 1, 2, 4 and 8 have them):
// with a DC, each the nearest colour the device shows; with mask, black with a white last.
bool SpriteMakePaletteTable(const uint8_t* sprite, const SpriteGeometry& geometry, HDC dc,
                            bool mask, std::vector<COLORREF>* table);
