#pragma once
// How a graphic view's content goes onto printed pages: tiled over a grid of pages at the
// print zoom, or fitted whole onto one page. Pure arithmetic, so that it is tested without
// a printer.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

struct CcvPrintPages {
  // One page in the content's logical units at the print zoom.
  int32_t pageWidth = 0;
  int32_t pageHeight = 0;
  int32_t columns = 1;
  int32_t rows = 1;
  int32_t count = 1;
};

// The pages of a printer page of horzRes x vertRes pixels at a resolution for a content
// extent. Fit to page prints one page whatever the extent; an empty content still prints
// one page.
CcvPrintPages CcvLayoutPrintPages(int32_t horzRes, int32_t vertRes, int32_t dpiX, int32_t dpiY,
                                  double printZoom, SIZE extent, bool fitToPage);

// The logical top-left of page n (from 1) of the tiling: left to right, then row by row.
POINT CcvPrintPageOrigin(const CcvPrintPages& pages, int32_t page);

// Where the content's bounds go on a page fitted whole: inside the page with one scale,
// centred across and at the top. False when the bounds are empty.
bool CcvFitBoundsToPage(const RECT& bounds, int32_t horzRes, int32_t vertRes, int32_t dpiX,
                        int32_t dpiY, RECT& target);
