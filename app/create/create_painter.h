#pragma once
// Paints one entry of the Create tiles through the drawing context: the tile in its
// table's colour (or the highlight when selected) with the picture of what it creates and
// its name below, or a framed text for a paging entry.
#include <cstdint>

#include "editing/create/create_layout.h"
#include "platform/gdi/gdi_types.h"

class CcdMedia;

struct CcmMenuColours {
  COLORREF text = 0x000000;
  COLORREF menu = 0xF0F0F0;
  COLORREF highlight = 0xD77800;
  COLORREF highlightText = 0xFFFFFF;
};

// Draws entry n into `item` (device units of `dc`), the picture from `media` when it has
// one for the entry's code. `textHeight` is the height of one line of the menu font.
void CcmDrawItem(HDC dc, const CcmCreateLayout& layout, int32_t n, const RECT& item,
                 bool selected, bool checked, const CcmScreenMetrics& metrics,
                 const CcmMenuColours& colours, int32_t textHeight, CcdMedia* media);

// The picture rectangle of a tile entry (above its text).
RECT CcmPictureRect(const RECT& item, const CcmScreenMetrics& metrics, int32_t textHeight);
