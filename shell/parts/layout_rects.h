#pragma once
// Rectangle arithmetic of the content views' layout.
#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_types.h"

// Room below a module's box for its caption: 0.4 of the height, kept within 19 .. 38.
inline int32_t CcdModuleLabelAllowance(int32_t height) {
  return std::clamp(static_cast<int32_t>(0.4 * height), 19, 38);
}

inline bool CcdIsZeroRect(const RECT& r) {
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// A visual that was never placed: all zero, or the 1 x 1 minimum a visual keeps at the
// origin before anything gives it a rectangle.
inline bool CcdIsUnplaced(const RECT& r) {
  return r.left == 0 && r.top == 0 && r.right <= 1 && r.bottom <= 1 && r.right >= 0 &&
         r.bottom >= 0;
}

inline bool CcdRectsIntersect(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Unites a rectangle into the bounds; an all-zero rectangle counts for nothing.
inline void CcdUniteRect(RECT& bounds, const RECT& r) {
  if (CcdIsUnplaced(r)) return;
  if (CcdIsZeroRect(bounds)) {
    bounds = r;
    return;
  }
  bounds.left = std::min(bounds.left, r.left);
  bounds.top = std::min(bounds.top, r.top);
  bounds.right = std::max(bounds.right, r.right);
  bounds.bottom = std::max(bounds.bottom, r.bottom);
}

inline RECT CcdOffsetRect(RECT r, int32_t dx, int32_t dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}
