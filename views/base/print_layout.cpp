/*
 * Works out how many pages a content extent takes and where a given page starts, and separately
 * fits bounds whole onto one page. Printer pixels are first turned into units of 1/96 inch divided
 * by the zoom; the page origin then relies on the page size and columns found that way.
 */
#include "views/base/print_layout.h"

#include <algorithm>
#include <cmath>

#include "media/picture/fit_transform.h"

namespace {

int32_t CeilDiv(int32_t value, int32_t by) { return value <= 0 ? 0 : (value + by - 1) / by; }

}  // namespace

CcvPrintPages CcvLayoutPrintPages(int32_t horzRes, int32_t vertRes, int32_t dpiX, int32_t dpiY,
                                  double printZoom, SIZE extent, bool fitToPage) {
  CcvPrintPages pages;
  const double zoom = printZoom > 0 ? printZoom : 1.0;
  // A page narrower than one unit would tile the content into endless pages.
  pages.pageWidth = std::max<int32_t>(1, static_cast<int32_t>(horzRes * 96.0 / (std::max(1, dpiX) * zoom)));
  pages.pageHeight = std::max<int32_t>(1, static_cast<int32_t>(vertRes * 96.0 / (std::max(1, dpiY) * zoom)));
  // 4800 pixels at 600 dpi and zoom 1 make a page 768 units wide, so an extent of 1600 takes 3
  // columns.
  pages.columns = std::max<int32_t>(1, CeilDiv(extent.cx, pages.pageWidth));
  pages.rows = std::max<int32_t>(1, CeilDiv(extent.cy, pages.pageHeight));
  pages.count = fitToPage ? 1 : pages.columns * pages.rows;
  return pages;
}

// With 3 columns, page 5 becomes n = 4 and lands in column 1, row 1, both counted from 0; a page
// below 1 counts as the first.
POINT CcvPrintPageOrigin(const CcvPrintPages& pages, int32_t page) {
  const int32_t n = std::max<int32_t>(1, page) - 1;
  const int32_t columns = std::max<int32_t>(1, pages.columns);
  return POINT{n % columns * pages.pageWidth, n / columns * pages.pageHeight};
}

bool CcvFitBoundsToPage(const RECT& bounds, int32_t horzRes, int32_t vertRes, int32_t dpiX,
                        int32_t dpiY, RECT& target) {
  target = RECT{0, 0, 0, 0};
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return false;
  const RECT page{0, 0, horzRes, vertRes};
  CaaFitTransform fit;
  CaaFitTransform::Compute(bounds, dpiX, dpiY, page, dpiX, dpiY, kCaaFitFit | kCaaFitTop | kCaaFitCentre,
                           1.0, fit);
  CaaFitTransform::Apply(fit, bounds, target);
  return target.right > target.left && target.bottom > target.top;
}
