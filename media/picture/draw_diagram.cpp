/*
 * Checks, measures and walks Draw diagrams held in moveable global blocks, and computes the
 * matrices that place them in device rectangles. Objects start with a type word and a size word,
 * and the walks step by that size once it is known to fit. The callback walk drops its lock before
 * each callback, since the callback may resize the block. Matrices are 16.16 fixed point with
 * offsets in 256ths of a device pixel, and y is flipped because Draw's y grows upward.
 */
#include "media/picture/draw_diagram.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "riscos/quillon/quillon.h"

namespace {
constexpr double kDegreesToRadians = 6.283185307179586 / 360;
constexpr int32_t kGroupHeader = 36;   // header and the 12-byte name
constexpr int32_t kTaggedHeader = 28;  // header and the tag word
constexpr int kMaxNesting = 64;

int32_t Trunc(double v) {
  return static_cast<int32_t>(v);
}

int32_t WordAt(const uint8_t* p, int32_t offset) {
  int32_t v;
  std::memcpy(&v, p + offset, 4);
  return v;
}

void Union(DrawBox& a, const DrawBox& b) {
  if (b.x0 < a.x0) a.x0 = b.x0;
  if (b.y0 < a.y0) a.y0 = b.y0;
  if (b.x1 > a.x1) a.x1 = b.x1;
  if (b.y1 > a.y1) a.y1 = b.y1;
}

DrawBox BoxAt(const uint8_t* p, int32_t offset) {
  DrawBox b;
  std::memcpy(&b, p + offset + 8, sizeof b);
  return b;
}

// An object that fits inside [offset, end): type and size readable, size a multiple of 4
// and large enough for its header.
bool ObjectFits(const uint8_t* p, int32_t offset, int32_t end, int32_t& type, int32_t& size) {
  if (offset < 0 || end - offset < 8) return false;
  type = WordAt(p, offset);
  size = WordAt(p, offset + 4);
  const int32_t least = CaaDrawBoxedType(type) ? kDrawObjectHeaderSize : 8;
  return size >= least && size % 4 == 0 && size <= end - offset;
}

// Gives 256ths of a device pixel per Draw unit; natural size is 256 * dpi / 46080, which is dpi /
// 180. Fit takes the axis with the smaller scale per dot, fill the larger, and the other axis
// follows so that proportions hold. At equal resolutions and k 1, scales 2 and 3 become 2 and 2
// for fit, 3 and 3 for fill. k does not affect natural size or stretching, and an axis without
// extent gets 0 when it is scaled to the target.
void Scale(const DrawBox& box, const RECT& t, int32_t dpiX, int32_t dpiY, CaaFitMode mode, double k,
           double& sx, double& sy) {
  const double X = dpiX, Y = dpiY;
  const int rule = mode & kCaaFitScaleMask;
  if (rule == kCaaFitNatural) {
    sx = X / 180;
    sy = Y / 180;
    return;
  }
  const double bw = double(box.x1) - box.x0, bh = double(box.y1) - box.y0;
  sx = bw != 0 ? 256.0 * (t.right - t.left) / bw : 0;
  sy = bh != 0 ? 256.0 * (t.bottom - t.top) / bh : 0;
  if (rule == kCaaFitFit) {
    if (sy / Y > sx / X) {
      sx = sx * k;
      sy = sx * Y / X;
    } else {
      sy = sy * k;
      sx = sy * X / Y;
    }
  } else if (rule == kCaaFitFill) {
    if (sy / Y < sx / X) {
      sx = sx * k;
      sy = sx * Y / X;
    } else {
      sy = sy * k;
      sx = sy * X / Y;
    }
  }
}

int32_t Fixed(double v) {
  return static_cast<int32_t>(std::floor(v * 65536 + 0.5));
}
}  // namespace

void CaaDrawFitTransform(const DrawBox& box, const RECT& t, int32_t dpiX, int32_t dpiY,
                         CaaFitMode mode, double k, DrawTransform& out) {
  double sx, sy;
  Scale(box, t, dpiX, dpiY, mode, k, sx, sy);
  out.a = Fixed(sx);
  out.d = Fixed(-sy);
  out.b = out.c = 0;
  // xn puts the box's left edge on the target's left, xf right on right, and centring averages
  // them. With sx 2, x0 100 and a target left of 10, xn is 2560 - 200 = 2360, so x0 maps to 2560,
  // pixel 10. The vertical pair starts from y1, the upper edge.
  const int32_t xn = 256 * t.left - Trunc(sx * box.x0), xf = 256 * t.right - Trunc(sx * box.x1);
  const int32_t yn = 256 * t.top + Trunc(sy * box.y1), yf = 256 * t.bottom + Trunc(sy * box.y0);
  switch (mode & kCaaFitHorizontalMask) {
    case kCaaFitRight:
      out.e = xf;
      break;
    case kCaaFitCentre:
      out.e = (xn + xf) / 2;
      break;
    default:
      out.e = xn;
      break;
  }
  switch (mode & kCaaFitVerticalMask) {
    case kCaaFitBottom:
      out.f = yf;
      break;
    case kCaaFitMiddle:
      out.f = (yn + yf) / 2;
      break;
    default:
      out.f = yn;
      break;
  }
}

// Agrees with the plain placement at angle 0, apart from rounding. Here b is the share of y in the
// device x, and c the share of x in the device y. Edge alignments subtract a transformed box
// corner from a target corner turned by the same angle; centred ones use the target's own centre,
// unturned.
void CaaDrawRotatedFitTransform(const DrawBox& box, const RECT& t, int32_t dpiX, int32_t dpiY,
                                CaaFitMode mode, double k, DrawTransform& out, double angle) {
  double sx, sy;
  Scale(box, t, dpiX, dpiY, mode, k, sx, sy);
  const double th = angle * kDegreesToRadians, c = std::cos(th), s = std::sin(th);
  out.a = Fixed(sx * c);
  out.b = Fixed(sx * s);
  out.c = Fixed(sy * s);
  out.d = Fixed(-sy * c);
  // The offsets are worked out from the rounded matrix, so they match the coefficients stored in
  // out.
  const double a = out.a / 65536.0, b = out.b / 65536.0, cc = out.c / 65536.0, d = out.d / 65536.0;
  const int32_t px = Trunc(a * box.x0 + b * box.y1), py = Trunc(cc * box.x0 + d * box.y1);
  const int32_t qx = Trunc(a * box.x1 + b * box.y0), qy = Trunc(cc * box.x1 + d * box.y0);
  const int32_t cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  const int32_t ccx = Trunc(a * cx + b * cy), ccy = Trunc(cc * cx + d * cy);
  auto turn = [&](double u, double v, int32_t& rx, int32_t& ry) {
    rx = Trunc(u * c + v * s);
    ry = Trunc(-u * s + v * c);
  };
  int32_t ltx, lty, rbx, rby;
  turn(256.0 * t.left, 256.0 * t.top, ltx, lty);
  turn(256.0 * t.right, 256.0 * t.bottom, rbx, rby);
  switch (mode & kCaaFitHorizontalMask) {
    case kCaaFitRight:
      out.e = rbx - qx;
      break;
    case kCaaFitCentre:
      out.e = 256 * ((t.left + t.right) / 2) - ccx;
      break;
    default:
      out.e = ltx - px;
      break;
  }
  switch (mode & kCaaFitVerticalMask) {
    case kCaaFitBottom:
      out.f = rby - qy;
      break;
    case kCaaFitMiddle:
      out.f = 256 * ((t.top + t.bottom) / 2) - ccy;
      break;
    default:
      out.f = lty - py;
      break;
  }
}

// y1 gives the top because d is negative after the flip. The final division cuts toward zero: -300
// in 256ths becomes pixel -1, not -2.
void CaaDrawApplyTransform(const DrawTransform& t, const DrawBox& box, RECT& out) {
  out.left = Trunc(double(t.a) * box.x0 / 65536 + t.e) / 256;
  out.top = Trunc(double(t.d) * box.y1 / 65536 + t.f) / 256;
  out.right = Trunc(double(t.a) * box.x1 / 65536 + t.e) / 256;
  out.bottom = Trunc(double(t.d) * box.y0 / 65536 + t.f) / 256;
}

void CaaDrawDiagInit(DrawDiag& d) {
  d.handle = nullptr;
  d.size = 0;
}
void* CaaDrawDiagLock(DrawDiag& d) {
  return GlobalLock(d.handle);
}
void CaaDrawDiagUnlock(DrawDiag& d) {
  GlobalUnlock(d.handle);
}
// GlobalUnlock returns non-zero while locks remain, so the loop drops those still held before
// freeing, and the cap keeps it finite. Pointers from earlier locks are dead afterwards. With a
// null handle nothing happens, so a second call is harmless.
void CaaDrawDiagFree(DrawDiag& d) {
  if (!d.handle) return;
  for (int i = 0; i < 1000 && GlobalUnlock(d.handle); ++i) {
  }
  GlobalFree(d.handle);
  d.handle = nullptr;
}
bool CaaDrawDiagAlloc(DrawDiag& d, int32_t bytes) {
  CaaDrawDiagFree(d);
  if (bytes < 0) return false;
  d.handle = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(bytes));
  return d.handle != nullptr;
}
void* CaaDrawDiagAllocLock(DrawDiag& d, int32_t bytes) {
  if (!CaaDrawDiagAlloc(d, bytes)) return nullptr;
  void* p = GlobalLock(d.handle);
  if (!p) CaaDrawDiagFree(d);
  return p;
}
int32_t CaaDrawDiagSize(const DrawDiag& d) {
  return static_cast<int32_t>(GlobalSize(d.handle));
}
// Gives up one lock so that the block can move; pointers into it must be fetched again by a new
// lock. On failure d keeps the old block. d.size is not changed here.
bool CaaDrawDiagRealloc(DrawDiag& d, int32_t bytes) {
  if (!d.handle || bytes < 0) return false;
  GlobalUnlock(d.handle);
  HGLOBAL n = GlobalReAlloc(d.handle, static_cast<size_t>(bytes), GMEM_MOVEABLE);
  if (!n) return false;
  d.handle = n;
  return true;
}
// The old block is freed first, so bytes must not point into it, and bad input leaves d without a
// block.
bool CaaDrawDiagCopyFrom(DrawDiag& d, const void* bytes, int32_t n) {
  CaaDrawDiagFree(d);
  if (!bytes || n < 0) return false;
  void* p = CaaDrawDiagAllocLock(d, n);
  if (!p) return false;
  std::memcpy(p, bytes, static_cast<size_t>(n));
  GlobalUnlock(d.handle);
  d.size = n;
  return true;
}

namespace {
// The bytes of the diagram the walk may read: its size, cut to the block.
int32_t UsableSize(const DrawDiag& d) {
  const size_t block = GlobalSize(d.handle);
  return d.size < 0 ? 0
                    : (static_cast<size_t>(d.size) > block ? static_cast<int32_t>(block) : d.size);
}

// Word 0 is the type and word 1 the size. The limit of size - 8 keeps both inside the diagram,
// even though only one is read.
int32_t ObjectWord(DrawDiag& d, int32_t offset, int32_t word) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(d.handle));
  if (!p) return -1;
  const int32_t size = UsableSize(d);
  const int32_t v = offset >= 0 && offset <= size - 8 ? WordAt(p, offset + 4 * word) : -1;
  GlobalUnlock(d.handle);
  return v;
}
}  // namespace

int32_t CaaDrawFileObjectSize(DrawDiag& d, int32_t offset) {
  return ObjectWord(d, offset, 1);
}
int32_t CaaDrawFileObjectType(DrawDiag& d, int32_t offset) {
  return ObjectWord(d, offset, 0);
}

bool CaaDrawKnownType(int32_t type) {
  return (type >= 0 && type <= 2) || (type >= 5 && type <= 7) || (type >= 9 && type <= 13) ||
         (type >= 784 && type <= 786);
}

// The known types left out here get only the 8-byte minimum in ObjectFits, as unknown types do, so
// no box may be read from them on the strength of that check.
bool CaaDrawBoxedType(int32_t type) {
  return CaaDrawKnownType(type) && type != 0 && type != 11 && type != 784;
}

// Both the stated size and the real block must hold a whole header before it is read. The lock is
// released before the library gets the diagram, and the header box is recomputed only once the
// library has accepted it.
int32_t CaaDrawFileVerify(HWND owner, DrawDiag& d, int32_t recomputeBox, int32_t buildFontTable,
                          int32_t askForFonts, int32_t scratch) {
  if (!d.handle || d.size < kDrawHeaderSize || GlobalSize(d.handle) < size_t(kDrawHeaderSize))
    return 0;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(d.handle));
  if (!p) return 0;
  uint8_t header[kDrawHeaderSize];
  std::memcpy(header, p, sizeof header);
  GlobalUnlock(d.handle);
  if (WordAt(header, 0) != 0x77617244) return 0;  // "Draw"
  const int32_t result =
      Draw_VerifyDiag(owner, &d, recomputeBox, buildFontTable, askForFonts, scratch);
  if (result && recomputeBox) CaaDrawFileRecomputeHeaderBox(d);
  return result;
}

int32_t CaaDrawFileForEachObject(DrawDiag& d, int32_t start, int32_t end,
                                 CaaDrawObjectCallback callback, void* user) {
  if (start < 0) start = kDrawHeaderSize;
  if (end < 0) end = d.size;
  int32_t result = 1;
  int32_t offset = start;
  // Ends of the groups being walked, innermost last.
  std::vector<int32_t> parents;
  while (offset < end) {
    while (!parents.empty() && offset >= parents.back()) parents.pop_back();
    const int32_t limit = parents.empty() ? end : parents.back();
    const auto* p = static_cast<const uint8_t*>(GlobalLock(d.handle));
    if (!p) return -1;
    int32_t type = 0, before = 0;
    const int32_t usable = UsableSize(d);
    const bool fits = ObjectFits(p, offset, limit < usable ? limit : usable, type, before);
    GlobalUnlock(d.handle);
    if (!fits || (type == kDrawGroup && before < kGroupHeader)) return -1;
    result = callback(d, offset, end, user);
    if (result < 0) return result;
    const int32_t after = CaaDrawFileObjectSize(d, offset);
    if (after != before) {
      // The callback grew or shrank the object: everything after it moved.
      if (after < 8 || after % 4 != 0) return -1;
      // If an object grows from 36 to 44 bytes, the end of the walk and of each open group moves
      // by 8. Only these local ends are corrected; the size words of enclosing groups are not
      // written here.
      end += after - before;
      for (int32_t& e : parents) e += after - before;
    }
    if (result != 0 && type == kDrawGroup) {
      // Stepping just past the group's header makes its first child the next object; a skipped
      // group is passed by its full size.
      parents.push_back(offset + after);
      offset += kGroupHeader;
    } else {
      offset += after;
    }
  }
  return result;
}

// Walks the one object that follows the 28-byte tagged header, with its children if it is a group.
// The size tests keep it inside the tagged object and also catch the -1 of a failed read.
int32_t CaaDrawFileForEachTagged(DrawDiag& d, int32_t offset, CaaDrawObjectCallback callback,
                                 void* user) {
  const int32_t inner = offset + kTaggedHeader;
  const int32_t size = CaaDrawFileObjectSize(d, inner);
  const int32_t outer = CaaDrawFileObjectSize(d, offset);
  if (size < 8 || outer < kTaggedHeader || size > outer - kTaggedHeader) return -1;
  return CaaDrawFileForEachObject(d, inner, inner + size, callback, user);
}

DrawBox CaaDrawFileHeaderBox(DrawDiag& d) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(d.handle));
  if (!p) return kCaaDrawEmptyBox;
  DrawBox b = kCaaDrawEmptyBox;
  if (UsableSize(d) >= kDrawHeaderSize) std::memcpy(&b, p + 24, sizeof b);
  GlobalUnlock(d.handle);
  return b;
}

namespace {
// Relies on the walk having checked that the object fits. Text and paths count only if at least
// one of the two tested words is not -1. Groups add nothing themselves: returning 1 leads the walk
// to their children, whose boxes are used instead.
int32_t AddVisible(DrawDiag& d, int32_t offset, int32_t end, void* user) {
  auto* box = static_cast<DrawBox*>(user);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(d.handle));
  if (!p) return -1;
  const int32_t type = WordAt(p, offset), size = WordAt(p, offset + 4);
  bool add = false;
  auto coloured = [&](int32_t a, int32_t b) {
    return size >= b + 4 && (WordAt(p, offset + a) != -1 || WordAt(p, offset + b) != -1);
  };
  switch (type) {
    case kDrawText:
    case kDrawPath:
      add = coloured(24, 28);
      break;
    case kDrawTransformedText:
      add = coloured(52, 56);
      break;
    case kDrawFontTable:
    case kDrawWinFontTable:
    case kDrawGroup:
    case kDrawTagged:
    case kDrawOptions:
      add = false;
      break;
    default:
      add = CaaDrawKnownType(type);
      break;
  }
  if (add) Union(*box, BoxAt(p, offset));
  GlobalUnlock(d.handle);
  return 1;
}

// Works from the inside out: the children's union is written into the group's or tagged object's
// own box, then merged into out. The empty box has its extremes reversed, so the first union
// replaces it and merging an empty one changes nothing. An object that does not fit ends its level
// with the union so far. Containers nested 64 deep are not entered, which bounds the recursion,
// and their boxes stay as they were.
void Recompute(uint8_t* p, int32_t size, int32_t a, int32_t b, DrawBox& out, int depth) {
  out = kCaaDrawEmptyBox;
  if (b > size) b = size;
  for (int32_t offset = a; offset < b;) {
    int32_t type, osize;
    if (!ObjectFits(p, offset, b, type, osize)) break;
    switch (type) {
      case 1:
      case 2:
      case 5:
      case 9:
      case 10:
      case 12:
      case 13:
      case 785:
      case 786:
        Union(out, BoxAt(p, offset));
        break;
      case kDrawGroup:
        if (osize >= kGroupHeader && depth < kMaxNesting) {
          DrawBox inner;
          Recompute(p, size, offset + kGroupHeader, offset + osize, inner, depth + 1);
          std::memcpy(p + offset + 8, &inner, sizeof inner);
          Union(out, inner);
        }
        break;
      case kDrawTagged:
        if (osize >= kTaggedHeader + 8 && depth < kMaxNesting) {
          // The inner object's size word lies 4 bytes into it, at offset 32, hence the minimum of
          // 36 bytes above.
          const int32_t innerSize = WordAt(p, offset + kTaggedHeader + 4);
          DrawBox inner = kCaaDrawEmptyBox;
          if (innerSize >= 8 && innerSize <= osize - kTaggedHeader)
            Recompute(p, size, offset + kTaggedHeader, offset + kTaggedHeader + innerSize, inner,
                      depth + 1);
          std::memcpy(p + offset + 8, &inner, sizeof inner);
          Union(out, inner);
        }
        break;
      default:
        break;
    }
    offset += osize;
  }
}
}  // namespace

// The walk's result is ignored, so a malformed object yields the box of the visible objects before
// it.
DrawBox CaaDrawFileVisibleBox(DrawDiag& d, int32_t start, int32_t end) {
  DrawBox box = kCaaDrawEmptyBox;
  if (end == -2) end = -1;
  CaaDrawFileForEachObject(d, start, end, AddVisible, &box);
  return box;
}

void CaaDrawFileRecomputeBoxes(uint8_t* diagram, int32_t size, int32_t start, int32_t end,
                               DrawBox& out) {
  Recompute(diagram, size, start, end, out, 0);
}

void CaaDrawFileRecomputeHeaderBox(DrawDiag& d) {
  auto* p = static_cast<uint8_t*>(GlobalLock(d.handle));
  if (!p) return;
  const int32_t size = UsableSize(d);
  if (size >= kDrawHeaderSize) {
    DrawBox box;
    Recompute(p, size, kDrawHeaderSize, size, box, 0);
    std::memcpy(p + 24, &box, sizeof box);
  }
  GlobalUnlock(d.handle);
}

// Both strings are cleared first, so they stay empty when the libraries are bound or no message
// can be loaded.
bool CaaDrawLibrariesBound(std::string& caption, std::string& text) {
  caption.clear();
  text.clear();
  if (Quillon_IsBound()) return true;
  char boxCaption[256] = {}, boxText[2048] = {};
  if (Quillon_LoadMessage(boxCaption, sizeof boxCaption, boxText, sizeof boxText)) {
    caption = boxCaption;
    text = boxText;
  }
  return false;
}
