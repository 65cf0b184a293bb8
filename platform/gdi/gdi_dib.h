#pragma once
// The layout of a packed DIB as GDI reads it: header, colour table, rows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

struct GdiDibFormat {
  int width = 0;
  int height = 0;  // rows, always positive
  int bpp = 0;
  bool top_down = false;
  uint32_t compression = BI_RGB;
  uint32_t header_size = 0;
  uint32_t colours = 0;          // colour table entries the pixels index
  uint32_t skipped_entries = 0;  // a table of used colours of a DIB above 8 bits
  uint32_t entry_size = 4;       // 3 after a core header
  uint32_t table_extra = 0;      // bit-field masks before the table
  const uint8_t* table = nullptr;
  uint32_t masks[3] = {};
  uint32_t stride = 0;     // bytes per row, padded to 4
  size_t bits_offset = 0;  // from the start of the header to the first row
  size_t image_bytes = 0;
};

// False for headers GDI would refuse or sizes beyond what we draw.
bool GdiDibLayout(const BITMAPINFO* info, GdiDibFormat* out);
// One row of pixels as 0x00RRGGBB (32-bit rows keep their fourth byte).
void GdiDibDecodeRow(const GdiDibFormat& format, const uint8_t* row, uint32_t* out);
void GdiDibEncodeRow(const GdiDibFormat& format, const std::vector<RGBQUAD>& table,
                     const uint32_t* in, uint8_t* row);
