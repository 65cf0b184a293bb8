#pragma once
// New packed DIBs with a file header, as moveable global blocks.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/global_memory.h"

struct DibWriter {
  HGLOBAL handle = nullptr;
  uint8_t* bits = nullptr;  // row 0 is the bottom row
  uint32_t row_bytes = 0;
};

// A zero-filled bottom-up DIB of `width` x `rows` at `depth` (1, 4 or 8) with the colour
// table; the block is left locked for writing. False (nothing allocated) when it cannot be
// made. DibFinish unlocks it and hands over the handle.
bool DibCreate(int32_t width, int32_t rows, int32_t depth, const std::vector<COLORREF>& table,
               DibWriter* out);
HGLOBAL DibFinish(DibWriter* writer);
